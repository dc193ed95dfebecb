#pragma once

#include <QString>

class Painel;
class TDM;
struct ParametrosMobile;

// The eight export options, by name. The people of every area or micro-area instead of
// the agent's own, the four health-card filters, and two flags the tablet alone uses.
struct OpcoesExportacao
{
    bool IncluirTodasAreas = false;
    bool IncluirTodasMicro = false;
    bool CartaoSusTodos = false;
    bool CartaoSus7 = false;
    bool CartaoSus8 = false;
    bool CartaoSusBranco = false;
    bool CartaoSusBloqInc = false;
    bool CartaoSusBloqAlt = false;

    // The options as the settings table keeps them.
    static OpcoesExportacao de(const ParametrosMobile &parametros);

    bool operator==(const OpcoesExportacao &) const = default;
};

// What one export run holds while it runs, and what its steps share.
struct EstadoExportacao
{
    EstadoExportacao(TDM &dm_, Painel &painel_) : dm(dm_), painel(painel_) {}

    TDM &dm;
    Painel &painel;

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

    bool passaFiltroCartaoSus(const QString &cartaoSus) const;
};
