#pragma once

#include <QString>

// One key of an INI file, read and written as the Windows profile functions do: section
// and key names match without regard to case, every other line stays byte for byte, and
// the file is in the Windows-1252 code page.

// The trimmed value of the key (without one pair of enclosing quotes), or `padrao` when
// the file, section or key is absent or the file cannot be read. Never throws.
QString LeIni(const QString &arquivo, const QString &secao, const QString &chave,
              const QString &padrao);

// Writes the key at once, creating the file, the section (at the end) or the key (after
// the last key of its section) as needed. Throws Erro for a value or name that the file
// could not give back unchanged, and when the file cannot be read or written.
void GravaIni(const QString &arquivo, const QString &secao, const QString &chave,
              const QString &valor);
