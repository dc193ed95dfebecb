#pragma once

#include <QDateTime>
#include <QString>

class HostQuery;

// Adds one line to the host system's audit table Logs, in the caller's transaction
// (nothing is committed here). The time is written to the minute. Raises the database
// error when the insert fails.
void GravaLog(HostQuery &IBQuery, const QString &Usuario, const QString &Tabela,
              const QString &Situacao, const QString &OutrasInfo,
              const QDateTime &agora = QDateTime::currentDateTime());
