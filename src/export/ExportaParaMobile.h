#pragma once

#include "export/EstadoExportacao.h"

#include <QString>

class OperacaoEmAndamento;
class Painel;
class TDM;

// The results of an export besides the empty text of an early stop.
inline const QString ResultadoExportacaoOk = QStringLiteral("ok");
inline const QString ResultadoExportacaoFalhaEnvio =
    QStringLiteral("problemas ao enviar base de dados");

// Fills the template mobile database with one agent's data from the host database and
// uploads it under the agent file name of `cns`: the professional, his login and unit,
// the neighbourhoods, localities and postal codes, the people and households of his
// territory and the home visits between the two dates (day/month/year texts).
//
// Returns "ok" once the FTP login succeeded and the upload went through, "problemas ao
// enviar base de dados" when the upload failed after the login, and the empty text when the
// run stopped early (no such professional, no host user, no unit, nobody to export), after
// telling the operator why. What the run wrote before a stop or an error stays in the
// template; any other failure raises Erro, and nothing is uploaded.
//
// The run takes the program's one-operation mark for its whole length, and is refused
// (Erro) while another operation holds it: it answers the window while it runs.
QString ExportaParaMobile(TDM &dm, Painel &painel, const QString &codProfissional,
                          const QString &cns, const QString &dataInicial, const QString &dataFinal,
                          const OpcoesExportacao &opcoes);

// The same within an operation that already holds the mark (the batch run).
QString ExportaParaMobile(TDM &dm, Painel &painel, const QString &codProfissional,
                          const QString &cns, const QString &dataInicial, const QString &dataFinal,
                          const OpcoesExportacao &opcoes, const OperacaoEmAndamento &marca);
