#pragma once

#include "db/Parametros.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
} // namespace Firebird

class HostDatabase;
class HostTransaction;

// A statement on the host connection, its parameters bound by name as texts and its rows
// read back as texts in the regional format (dd/mm/yyyy, decimal comma, NULL as empty).
// The statement is prepared once and re-bound while its text stays the same.
class HostQuery : public ComandoSql
{
public:
    HostQuery(HostDatabase *db, HostTransaction *tr);
    ~HostQuery();
    HostQuery(const HostQuery &) = delete;
    HostQuery &operator=(const HostQuery &) = delete;

    HostTransaction *transaction() const { return m_tr; }

    void prepare();
    void open();
    void execSql();
    void close();
    bool active() const { return m_ativa; }

    // Forward only: only the current row is kept, instead of every row read, for results
    // too large to hold (the people of a whole municipality). The record count and number
    // then tell the rows read so far; fetchAll and going back to the first row are refused.
    // Set it while the query is closed; it stays until changed.
    void setUniDirectional(bool sim);
    bool uniDirectional() const { return m_uniDirecional; }

    void fetchAll();
    // Rows read so far (all of them after fetchAll), as a buffered dataset counts.
    int recordCount() const
    {
        return m_uniDirecional ? m_lidas : static_cast<int>(m_linhas.size());
    }
    int recNo() const { return m_uniDirecional ? m_lidas : (m_linhas.isEmpty() ? 0 : m_pos + 1); }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_linhas.isEmpty(); }
    void first();
    void next();

    // The current row's value; an empty result reads as empty texts.
    QString fieldByName(const QString &nome) const;
    // The same by position, for loops that read the same columns of many rows: the position
    // of the first column of that name (raises as fieldByName does), and the value there.
    int fieldIndex(const QString &nome) const;
    QString field(int indice) const;
    const QStringList &fieldNames() const { return m_campos; }
    qint64 rowsAffected() const { return m_afetadas; }

private:
    friend class HostDatabase;
    friend class HostTransaction;

    struct Mensagem;
    QByteArray montaEntrada(Firebird::IMessageMetadata **meta);
    bool buscaLinha();
    QString leCampo(unsigned i);
    void libera();

    HostDatabase *m_db;
    HostTransaction *m_tr;
    Firebird::IStatement *m_stmt = nullptr;
    Firebird::IMessageMetadata *m_entrada = nullptr;
    Firebird::IMessageMetadata *m_saida = nullptr;
    Firebird::IResultSet *m_cursor = nullptr;
    QString m_sqlPreparado;
    QStringList m_nomesEntrada;
    unsigned m_tipo = 0;
    QByteArray m_bufferSaida;

    bool m_ativa = false;
    bool m_eof = true;
    bool m_uniDirecional = false;
    int m_pos = 0;
    int m_lidas = 0;
    QStringList m_campos;
    QList<QStringList> m_linhas;
    qint64 m_afetadas = 0;
};
