#pragma once

#include "context/Resultado.h"
#include "export/EstadoExportacao.h"

#include <QDate>
#include <QString>

class ConferenciaRemota;
class OperacaoEmAndamento;
class Painel;
class TDM;

// The home visits a file carries unless the operator gives other dates: the 90 days before
// `hoje` to `hoje`, as day/month/year texts.
struct PeriodoVisitas
{
    QString inicial;
    QString final;
};
PeriodoVisitas PeriodoPadraoVisitas(const QDate &hoje);

// Fills the template mobile database with one agent's data from the host database and
// uploads it under the agent file name of `cns`: the professional, his login and unit,
// the neighbourhoods, localities and postal codes, the people and households of his
// territory and the home visits between the two dates (day/month/year texts).
//
// Returns Ok once the FTP login succeeded and the upload went through, the upload's own
// result when it failed or was held back (EnviaArquivoMobile), and Parada when the run
// stopped early (no such professional, no host user, no unit, nobody to export), after
// telling the operator why. What the run wrote before a stop or an error stays in the
// template; any other failure raises Erro, and nothing is uploaded.
//
// The run takes the program's one-operation mark for its whole length, and is refused
// (Erro) while another operation holds it: it answers the window while it runs.
Resultado ExportaParaMobile(TDM &dm, Painel &painel, const QString &codProfissional,
                            const QString &cns, const QString &dataInicial,
                            const QString &dataFinal, const OpcoesExportacao &opcoes);

// The same within an operation that already holds the mark (the batch run), with the run's
// check of the files it downloaded (EnviaArquivoMobile).
Resultado ExportaParaMobile(TDM &dm, Painel &painel, const QString &codProfissional,
                            const QString &cns, const QString &dataInicial,
                            const QString &dataFinal, const OpcoesExportacao &opcoes,
                            const OperacaoEmAndamento &marca,
                            const ConferenciaRemota *conferencia = nullptr);
