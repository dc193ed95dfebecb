#pragma once

#include "db/ChaveNome.h"
#include "db/Parametros.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3_stmt;
class MobileConnection;

// A statement on the mobile connection. Parameters are bound by name as texts (an unset or
// cleared one as NULL) and every value is read back as text: NULL as the empty text,
// numbers as SQLite writes them. The statement is prepared once and re-bound while its
// text stays the same.
class MobileQuery : public ComandoSql
{
public:
    explicit MobileQuery(MobileConnection *conexao);
    ~MobileQuery();
    MobileQuery(const MobileQuery &) = delete;
    MobileQuery &operator=(const MobileQuery &) = delete;

    MobileConnection *connection() const { return m_conexao; }

    void prepare();
    // Runs the statement. A text of several statements without parameters (a schema
    // script) runs them all.
    void execSql();
    void open();
    void close();
    bool active() const { return m_ativa; }

    void fetchAll();
    // Rows fetched so far (all of them after fetchAll), as a buffered dataset counts.
    int recordCount() const { return m_buscadas; }
    int recNo() const { return isEmpty() ? 0 : m_pos + 1; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return m_linhas.isEmpty(); }
    void first();
    void next();

    // The current row's value; an empty result reads as empty texts.
    QString fieldByName(const QString &nome) const;
    // Whether the file holds bytes that are not UTF-8 in the current row's value: it then
    // reads with those bytes replaced, which is not the text the file holds.
    bool textoInvalido(const QString &nome) const;
    const QStringList &fieldNames() const { return m_campos; }
    // Whether the result has a column of that name, in any case.
    bool temCampo(const QString &nome) const { return m_indiceCampos.procura(m_campos, nome) >= 0; }
    qint64 rowsAffected() const { return m_afetadas; }

private:
    friend class MobileConnection;

    sqlite3_stmt *preparaTexto(const QString &texto);
    void vincula();
    void libera();

    MobileConnection *m_conexao;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sqlPreparado;
    // The lines m_sqlPreparado was joined from: while the text is not touched they share its
    // data, and telling that it is unchanged costs no join.
    QStringList m_linhasPreparadas;
    bool m_script = false;
    // The distinct parameter names, in the order of their "?NNN" numbers.
    QStringList m_nomes;
    // The bound values in UTF-8, one after the other: they stay here until the next binding,
    // so SQLite reads them in place instead of copying each one.
    QByteArray m_valores;

    bool m_ativa = false;
    bool m_eof = true;
    int m_pos = 0;
    int m_buscadas = 0;
    QStringList m_campos;
    IndiceNomes m_indiceCampos;
    QList<QStringList> m_linhas;
    // Per row that has any, the columns whose bytes are not UTF-8.
    QHash<int, QList<int>> m_invalidos;
    qint64 m_afetadas = 0;
};
