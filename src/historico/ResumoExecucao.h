#pragma once

#include "historico/Execucao.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What one operation (a batch run, a single export or import) did, in a few lines for the
// operator: a line of totals, then one line per agent (whether he was received and sent, or
// what failed, and what the receiving wrote), then the sum of the counts when there were
// several. The command line ends every run with it; "Situação dos ACS" shows the last one.
// `execucoes` in the order they ran; `nomes`, by card, the agents' names where known.
QStringList ResumoExecucao(const QList<Execucao> &execucoes,
                           const QHash<QString, QString> &nomes = {});
