#pragma once

#include <QStringList>

class Configuracao;

// criar-modelo ARQUIVO: makes an empty template mobile database at ARQUIVO from the schema built
// into the program; an existing file is left as it is.
int ComandoCriarModelo(const Configuracao &configuracao, const QStringList &argumentos);
