#pragma once

#include "app/Comando.h"

#include <functional>

#include <QStringList>

class Configuracao;

// The headless face of the program: parses the command line and runs one command.
// Exit status: 0 for "ok", 1 for any other result, 2 when the run ended with an error.
namespace LinhaComando {

// Without a command the window program runs (`janela`, given the settings folder) and its
// status is returned; without `janela` that is refused as a usage error.
int executa(const QStringList &argumentos,
            const std::function<int(const Configuracao &)> &janela = {});

// Whether the arguments ask for the window: options only, no command, no --help. Decided
// before the application object exists, since the commands must run with no display.
bool semComando(const QStringList &argumentos);

// Usage text printed by --help.
QString ajuda();

// The commands the parser accepts ("importar", "sincronizar" ...), in the order --help lists
// them with their usage and description.
const QList<Comando> &comandos();

} // namespace LinhaComando
