#pragma once

#include <QDateTime>
#include <QStringList>

class Configuracao;
class QTextStream;

// situacao [--json]: where every agent marked for tablets stands, from the run history (no FTP;
// the host only for the list of agents), as an aligned table or a JSON array, for the
// department's monitoring. Exit status 0 when no agent needs attention, 1 when some do, 2 when
// the host or the history could not be read (what is known is printed all the same) or for
// bad arguments.
int ComandoSituacao(const Configuracao &configuracao, const QStringList &argumentos,
                    QTextStream &saida, QTextStream &erros,
                    const QDateTime &agora = QDateTime::currentDateTime());
