#pragma once

#include <QString>

class QIODevice;
class QTextStream;

// The command line's standard output and standard error, and what goes with them while a
// command runs: at a terminal, one progress line rewritten in place of the run's lines; and the
// run's log file, which gets every line as a pipe or a file would (messages included). Whatever
// is printed clears the progress line first, so it stands on a line of its own.
namespace SaidaConsole {

// For one command: whether the terminal shows the progress line (standard output is a terminal
// and the operator did not ask for the lines with --detalhes). Ends any earlier log.
void inicia(bool detalhes);
bool mostraProgresso();

// For whatever a command prints on standard output and standard error: always shown, and
// copied to the log.
QTextStream &saida();
QTextStream &erros();

// A line of the run's log: standard output unless the progress line stands in for it, and the
// log file either way.
void linhaDoLog(const QString &linha);

// Rewrites the progress line, cut to the terminal's width; empty takes it away.
void progresso(const QString &texto);

// The file every line also goes to from now on (none: nullptr). A write to it that fails costs
// one line on standard error, naming `nome`, and ends the copying; the run goes on.
void defineLog(QIODevice *log, const QString &nome);

} // namespace SaidaConsole
