/*
 * Finds the ":name" parameters in an SQL text and keeps the values a statement holds for them. The
 * scanner feeds paramByName, which adds a parameter the first time it is asked for, and
 * indiceParametro then finds it in any case. posicoesDe remembers those lookups for repeated
 * binding, until the generation or the number of parameters changes.
 */
#include "db/Parametros.h"

#include "base/Erro.h"
#include "db/ChaveNome.h"

namespace {

// A digit cannot start a name, so the colon in 12:30 begins no parameter.
bool ehInicioNome(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool ehParteNome(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

QList<OcorrenciaParametro> localizaParametros(const QString &sql)
{
    QList<OcorrenciaParametro> ocorrencias;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            // A doubled quote inside a literal is the quote itself; either way we just skip on.
            ++i;
            while (i < n && sql.at(i) != c)
                ++i;
            // Steps past the closing quote; an unclosed literal leaves i at n + 1, which still
            // ends the loop.
            ++i;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype fim = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
        } else if (c == u':' && i + 1 < n && ehInicioNome(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && ehParteNome(sql.at(j)))
                ++j;
            // Position and length include the colon, the name does not: "id = :cod" gives "cod",
            // 5, 4.
            ocorrencias.append({sql.mid(i + 1, j - i - 1), i, j - i});
            i = j;
        } else {
            ++i;
        }
    }
    return ocorrencias;
}

void ComandoSql::clearSql()
{
    m_sql.clear();
    m_parametros.clear();
    m_chaves.clear();
    ++m_geracao;
}

const QList<qsizetype> &ComandoSql::posicoesDe(const QStringList &nomes, qsizetype n)
{
    // `nomes` is not compared: a caller whose names change must call esquecePosicoes() first, as
    // MobileQuery::libera does. A name without a parameter yet is kept as -1, and adding one
    // changes the size, which forces a new lookup.
    if (m_geracaoPosicoes != m_geracao || m_parametrosIndexados != m_parametros.size()) {
        m_posicoes.clear();
        for (qsizetype i = 0; i < n; ++i)
            m_posicoes.append(indiceParametro(nomes.value(i)));
        m_geracaoPosicoes = m_geracao;
        m_parametrosIndexados = m_parametros.size();
    }
    return m_posicoes;
}

Parametro &ComandoSql::paramByName(const QString &nome)
{
    if (const qsizetype i = indiceParametro(nome); i >= 0)
        return m_parametros[i];
    const QList<OcorrenciaParametro> ocorrencias = localizaParametros(textoSql());
    for (const OcorrenciaParametro &o : ocorrencias) {
        if (o.nome.compare(nome, Qt::CaseInsensitive) == 0) {
            // Both lists grow together, since indiceParametro reads them by the same index.
            m_chaves.append(ChaveNome(o.nome));
            return m_parametros.emplaceBack(o.nome);
        }
    }
    throw Erro(QStringLiteral("Parâmetro não encontrado: %1").arg(nome));
}

const Parametro *ComandoSql::parametro(const QString &nome) const
{
    const qsizetype i = indiceParametro(nome);
    return i < 0 ? nullptr : &m_parametros.at(i);
}

qsizetype ComandoSql::indiceParametro(const QString &nome) const
{
    // Callers mostly give the parameters in the order of the text, written as in the text:
    // the one after the last found is tried first. Names are never repeated in the list, in
    // any case, so it is the only match.
    if (m_proximo < m_parametros.size() && m_parametros.at(m_proximo).nome() == nome)
        return m_proximo++;
    // The key only rules out candidates cheaply; the full comparison decides.
    const quint32 chave = ChaveNome(nome);
    for (qsizetype i = 0; i < m_parametros.size(); ++i) {
        if (ChavesCombinam(chave, m_chaves.at(i)) &&
            m_parametros.at(i).nome().compare(nome, Qt::CaseInsensitive) == 0) {
            m_proximo = i + 1;
            return i;
        }
    }
    return -1;
}
