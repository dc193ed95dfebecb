#pragma once

#include <QString>

// What an agent's tablet records in the field, added to the agent's exported file `arquivo`
// as the tablet writes it: three new people (the first heading a new household), two people
// and one household changed, and four new home visits. `login` and `codProfissional` are the
// agent's. Returns a one-line account of it.
QString AcrescentaTrabalhoDemo(const QString &arquivo, const QString &login, int codProfissional);
