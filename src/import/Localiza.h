#pragma once

#include <QString>

class HostQuery;
class Importacao;
class MobileQuery;

// The rules the import steps share for finding in the host what a mobile record names.

// A year-first mobile date ("yyyy/mm/dd", any one-character separator) as the day/month/year
// text the host statements take: characters 9-10, "/", 6-7, "/", 1-4. An empty text gives "//".
QString DataDiaMesAno(const QString &data);

// Looks the mobile record's person up in the host: `select` (up to its "from" clause) with
// the filter by card number or by upper-cased name and birth date, or by name and birth date
// alone when the record has no card number. `prefixado` puts "p." before the host columns,
// for a select that joins other tables to pessoas p. Returns the query, open on its rows
// (the caller reads the first; none means not found). The birth date must be a date; the
// export's stand-in for none (1899/12/30) looks for a person without one.
HostQuery &LocalizaPessoa(Importacao &imp, const QString &select, const MobileQuery &registro,
                          bool prefixado = false);

// The host person the tablet's person of code `chave` is known to be, whatever the host changed
// in her card, name or birth date since: the one this run wrote her into, the one an earlier run
// wrote her into (an agreement made after the file the tablet started from), or, for a person of
// that file, the host person of her code. Empty when none of these is in the host.
QString PessoaConhecida(Importacao &imp, const QString &chave);

// Whether the host has a person of `codigo`.
bool PessoaNoHostExiste(Importacao &imp, const QString &codigo);

// The professional whose login recorded the record: sets the run's professional code and
// procedure code from the host row, or empties both when there is none and then, when
// `avisa` is set, asks the operator to complete the professional's record.
void LocalizaProfissional(Importacao &imp, const QString &usuario, bool avisa);
