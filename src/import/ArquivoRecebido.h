#pragma once

#include <QDateTime>
#include <QString>

class Configuracao;

// The folder beside Config.ini that keeps every agent file the import received.
QString PastaRecebidos(const Configuracao &configuracao);

// Keeps a copy of the agent file just received (`arquivo`, known on the server as
// `nomeAgente`) in PastaRecebidos, named by the agent file name and the moment:
// "<name>_yyyyMMdd_HHmmss.db" (a suffix "_2", "_3" ... when that name is taken). The received
// file is overwritten by the next agent's download and the agent's file on the server by the
// next export, so this copy is what is left of a record the import could not take. Nothing
// is ever pruned. Returns the copy's path; raises Erro when the copy cannot be made.
QString ArquivaRecebido(const Configuracao &configuracao, const QString &arquivo,
                        const QString &nomeAgente,
                        const QDateTime &momento = QDateTime::currentDateTime());
