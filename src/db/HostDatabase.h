#pragma once

#include "db/RefFirebird.h"
#include "db/VigiaHost.h"

#include <memory>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

namespace Firebird {
class IAttachment;
}

class HostTransaction;
class HostQuery;

// The host connection: one attachment to a Firebird database. The database name is
// whatever the client library takes: a file path opens the database embedded, and
// "host/port:path" reaches a server.
class HostDatabase
{
public:
    HostDatabase();
    ~HostDatabase();
    HostDatabase(const HostDatabase &) = delete;
    HostDatabase &operator=(const HostDatabase &) = delete;

    void setDatabaseName(const QString &nome) { m_nome = nome; }
    const QString &databaseName() const { return m_nome; }

    // Connection parameters by their usual names: "user_name", "password", "lc_ctype", and
    // "lock_timeout": how many seconds a statement waits for rows that another connection is
    // changing before it fails (0: it does not wait; absent: it waits as long as it takes).
    void setParam(const QString &nome, const QString &valor);
    QString param(const QString &nome) const;

    // Seconds the connection may wait on the server: to be reached (the client library's
    // connect timeout), and in any one call of a run (ChamadaVigiada); 0: no limit. A call that
    // waits longer finds the connection closed: the lost-connection error.
    void setTempoLimite(int segundos);
    int tempoLimite() const { return m_tempoLimite; }

    void open();
    // Closes every query, commits an active transaction (the default action) and detaches.
    // A commit that fails still leaves the connection closed, and its error is raised (not on a
    // connection the server has dropped: its work went with it, and the next open should work).
    void close();
    bool connected() const { return static_cast<bool>(m_att); }
    // Commits every active transaction of the connection, which closes its queries (they stay
    // prepared). A failed commit is raised as close() raises it, after the other commits.
    // Commits every active transaction of the connection, but those kept apart
    // (HostTransaction::setApartada) unless `tambemApartadas`.
    void commitTransacoes(bool tambemApartadas = false);
    // Opens the connection again when the server has dropped it (the server stopped, the
    // network went away): its queries are closed and its transactions dropped, as the server
    // already undid their work. A live connection, or a closed one, is left as it is.
    void reopenIfLost();

    // Whether "lc_ctype" may be `nome`: UTF8 (also empty or "UTF-8"), WIN1252 or NONE, in any
    // case; open() refuses any other.
    static bool charsetSuportado(const QString &nome);

    // Creates an empty database in UTF8 and leaves it closed.
    static void createDatabase(const QString &nome, const QString &usuario, const QString &senha);

    // Drops a database that nobody else is attached to (tests clean up server databases).
    static void dropDatabase(const QString &nome, const QString &usuario, const QString &senha);

    // Runs a script of statements each ending with ';' at the end of a line, committing after
    // each one (DDL must be committed before later statements can use it).
    void executeScript(const QString &script);

    // For the layer itself.
    Firebird::IAttachment *attachment() const;
    // Guards one call that waits on the server (see ChamadaVigiada).
    ChamadaVigiada vigia() const { return ChamadaVigiada(m_vigia.get()); }
    unsigned charset() const { return m_charset; }
    // The name of the connection's character set ("UTF8", "WIN1252", "NONE"), in which the
    // server reads the text literals of a statement.
    QString charsetName() const;
    QByteArray encode(const QString &texto) const;
    // What encode gives, written at `saida` (room for 3 bytes per code unit); returns its end.
    char *escreve(char *saida, QStringView texto) const;
    // The first character of `texto` the connection's character set cannot hold (encode would
    // put "?" in its place), as a text of its own; empty when it holds them all.
    QString caractereSemLugar(const QString &texto) const;
    QString decode(const char *dados, qsizetype tamanho) const;

private:
    friend class HostTransaction;
    friend class HostQuery;

    // Whether the server still answers on this connection.
    bool alive() const;
    void release();

    QString m_nome;
    QMap<QString, QString> m_params;
    fb::Ref<Firebird::IAttachment> m_att;
    unsigned m_charset = 0;
    int m_tempoLimite = 0;
    std::unique_ptr<VigiaConexao> m_vigia;
    QList<HostTransaction *> m_transacoes;
    QList<HostQuery *> m_consultas;
};
