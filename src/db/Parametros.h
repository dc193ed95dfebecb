#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// How a caller declared a parameter's value. Undeclared texts are converted to whatever the
// statement expects; declared ones are first read as that kind of value.
enum class TipoParametro
{
    Texto,
    String,
    Data,
    DataHora,
    Float
};

class Parametro
{
public:
    explicit Parametro(const QString &nome) : m_nome(nome) {}

    const QString &nome() const { return m_nome; }
    TipoParametro tipo() const { return m_tipo; }
    const QString &valor() const { return m_valor; }
    bool nulo() const { return m_nulo; }

    void setAsText(const QString &v) { define(TipoParametro::Texto, v); }
    void setAsString(const QString &v) { define(TipoParametro::String, v); }
    void setAsDate(const QString &v) { define(TipoParametro::Data, v); }
    void setAsDateTime(const QString &v) { define(TipoParametro::DataHora, v); }
    void setAsFloat(const QString &v) { define(TipoParametro::Float, v); }
    void clear()
    {
        m_tipo = TipoParametro::Texto;
        m_valor.clear();
        m_nulo = true;
    }

private:
    void define(TipoParametro tipo, const QString &v)
    {
        m_tipo = tipo;
        m_valor = v;
        m_nulo = false;
    }

    QString m_nome;
    TipoParametro m_tipo = TipoParametro::Texto;
    QString m_valor;
    bool m_nulo = true;
};

// One occurrence of ":name" in a statement: where it starts and how long it is (colon
// included), so the layers can rewrite the text for their own placeholders.
struct OcorrenciaParametro
{
    QString nome;
    qsizetype inicio = 0;
    qsizetype tamanho = 0;
};

// Finds the named parameters of a statement, skipping quoted literals, quoted identifiers
// and comments, so that a ':' inside a text literal is never taken for a parameter.
QList<OcorrenciaParametro> localizaParametros(const QString &sql);

// The statement text and its named parameters, shared by the host and mobile queries.
// The text is a list of lines (the statement builders append to lines 1 and 2); parameter
// names match without regard to case and keep their values while the text changes, until
// the text is cleared with clearSql().
class ComandoSql
{
public:
    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    QString textoSql() const { return m_sql.join(u'\n'); }

    // Empties the text and forgets every parameter.
    void clearSql();

    // The parameter of that name; raises Erro when the current text has no such parameter.
    Parametro &paramByName(const QString &nome);
    // The parameter of that name when one was given a value or declared, else nullptr.
    const Parametro *parametro(const QString &nome) const;

protected:
    // Position of the parameter of that name in m_parametros, or -1.
    qsizetype indiceParametro(const QString &nome) const;
    // Where each of the statement's `n` markers (`nomes`, in order) is in m_parametros, or -1.
    // Kept from one binding to the next, and worked out again only when the list of
    // parameters started over or grew, or after esquecePosicoes (a statement prepared anew).
    const QList<qsizetype> &posicoesDe(const QStringList &nomes, qsizetype n);
    void esquecePosicoes() { m_parametrosIndexados = -1; }

    QList<Parametro> m_parametros;

private:
    // ChaveNome of each parameter's name, in the same order.
    QList<quint32> m_chaves;
    // Where the next look-up is tried first.
    mutable qsizetype m_proximo = 0;
    QStringList m_sql;
    // Changes whenever the list of parameters starts over: positions kept for an earlier
    // generation are stale.
    quint64 m_geracao = 0;
    QList<qsizetype> m_posicoes;
    quint64 m_geracaoPosicoes = 0;
    qsizetype m_parametrosIndexados = -1;
};
