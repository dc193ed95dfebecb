#pragma once

#include <QString>

// The symmetric scrambler with which passwords are stored: applying it twice with the
// same key gives the text back. Each character is exclusive-ored with the key's character at
// its position (the key repeats); a character equal to its key character is kept, since it
// would become NUL. The host's users table and the tablets' connection file hold passwords
// in this form. Throws Erro for an empty key.
QString Criptografa(const QString &texto, const QString &chave);

// The scrambler of the passwords kept in Config.ini and Implantacao.ini, where every password
// must make a value the file can hold. Character by character, with c the character and k its
// key character:
//
//   c stays as it is when c or c^k is NUL, CR, LF or a character Windows-1252 lacks;
//   otherwise it becomes c^k.
//
// The test looks at the pair {c, c^k}, which is the same pair seen from c^k, so a second pass
// makes the same choice and undoes the first: the function is its own inverse for any text.
// Where neither c nor c^k is one of those characters it does what Criptografa does, and where
// c^k is NUL both keep c. So for every password the program could store before (free of those
// characters, and so was its Criptografa form) both give the same stored text and read it back
// the same: existing files read as they always did. The result holds one of those characters
// only where the password itself does.
// Throws Erro for an empty key.
QString CriptografaIni(const QString &texto, const QString &chave);

// The stored form of a password for Config.ini or Implantacao.ini (CriptografaIni). Throws Erro,
// telling the operator to choose another password, when the password holds NUL, CR, LF or a
// character Windows-1252 lacks: no INI value can hold it.
QString SenhaParaIni(const QString &senha, const QString &chave);
