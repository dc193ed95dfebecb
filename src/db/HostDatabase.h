#pragma once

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

    // Connection parameters by their usual names: "user_name", "password", "lc_ctype".
    void setParam(const QString &nome, const QString &valor);
    QString param(const QString &nome) const;

    void open();
    // Closes every query, commits an active transaction (the default action) and detaches.
    // A commit that fails still leaves the connection closed, and its error is raised.
    void close();
    bool connected() const { return m_att != nullptr; }

    // Creates an empty database in UTF8 and leaves it closed.
    static void createDatabase(const QString &nome, const QString &usuario, const QString &senha);

    // Drops a database that nobody else is attached to (tests clean up server databases).
    static void dropDatabase(const QString &nome, const QString &usuario, const QString &senha);

    // Runs a script of statements each ending with ';' at the end of a line, committing after
    // each one (DDL must be committed before later statements can use it).
    void executeScript(const QString &script);

    // For the layer itself.
    Firebird::IAttachment *attachment() const;
    unsigned charset() const { return m_charset; }
    // The name of the connection's character set ("UTF8", "WIN1252", "NONE"), in which the
    // server reads the text literals of a statement.
    QString charsetName() const;
    QByteArray encode(const QString &texto) const;
    QString decode(const char *dados, qsizetype tamanho) const;

private:
    friend class HostTransaction;
    friend class HostQuery;

    QString m_nome;
    QMap<QString, QString> m_params;
    Firebird::IAttachment *m_att = nullptr;
    unsigned m_charset = 0;
    QList<HostTransaction *> m_transacoes;
    QList<HostQuery *> m_consultas;
};
