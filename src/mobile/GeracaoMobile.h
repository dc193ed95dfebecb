#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

class MobileConnection;

// Which file sent to a tablet a mobile file is, or started from. Every file the program uploads
// carries a stamp of its own, one row of the table IntegradorGeracao: the tablet only adds and
// changes rows of its own tables, so the file it sends back still names the file it was given.
struct Geracao
{
    // Unique to one export: its moment and a random part.
    QString id;
    // When the file was made (UTC), which orders the files sent to one tablet.
    QDateTime momento;

    bool operator==(const Geracao &) const = default;
};

// A new stamp for a file made at `agora`.
Geracao NovaGeracao(const QDateTime &agora = QDateTime::currentDateTimeUtc());

// Writes `geracao` into the open file, replacing any stamp it had.
void CarimbaGeracao(MobileConnection &conexao, const Geracao &geracao);

// The stamp of an open file; nothing for a file without one (sent by an earlier version, or
// made elsewhere) or whose stamp cannot be read.
std::optional<Geracao> LeGeracao(MobileConnection &conexao);
// The same for a file that is not open; nothing too for a file that cannot be opened.
std::optional<Geracao> LeGeracaoDoArquivo(const QString &arquivo);

// How an operator reads a stamp's moment: "03/01/2027 07:30:12", local time.
QString MomentoDaGeracao(const Geracao &geracao);
