/*
 * Compares the indexes the host database really has with a fixed list of those the export and
 * import statements need. LeIndicesHost reads the system tables into one entry per index, Atende
 * tests one need against those entries, and IndicesFaltando repeats that test over the whole list.
 * Names are matched by exact string equality, so both sides must be in lower case; expressions
 * pass through normalizada on both sides. The creation statements are only carried as text and are
 * not run here.
 */
#include "context/IndicesHost.h"

#include "base/Erro.h"
#include "context/DM.h"

using namespace Qt::StringLiterals;

namespace {

// An expression as written in any spacing and letter case, without the parentheses around it.
QString normalizada(const QString &expressao)
{
    QString e = expressao.toLower();
    e.remove(u' ').remove(u'\t').remove(u'\r').remove(u'\n');
    // Each turn peels one enclosing pair: "(upper(nome))" becomes "upper(nome)", which no longer
    // starts with a parenthesis and ends the loop.
    while (e.startsWith(u'(') && e.endsWith(u')')) {
        // Only a pair that encloses the whole: "(a)||(b)" keeps its own.
        int nivel = 0;
        bool envolve = true;
        // The last character is left out because an enclosing pair closes exactly there. Depth
        // reaching zero earlier means the first parenthesis closed inside the text, as at the
        // third character of "(a)||(b)".
        for (qsizetype i = 0; i < e.size() - 1; ++i) {
            nivel += e.at(i) == u'(' ? 1 : (e.at(i) == u')' ? -1 : 0);
            if (nivel == 0) {
                envolve = false;
                break;
            }
        }
        if (!envolve)
            break;
        e = e.mid(1, e.size() - 2);
    }
    return e;
}

} // namespace

const QList<IndiceNecessario> &IndicesNecessarios()
{
    // Built on the first call and shared by reference afterwards. Each inner list of columns is an
    // alternative, not a further requirement: for gps, an index led by codprofissional or one led
    // by codpessoa is enough. A need on two columns together would put both names in one inner
    // list.
    static const QList<IndiceNecessario> lista{
        {u"pessoas"_s,
         {{u"codigo"_s}},
         {},
         u"o código de cada pessoa e o próximo código livre (importação)"_s,
         u"create index ixm_pessoas_codigo on pessoas (codigo);"_s},
        {u"pessoas"_s,
         {{u"area"_s}},
         {},
         u"as pessoas e as visitas da área do ACS (exportação)"_s,
         u"create index ixm_pessoas_area on pessoas (area, microarea);"_s},
        {u"pessoas"_s,
         {{u"cartaosus"_s}},
         {},
         u"a pessoa do tablet pelo cartão SUS (importação)"_s,
         u"create index ixm_pessoas_cartaosus on pessoas (cartaosus);"_s},
        // Either serves the look-up by name and birth date.
        {u"pessoas"_s,
         {{u"dtnascimento"_s}},
         {u"upper(nome)"_s},
         u"a pessoa do tablet pelo nome e data de nascimento (importação)"_s,
         u"create index ixm_pessoas_dtnascimento on pessoas (dtnascimento);"_s},
        {u"pessoas"_s,
         {{u"codtitular"_s}},
         {},
         u"o endereço do domicílio levado aos seus moradores (importação)"_s,
         u"create index ixm_pessoas_codtitular on pessoas (codtitular);"_s},
        {u"familias"_s,
         {{u"codigo"_s}},
         {},
         u"o domicílio de cada pessoa (exportação e importação)"_s,
         u"create index ixm_familias_codigo on familias (codigo);"_s},
        {u"faa"_s,
         {{u"numfaa"_s}},
         {},
         u"o número de cada visita e o próximo número livre (importação)"_s,
         u"create index ixm_faa_numfaa on faa (numfaa, codunidade);"_s},
        {u"faa"_s,
         {{u"codpessoa"_s}},
         {},
         u"as visitas de cada pessoa por data (exportação) e a visita já lançada (importação)"_s,
         u"create index ixm_faa_pessoa_data on faa (codpessoa, data);"_s},
        {u"triagens"_s,
         {{u"numfaa"_s}},
         {},
         u"o peso e a altura de cada visita (exportação)"_s,
         u"create index ixm_triagens_faa on triagens (numfaa, codunidade);"_s},
        {u"faamotvisitas"_s,
         {{u"numfaa"_s}},
         {},
         u"os motivos de cada visita (exportação)"_s,
         u"create index ixm_faamotvisitas_faa on faamotvisitas (numfaa, codunidade);"_s},
        {u"gps"_s,
         {{u"codprofissional"_s}, {u"codpessoa"_s}},
         {},
         u"as posições já gravadas de cada registro (importação)"_s,
         u"create index ixm_gps_busca on gps (codprofissional, codpessoa, data);"_s},
        {u"profissionais"_s,
         {{u"usuario"_s}},
         {},
         u"o profissional que gravou cada registro (importação)"_s,
         u"create index ixm_profissionais_usuario on profissionais (usuario);"_s},
    };
    return lista;
}

QList<IndiceHost> LeIndicesHost(TDM &dm)
{
    // An inactive index serves nothing; the system's own tables are not the program's.
    HostQuery &q = dm.consultaHost(
        {u"select trim(i.rdb$relation_name) as tabela, trim(i.rdb$index_name) as nome,"_s,
         u"  i.rdb$expression_source as expressao, trim(s.rdb$field_name) as coluna"_s,
         u"from rdb$indices i"_s,
         u"left outer join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name"_s,
         u"where coalesce(i.rdb$index_inactive, 0) = 0 and coalesce(i.rdb$system_flag, 0) = 0"_s,
         u"order by i.rdb$relation_name, i.rdb$index_name, s.rdb$field_position"_s});
    q.open();
    q.fetchAll();
    QList<IndiceHost> indices;
    for (q.first(); !q.eof(); q.next()) {
        const QString tabela = q.fieldByName(u"tabela"_s).toLower();
        const QString nome = q.fieldByName(u"nome"_s).toLower();
        // The query's order keeps the rows of one index together and its columns in key order, so
        // a change of table or name starts a new entry. An index on faa (codpessoa, data) arrives
        // as two rows and becomes one entry with two columns.
        if (indices.isEmpty() || indices.last().tabela != tabela || indices.last().nome != nome)
            indices.append({tabela, nome, {}, normalizada(q.fieldByName(u"expressao"_s))});
        const QString coluna = q.fieldByName(u"coluna"_s).toLower();
        // An expression index has no segments, so the outer join gives it one row without a column
        // name; its entry stays with an empty column list.
        if (!coluna.isEmpty())
            indices.last().colunas.append(coluna);
    }
    // Ends only the result: the query object stays in the data module's cache for the next call.
    q.close();
    return indices;
}

bool Atende(const IndiceNecessario &necessario, const QList<IndiceHost> &indices)
{
    for (const IndiceHost &i : indices) {
        if (i.tabela != necessario.tabela)
            continue;
        // An index on an expression is judged by that expression alone and never reaches the
        // column test below.
        if (!i.expressao.isEmpty()) {
            for (const QString &e : necessario.expressoes) {
                if (normalizada(e) == i.expressao)
                    return true;
            }
            continue;
        }
        for (const QStringList &colunas : necessario.colunas) {
            // Compares only as many leading columns as the need names. For codpessoa, an index on
            // (codpessoa, data) gives (codpessoa) and matches, while one on (data, codpessoa)
            // gives (data) and does not. An index with fewer columns than asked yields a shorter
            // list, which is unequal.
            if (i.colunas.mid(0, colunas.size()) == colunas)
                return true;
        }
    }
    return false;
}

bool TemIndicePor(TDM &dm, const QString &tabela, const QString &coluna)
{
    try {
        // The need made here has no expressions, so an expression index never counts, and tabela
        // must be in lower case like coluna.
        return Atende({tabela, {{coluna}}, {}, {}, {}}, LeIndicesHost(dm));
    } catch (const Erro &) {
        return false;
    }
}

QList<IndiceNecessario> IndicesFaltando(const QList<IndiceHost> &indices)
{
    QList<IndiceNecessario> faltam;
    for (const IndiceNecessario &n : IndicesNecessarios()) {
        if (!Atende(n, indices))
            faltam.append(n);
    }
    return faltam;
}
