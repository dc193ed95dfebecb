#pragma once

#include <QDate>
#include <QString>

class HostQuery;

// The number of the next home-visit record: year, month and a five-digit sequence within
// the month (11 characters), one past the highest such number in FAA that the caller's
// transaction sees. Numbers of other lengths do not count. Leaves the query open on the
// maximum it read. Raises Erro when the month's sequence is used up.
QString ProximoNumFaa(HostQuery &IBQuery, const QDate &hoje = QDate::currentDate());

// The year and month that begin the numbers of `dia`'s month ("yyyyMM").
QString PrefixoNumFaa(const QDate &dia);
// The number after `maior`, the greatest number of the month `prefixo` that the host holds,
// or the month's first when `maior` is empty. Raises Erro when the month's sequence is used
// up, or when `maior` holds no five-digit sequence after its prefix.
QString NumFaaSeguinte(const QString &prefixo, const QString &maior);
