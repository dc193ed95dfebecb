#pragma once

#include "sql/TipoCampo.h"

#include <QString>

class HostQuery;
class MobileQuery;

// Statements assembled one column at a time from texts.
//
// Inserts are two lines while they grow: the head up to "(" and "values("; each call
// appends the column to the first and its value to the second. Updates start with
// "update T set " and each call adds one "column=value" line. `adicionado` belongs to the
// caller: false before the first column, it makes later calls write the separating comma.
//
// Each column has its TipoCampo. Parameters are named "p" + column. Values that become literals are
// checked first: a bad one raises Erro naming the column and the value, and leaves the statement as
// it was.

// Host insert: Inteiro normalised to a whole number (0 for anything else), dates as literals.
// A type inserts do not take (TextoOuNulo) writes nothing but its comma, so the statement fails
// when it runs.
void AdicionaCampoInsert(HostQuery &q, bool &adicionado, const QString &campo, const QString &valor,
                         TipoCampo tipo);

// Host update: Inteiro written as given (it must be a number), dates and decimals as declared
// parameters, TextoOuNulo quoted. A type updates do not take (Hora, DataHora) adds nothing and
// leaves `adicionado` alone.
void AdicionaCampoUpdate(HostQuery &q, bool &adicionado, const QString &campo, const QString &valor,
                         TipoCampo tipo);

// Mobile insert: as the host insert, but texts and dates go as text parameters, so the
// mobile database receives a date text as it came.
void AdicionaCampoInsertMobile(MobileQuery &q, bool &adicionado, const QString &campo,
                               const QString &valor, TipoCampo tipo);
