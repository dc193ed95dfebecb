#pragma once

#include <QStringList>

// The headless face of the program: parses the command line and runs one command.
// Exit status: 0 for "ok", 1 for any other result, 2 when the run ended with an error.
namespace LinhaComando {

int executa(const QStringList &argumentos);

// Usage text printed by --help.
QString ajuda();

} // namespace LinhaComando
