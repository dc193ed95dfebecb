#pragma once

#include <QString>

// The symmetric scrambler with which passwords are stored: applying it twice with the
// same key gives the text back. Throws Erro for an empty key.
QString Criptografa(const QString &texto, const QString &chave);
