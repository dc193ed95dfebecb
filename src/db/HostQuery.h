#pragma once

#include "db/ChaveNome.h"
#include "db/Parametros.h"
#include "db/RefFirebird.h"

#include <optional>
#include <utility>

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
// The reason a text is refused: the character `caractere` that character set `charset` of the
// connection cannot hold, in the value of parameter `parametro` (its column: the name without
// its leading "p"), or in the statement's own text when `parametro` is empty.
QString TextoSemLugar(const QString &caractere, const QString &parametro, const QString &charset);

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
    bool isEmpty() const { return m_uniDirecional ? m_lidas == 0 : m_linhas.isEmpty(); }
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

    // Where a column's value lies in the message buffer, read from the metadata once per
    // statement.
    struct Coluna
    {
        unsigned tipo = 0;
        int escala = 0;
        unsigned tamanho = 0;
        unsigned posicao = 0;
        unsigned posicaoNulo = 0;
    };
    // One row as the server sent it; its fields become texts only when read. Blobs are read
    // with the row, while their transaction is sure to be there.
    struct Linha
    {
        QByteArray mensagem;
        QStringList blobs;
    };

    void montaEntrada();
    void executa(bool cursor);
    bool buscaLinha();
    QStringList leBlobs(const QByteArray &mensagem);
    QString converte(const QByteArray &mensagem, const QStringList &blobs, int i) const;
    const Linha *linhaAtual() const;
    void libera();
    void liberaEntrada();

    HostDatabase *m_db;
    HostTransaction *m_tr;
    fb::Ref<Firebird::IStatement> m_stmt;
    fb::Ref<Firebird::IMessageMetadata> m_entrada;
    fb::Ref<Firebird::IMessageMetadata> m_saida;
    fb::Ref<Firebird::IResultSet> m_cursor;
    QString m_sqlPreparado;
    // The lines m_sqlPreparado was joined from: while the text is not touched they share its
    // data, and telling that it is unchanged costs no join.
    QStringList m_linhasPreparadas;
    unsigned m_tipo = 0;

    // The input message: every parameter as a VARCHAR of the connection's character set, its
    // metadata built once per statement and again only when a value outgrows it.
    QStringList m_nomesEntrada;
    QList<unsigned> m_tiposEntrada;
    fb::Ref<Firebird::IMessageMetadata> m_metaEntrada;
    QList<unsigned> m_tamanhosEntrada;
    QList<std::pair<unsigned, unsigned>> m_posicoesEntrada;
    QByteArray m_bufferEntrada;
    // The values of the row being bound as the server takes them (none: NULL), and their
    // bytes in the connection's character set one after the other, each ending at its
    // m_fimValores.
    QList<std::optional<QString>> m_textosEntrada;
    QByteArray m_valoresEntrada;
    QList<qsizetype> m_fimValores;

    QList<Coluna> m_colunas;
    QList<int> m_posicoesBlob;
    QByteArray m_bufferSaida;
    // The row read last, when only the current row is kept.
    Linha m_atual;

    bool m_ativa = false;
    bool m_eof = true;
    bool m_uniDirecional = false;
    int m_pos = 0;
    int m_lidas = 0;
    QStringList m_campos;
    IndiceNomes m_indiceCampos;
    QList<Linha> m_linhas;
    qint64 m_afetadas = 0;
};
