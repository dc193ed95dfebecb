#pragma once

#include "context/DM.h"
#include "sync/Agendamento.h"

#include <QList>
#include <QString>

class ControlesLote;
class Painel;

enum class FimSincronizacao
{
    // The run reached its final line; agents that failed are listed in the problems list.
    Concluida,
    // An error ended the run; it was shown to the operator in a message box.
    Interrompida,
    // Another operation was under way, in this process or in another on the same settings
    // folder; nothing was started and nothing was shown (OperacaoEmAndamento::ultimaRecusa()
    // says what runs).
    Recusada,
};

// How long one agent's turns took, by phase (see TemposFases).
struct TemposAgente
{
    QString nome;
    QString cns;
    TemposFases fases;
};

// What the one-operation mark says while a batch run holds it.
inline const QString DescricaoSincronizacao = QStringLiteral("sincronização");

// The batch run behind "Selecionar todos os ACS", "Baixar ACS Agora!" and the schedule: first
// every agent marked for tablets (SincronizarTablet "Sim") is received (downloaded and imported),
// then every one whose receiving went well (PodeEnviarTablet "Sim") is sent a fresh file with
// the visits of the 90 days before today. Each phase reads its whole list of agents before the
// first one. An agent that fails is listed in the problems list (card number and name, then
// "     -->> " and the reason) and the run goes on with the others; an agent without a card
// number is listed with an empty reason and neither received nor sent, and one whose card number
// cannot name a file is listed with that reason.
//
// The run holds the program's one-operation mark, with the settings folder's lock, from start to
// end and is refused while another operation holds either. Any error other than an agent's result
// ends it: the host transaction is rolled back and a message box shows the error, with the caption
// "Problema encontrado ao baixar arquivos do ACS", a carriage return and the name of the agent
// being processed. Whatever the end, the mark is cleared and the button enabled again.
//
// A file the tablet replaces on the server after this run downloaded it is not overwritten
// by the sending phase: the agent is listed, and the next run receives the new work.
//
// Its FTP transfers go through sessions kept for the whole run ([Ftp] Transferencias at a time,
// TransferenciasLote): while one agent is imported the next agents' files download, and while
// one is exported the files already made upload; the imports and exports themselves run one
// agent at a time in the list's order, and each agent is listed in that order once his upload
// ended (his turn held until then). With [Ftp] Transferencias=1 every transfer ends before the
// next step, as when each logged in for itself.
//
// The run keeps one host connection, and the statements prepared on it, for all its agents. At
// its end it writes into the log the time of each agent's phases (download, import, export,
// upload), and gives them in `tempos` when asked.
//
// `listados`, when given, gets how many agents the problems list names (an agent another
// integrator had is not one of them).
//
// `linhaAtraso`, when not empty, is written after the start line: why a scheduled run starts
// later than its time.
FimSincronizacao SincronizaTodos(TDM &dm, Painel &painel, ControlesLote &controles,
                                 const Relogio &relogio = RelogioDoSistema,
                                 const QString &linhaAtraso = {},
                                 QList<TemposAgente> *tempos = nullptr, int *listados = nullptr);
