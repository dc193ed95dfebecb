#pragma once

#include "sql/ValorCampo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class HostQuery;

// Adds one line to the host system's audit table Logs, in the caller's transaction
// (nothing is committed here). The time is written to the minute. Raises the database
// error when the insert fails.
void GravaLog(HostQuery &IBQuery, const QString &Usuario, const QString &Tabela,
              const QString &Situacao, const QString &OutrasInfo,
              const QDateTime &agora = QDateTime::currentDateTime());

// The columns of an audit line and the values GravaLog writes into them, in that order, for
// a caller that writes many lines through one prepared statement.
QStringList ColunasLog();
QList<ValorCampo> ValoresLog(const QString &Usuario, const QString &Tabela, const QString &Situacao,
                             const QString &OutrasInfo, const QDateTime &agora);
