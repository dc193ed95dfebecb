/*
 * Reads the host database named in a folder's configuration and prints what it holds to standard
 * output, one fact a line. Both printing functions supply their selects and leave the connecting
 * to linhas(), which returns each result as rows of text. Nothing is kept between calls: each
 * select opens the database anew, so the figures of one listing do not come from a single
 * transaction.
 */
#include "ContagemDemo.h"

#include "base/Ini.h"
#include "context/Configuracao.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"
#include "mobile/NomeArquivo.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

QList<QStringList> linhas(const QString &pasta, const QString &sql)
{
    const Configuracao configuracao(pasta);
    HostDatabase db;
    db.setDatabaseName(LeIni(configuracao.arquivoConfig(), u"GERAL"_s, u"Database"_s, QString()));
    db.setParam(u"user_name"_s, configuracao.usuarioBanco());
    db.open();
    // Declared in order of dependence: the query is destroyed before its transaction, and that
    // before the database.
    HostTransaction tr(&db);
    HostQuery q(&db, &tr);
    q.sql() << sql;
    q.open();
    q.fetchAll();
    QList<QStringList> resultado;
    for (q.first(); !q.eof(); q.next()) {
        QStringList valores;
        for (int i = 0; i < q.fieldNames().size(); ++i)
            valores << q.field(i);
        resultado << valores;
    }
    q.close();
    tr.commit();
    return resultado;
}

} // namespace

void ListaAgentesDemo(const QString &pasta)
{
    // The two value(0) calls give an empty string instead of failing when prefeitura has no row.
    const QString cgc = linhas(pasta, u"select cgc from prefeitura"_s).value(0).value(0);
    QTextStream saida(stdout);
    // A null card is left out too, since a comparison with null is not true in SQL.
    const auto agentes = linhas(pasta, u"select codigo, usuario, cns, nome from profissionais "
                                       "where SincronizarTablet = 'Sim' and cns <> '' "
                                       "order by codigo"_s);
    for (const QStringList &a : agentes)
        saida << a.at(0) << u'|' << a.at(1) << u'|' << MontaNomeArquivoMobile(cgc, a.at(2)) << u'|'
              << a.at(3) << Qt::endl;
}

void ContaHostDemo(const QString &pasta)
{
    QTextStream saida(stdout);
    for (const QString &tabela : {u"pessoas"_s, u"familias"_s, u"faa"_s, u"faamotvisitas"_s,
                                  u"faaproced"_s, u"gps"_s, u"logs"_s})
        saida << tabela << u'='
              << linhas(pasta, u"select count(*) from "_s + tabela).value(0).value(0) << Qt::endl;
    // Unlike the counts above, a table and kind with no audit lines prints nothing rather than 0.
    for (const QStringList &l : linhas(pasta, u"select tabela, situacao, count(*) from logs "
                                              "group by tabela, situacao"_s))
        saida << u"logs."_s << l.at(0) << u'.' << l.at(1) << u'=' << l.at(2) << Qt::endl;
    for (const QStringList &l : linhas(pasta, u"select nome from profissionais where "
                                              "SincronizarTablet = 'Sim' and PodeEnviarTablet = "
                                              "'Sim' order by codigo"_s))
        saida << u"recebido="_s << l.at(0) << Qt::endl;
}
