#pragma once

#include <QList>
#include <QString>

// One key of an INI file, read and written as the Windows profile functions do: section
// and key names match without regard to case and every other line stays byte for byte. The
// file is in the Windows-1252 code page, unless it is valid UTF-8 (as an editor on Linux saves
// it) and either starts with the UTF-8 byte order mark or holds text beyond ASCII outside its
// scrambled passwords (keys Password, Password1 ..., Senha), whose bytes are no evidence: it is
// then read as UTF-8 and written back so, its mark kept. A file the program makes is in
// Windows-1252.

// The trimmed value of the key (without one pair of enclosing quotes), or `padrao` when
// the file, section or key is absent or the file cannot be read. Never throws.
QString LeIni(const QString &arquivo, const QString &secao, const QString &chave,
              const QString &padrao);

// Writes the key at once, creating the file, the section (at the end) or the key (after
// the last key of its section) as needed. A value with blanks at its ends, or within a pair
// of quotes, is written inside one pair of double quotes more, which reading drops. Throws
// Erro for a value or name that the file could not give back unchanged (a line break, NUL,
// a character its encoding lacks), and when the file cannot be read or written.
void GravaIni(const QString &arquivo, const QString &secao, const QString &chave,
              const QString &valor);

struct ValorIni
{
    QString secao;
    QString chave;
    QString valor;
};

// Writes the keys, in their order, in one replacement of the file: all of them are checked
// first, and when one cannot be written (Erro) the file stays as it was.
void GravaIni(const QString &arquivo, const QList<ValorIni> &valores);

// Whether the value goes into a Windows-1252 file just as it is: nothing the code page cannot
// hold and no quotes added. Readers other than this program's see it unchanged only then.
bool ValorIniLiteral(const QString &valor);
