#include "export/InsercaoMobile.h"

#include "base/Erro.h"
#include "base/Texto.h"
#include "db/Parametros.h"
#include "sql/ValorCampo.h"

using namespace Qt::StringLiterals;

namespace {

// The builder writes numbers as literals, which SQLite stores as numbers before any column
// affinity applies: an INTEGER for a whole number (REAL past 64 bits), a REAL for one with a
// point. A bound text is cast the same way, so that every column, of whatever declared
// type, gets what the literal would have given it.
QString marcador(const InsercaoMobile::Coluna &c)
{
    const QString p = u":p"_s + c.nome;
    if (c.tipo == TipoCampo::Inteiro)
        return u"cast(%1 as numeric)"_s.arg(p);
    if (c.tipo == TipoCampo::Decimal)
        return u"case when instr(%1, '.') > 0 then cast(%1 as real) else cast(%1 as numeric) end"_s
            .arg(p);
    return p;
}

bool tipoConhecido(TipoCampo tipo)
{
    return tipo == TipoCampo::Inteiro || tipo == TipoCampo::Texto || tipo == TipoCampo::Hora ||
           tipo == TipoCampo::Decimal;
}

} // namespace

InsercaoMobile::InsercaoMobile(MobileConnection &conexao, const QString &tabela,
                               const QList<Coluna> &colunas)
    : m_query(&conexao), m_colunas(colunas)
{
    QString nomes;
    QString valores;
    for (const Coluna &c : colunas) {
        if (!tipoConhecido(c.tipo))
            throw Erro(u"Tipo de campo desconhecido para %1: \"%2\""_s.arg(
                c.nome, CodigoTipoCampo(c.tipo)));
        if (!nomes.isEmpty()) {
            nomes += u',';
            valores += u',';
        }
        nomes += c.nome;
        valores += marcador(c);
    }
    m_query.sql() << u"insert into "_s + tabela + u'(' + nomes + u')'
                  << u"values("_s + valores + u");"_s;
    m_query.prepare();
    // Every parameter exists before any address is taken: the list grows no further.
    for (const Coluna &c : colunas)
        m_query.paramByName(u"p"_s + c.nome);
    for (const Coluna &c : colunas)
        m_parametros.append(&m_query.paramByName(u"p"_s + c.nome));
}

void InsercaoMobile::insere(const QStringList &valores)
{
    if (valores.size() != m_colunas.size())
        throw Erro(u"%1: %2 colunas e %3 valores."_s.arg(m_query.sql().constFirst())
                       .arg(m_colunas.size())
                       .arg(valores.size()));
    for (qsizetype i = 0; i < m_colunas.size(); ++i) {
        const TipoCampo tipo = m_colunas.at(i).tipo;
        const QString &valor = valores.at(i);
        Parametro &p = *m_parametros.at(i);
        // A text stays a text, empty or not; the other kinds take an empty value as null.
        if (tipo != TipoCampo::Texto &&
            (valor.isEmpty() || (tipo == TipoCampo::Hora && valor == MascaraHora)))
            p.clear();
        else if (tipo == TipoCampo::Inteiro)
            p.setAsText(InteiroDoInsert(valor));
        else if (tipo == TipoCampo::Decimal)
            p.setAsText(DecimalDoInsert(m_colunas.at(i).nome, valor));
        else
            p.setAsText(valor);
    }
    m_query.execSql();
}
