#pragma once

#include <QDateTime>
#include <QString>

class Configuracao;
class Painel;

// The folder beside Config.ini that keeps every agent file the import received.
QString PastaRecebidos(const Configuracao &configuracao);

// Keeps a copy of the agent file just received (`arquivo`, known on the server as
// `nomeAgente`) in PastaRecebidos, named by the agent file name and the moment:
// "<name>_yyyyMMdd_HHmmss.db" (a suffix "_2", "_3" ... when that name is taken). The received
// file is overwritten by the next agent's download and the agent's file on the server by the
// next export, so this copy is what is left of a record the import could not take or set
// aside. The file the tablet started from (`enviado`; by default the agent's last sent file,
// Enviados), when there is one, is kept beside it (EnviadoDaCopia). Returns the copy's path;
// raises Erro when the copy cannot be made.
QString ArquivaRecebido(const Configuracao &configuracao, const QString &arquivo,
                        const QString &nomeAgente, const QDateTime &momento,
                        const QString &enviado = QString());

// The copy `ultima` (a file name in PastaRecebidos: the agent's last copy) when it holds the same
// bytes as `arquivo`: a file received again unchanged is kept once, and its run refers to that
// copy. Empty when there is no such copy or it differs.
QString CopiaIgual(const Configuracao &configuracao, const QString &arquivo, const QString &ultima);

// The file sent to the tablet that goes with the received copy `copia`.
QString EnviadoDaCopia(const QString &copia);

// Whether `arquivo` is a copy ArquivaRecebido kept (in PastaRecebidos, named as it names them).
bool EhCopiaRecebida(const Configuracao &configuracao, const QString &arquivo);

// Deletes the copies older than the deployment's days (Configuracao::diasRecebidos, by the
// moment in their names, against `agora`), never the newest copy of an agent and never a file
// not named as a copy (a copy goes with the sent file kept beside it). Never fails: each file that
// cannot be deleted is one log line on `painel`. Returns how many were deleted.
int LimpaRecebidos(const Configuracao &configuracao, Painel &painel, const QDateTime &agora);
