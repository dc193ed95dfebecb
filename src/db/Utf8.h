#pragma once

#include <QStringView>

// Writes `texto` in UTF-8 at `saida` and returns where it ends: byte for byte what
// QString::toUtf8 gives (a lone surrogate as "?"), without a buffer of its own. `saida` has
// room for 3 bytes per code unit.
char *EscreveUtf8(char *saida, QStringView texto);
