#pragma once

#include "context/ParametrosMobile.h"
#include "db/HostQuery.h"
#include "db/MobileQuery.h"

#include <QString>

class Painel;
class TDM;

// What one export run holds while it runs, and what its steps share.
struct EstadoExportacao
{
    EstadoExportacao(TDM &dm_, Painel &painel_);

    TDM &dm;
    Painel &painel;

    // The run's statements, each on a query of its own by what it reads or writes: the host rows
    // that set the template up (the municipality, the professional, his user and unit), the
    // host's reference tables copied whole, the people, a person's household, the visits and a
    // visit's reasons, and the template's own writes.
    HostQuery configuracaoHost;
    HostQuery referencias;
    HostQuery pessoas;
    HostQuery domicilio;
    HostQuery visitas;
    HostQuery motivos;
    MobileQuery modelo;

    // The inputs.
    QString codProfissional;
    QString dataInicial;
    QString dataFinal;
    OpcoesExportacao opcoes;

    // Read at the start of the run.
    QString cnpj;
    QString cepMunicipio;
    QString servidor;
    QString porta;
    QString codUnidade;
    // Empty where the professional's record holds "0".
    QString area;
    QString microArea;

    // The numbers of the visit rows and of the visit-reason rows written so far.
    int contadorFaa = 0;
    int contadorMotivos = 0;

    // What the people step found and wrote.
    qint64 pessoasNaArea = 0;
    int pessoasEnviadas = 0;
    int domiciliosEnviados = 0;

    // Why the run stopped early: the message the operator was shown.
    QString motivoParada;

    bool passaFiltroCartaoSus(const QString &cartaoSus) const;
};
