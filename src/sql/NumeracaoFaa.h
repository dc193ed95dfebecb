#pragma once

#include <QDate>
#include <QString>

class HostQuery;

// The number of the next home-visit record: year, month and a five-digit sequence within
// the month (11 characters), one past the highest such number in FAA that the caller's
// transaction sees. Numbers of other lengths do not count. Leaves the query open on the
// maximum it read. Raises Erro when the month's sequence is used up.
QString ProximoNumFaa(HostQuery &IBQuery, const QDate &hoje = QDate::currentDate());
