#pragma once

#include "context/Agente.h"
#include "historico/Execucao.h"

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

class Historico;
class TDM;

// Where one agent marked for tablets stands, from the history: the operators' questions of
// which tablet has not sent work for days, and which agent failed.
struct SituacaoAgente
{
    // Empty code and name when the host could not be read: the card is all the history knows.
    Agente agente;
    std::optional<Execucao> ultimoRecebimento;
    std::optional<Execucao> ultimoEnvio;
    // When the tablet last sent new work (invalid: not since the history began), and how many
    // days ago.
    QDateTime ultimoTrabalho;
    std::optional<int> diasSemTrabalho;
    int separadosPendentes = 0;
    // The row stands out, and why ("" when it does not).
    bool atencao = false;
    QString motivoAtencao;
};

// The whole table, and what could not be read.
struct SituacaoGeral
{
    QList<SituacaoAgente> agentes;
    // Why the host's list of agents could not be read (the rows then come from the history).
    QString falhaHost;
    // Why the history could not be read (the rows then have no runs).
    QString falhaHistorico;
    // The runs of the last operation the history keeps (Historico::ultimoProcessamento).
    QList<Execucao> ultimoProcessamento;

    bool algumaAtencao() const;
};

// The agents marked for tablets (SincronizarTablet "Sim"), by name; raises Erro.
QList<Agente> LeAgentesMarcados(TDM &dm);

// One row per agent of `agentes` (or, without them, per card the history knows), as of
// `agora`. A row stands out when the agent has no card, when his last receiving run failed,
// or when his tablet sent no new work for more than `diasLimite` days (counted from the
// history's first receiving run of his while it never did).
QList<SituacaoAgente> MontaSituacao(Historico &historico,
                                    const std::optional<QList<Agente>> &agentes,
                                    const QDateTime &agora, int diasLimite);

// The table for the settings of `dm`: the host's list and the history, each read as far as it
// can be. Never raises.
SituacaoGeral LeSituacao(TDM &dm, const QDateTime &agora);
