#pragma once

#include "mobile/FormaMobile.h"

#include <QString>

class MobileQuery;

// The mobile row's column; raises Erro naming the column when the file lacks it, or when
// the file holds there bytes that are not UTF-8 (no host text can equal them).
QString Campo(const MobileQuery &registro, const QString &coluna);

// The tablet row as it stands, by lower-case column name (the first column of a name).
LinhaMobile LinhaDoTablet(const MobileQuery &registro);

// The mobile row's column, or empty when the file lacks it (for messages about the row).
QString ValorSeHouver(const MobileQuery &registro, const QString &coluna);

// Whether the mobile row has that column (DtObito may be missing from older files).
bool TemCampo(const MobileQuery &registro, const QString &coluna);

// A date the tablet wrote year first, as the day/month/year text the host takes. Raises Erro
// naming the column when it is empty or not a date, as the host would refuse it.
QString DataDoTablet(const QString &valor, const QString &coluna);

// A whole number the tablet wrote, trimmed, as the host statements take it (empty stays
// empty, which writes null). Raises Erro naming the column for anything else, which the
// statements would otherwise turn into 0 or round.
QString InteiroDoTablet(const QString &valor, const QString &coluna);
