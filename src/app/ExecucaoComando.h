#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class Configuracao;
class PainelConsole;
class TDM;
struct Comando;

// What the commands share around their own work.

// Runs `comando` with its arguments. One with a log has the settings it needs checked first (a
// setting the run cannot use ends it, exit status 2, before anything is written, its log too),
// then its log made, and with a summary, the summary ended after the run.
int ExecutaComando(const Comando &comando, const Configuracao &configuracao,
                   const QStringList &argumentos);

// For a command that takes no arguments: whether it was given some, which is then said on
// standard error (exit status 2).
bool RecusaArgumentos(const QString &comando, const QStringList &argumentos);

// An operation on the deployment: the settings folder's lock for `descricao` ("exportação" ...),
// the console as the operator with the FTP account of the settings, and the data module, all
// taken before `corpo` runs and let go after. An error that ends it is printed on standard
// error, exit status 2; otherwise the status is `corpo`'s.
int ExecutaOperacao(const Configuracao &configuracao, const QString &descricao,
                    const std::function<int(TDM &dm, PainelConsole &painel)> &corpo);
