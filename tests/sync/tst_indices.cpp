/*
 * Checks how a host's indexes are compared with the ones the runs need. LeIndicesHost reads what
 * the host has, and IndicesFaltando turns that into the entries still missing, each carrying the
 * statement that creates it. The table-driven test alters a fresh host and compares the names in
 * those statements. The other test holds docs/indices.sql to the same list of statements, then
 * runs them and expects nothing missing.
 */
#include "context/DM.h"
#include "context/IndicesHost.h"
#include "fixtures/AmbienteTeste.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// Which of the indexes the runs need a host lacks, read from its own system tables: matched by
// table and leading columns, expressions in any spelling, an inactive index serving nothing.
class TstIndices : public QObject
{
    Q_OBJECT

private slots:
    void faltando_data();
    void faltando();
    void scriptDaDocumentacao();
};

void TstIndices::faltando_data()
{
    // Statements run on a host made from the test schema, and the names the missing indexes'
    // statements create.
    QTest::addColumn<QString>("mudancas");
    // Compared as a list, so the names must stand in the order IndicesFaltando returns them.
    QTest::addColumn<QStringList>("faltam");

    QTest::newRow("o esquema de testes") << QString() << QStringList{};
    // Eleven indexes are dropped but nine are reported: ix_faa_data and ix_faaproced_faa have no
    // counterpart in the expected list.
    QTest::newRow("só as chaves primárias")
        << u"drop index ix_profissionais_usuario;\ndrop index ix_pessoas_cartaosus;\n"
           "drop index ix_pessoas_codtitular;\ndrop index ix_pessoas_area;\n"
           "drop index ix_pessoas_nome_upper;\ndrop index ix_faa_pessoa_data;\n"
           "drop index ix_faa_data;\ndrop index ix_faaproced_faa;\ndrop index ix_triagens_faa;\n"
           "drop index ix_faamotvisitas_faa;\ndrop index ix_gps_busca;\n"_s
        << QStringList{u"ixm_pessoas_area"_s,         u"ixm_pessoas_cartaosus"_s,
                       u"ixm_pessoas_dtnascimento"_s, u"ixm_pessoas_codtitular"_s,
                       u"ixm_faa_pessoa_data"_s,      u"ixm_triagens_faa"_s,
                       u"ixm_faamotvisitas_faa"_s,    u"ixm_gps_busca"_s,
                       u"ixm_profissionais_usuario"_s};
    QTest::newRow("a expressão escrita de outro jeito")
        << u"drop index ix_pessoas_nome_upper;\n"
           "create index outro_nome on pessoas computed by ( UPPER( Nome ) );\n"_s
        << QStringList{};
    // Either index serves this need: upper(nome) or one that leads with dtnascimento. The extra
    // column after it does no harm, and when both are absent the one asked for is
    // ixm_pessoas_dtnascimento.
    QTest::newRow("a data de nascimento no lugar do nome")
        << u"drop index ix_pessoas_nome_upper;\n"
           "create index outro_nascimento on pessoas (dtnascimento, nome);\n"_s
        << QStringList{};
    QTest::newRow("outra expressão não serve")
        << u"drop index ix_pessoas_nome_upper;\n"
           "create index outro_nome on pessoas computed by (lower(nome));\n"_s
        << QStringList{u"ixm_pessoas_dtnascimento"_s};
    // The index still exists under its name, so a check by existence alone would miss this case.
    QTest::newRow("inativo") << u"alter index ix_pessoas_cartaosus inactive;\n"_s
                             << QStringList{u"ixm_pessoas_cartaosus"_s};
    // Both columns are there, but the index leads with data instead of codpessoa, so it does not
    // count.
    QTest::newRow("as colunas em outra ordem")
        << u"drop index ix_faa_pessoa_data;\ncreate index outro_faa on faa (data, codpessoa);\n"_s
        << QStringList{u"ixm_faa_pessoa_data"_s};
    // An index under another name that leads with codpessoa, then data, is enough to replace
    // ix_gps_busca.
    QTest::newRow("as posições pela pessoa")
        << u"drop index ix_gps_busca;\ncreate index outro_gps on gps (codpessoa, data);\n"_s
        << QStringList{};
    QTest::newRow("em outra tabela") << u"drop index ix_pessoas_codtitular;\n"
                                        "create index outro_titular on pessoasgeral (codigo);\n"_s
                                     << QStringList{u"ixm_pessoas_codtitular"_s};
}

void TstIndices::faltando()
{
    QFETCH(QString, mudancas);
    QFETCH(QStringList, faltam);

    AmbienteTeste amb;
    if (!mudancas.isEmpty())
        amb.dm().IBDatabase.executeScript(mudancas);

    QStringList criados;
    for (const IndiceNecessario &n : IndicesFaltando(LeIndicesHost(amb.dm()))) {
        // The fixed prefix is what makes the name extraction below valid: with "create unique
        // index", field 2 would be "index" and not the name.
        QVERIFY2(n.criacao.startsWith(u"create index "_s) && n.criacao.endsWith(u';'),
                 qPrintable(n.criacao));
        // Split at spaces and counted from 0, "create index ixm_gps_busca on ..." has the name in
        // field 2.
        criados << n.criacao.section(u' ', 2, 2);
    }
    QCOMPARE(criados, faltam);
}

// The script the README points to creates, on a host with primary keys only, every index the
// check asks for, with the check's own statements.
void TstIndices::scriptDaDocumentacao()
{
    QFile arquivo(QStringLiteral(QUELO_TESTS_DIR "/../docs/indices.sql"));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    QStringList criacoes;
    for (const QString &linha : QString::fromUtf8(arquivo.readAll()).split(u'\n')) {
        // Keeps whole lines only, so each statement in the script has to fit on one line to match.
        if (linha.startsWith(u"create index "_s))
            criacoes << linha;
    }
    QStringList esperadas;
    for (const IndiceNecessario &n : IndicesNecessarios())
        esperadas << n.criacao;
    // Sorting both sides leaves the script free to order its statements, while their text must
    // still match character for character.
    criacoes.sort();
    esperadas.sort();
    QCOMPARE(criacoes, esperadas);

    AmbienteTeste amb;
    HostDatabase &db = amb.dm().IBDatabase;
    // ix_faa_data and ix_faaproced_faa stay, as the check does not ask for them.
    db.executeScript(u"drop index ix_profissionais_usuario;\ndrop index ix_pessoas_cartaosus;\n"
                     "drop index ix_pessoas_codtitular;\ndrop index ix_pessoas_area;\n"
                     "drop index ix_pessoas_nome_upper;\ndrop index ix_faa_pessoa_data;\n"
                     "drop index ix_triagens_faa;\ndrop index ix_faamotvisitas_faa;\n"
                     "drop index ix_gps_busca;\n"_s);
    // Without this, the final zero could come from a host that lacked nothing to begin with.
    QVERIFY(!IndicesFaltando(LeIndicesHost(amb.dm())).isEmpty());
    db.executeScript(criacoes.join(u'\n') + u'\n');
    // A fresh view of the system tables.
    amb.dm().IBTransaction.commit();
    QCOMPARE(IndicesFaltando(LeIndicesHost(amb.dm())).size(), 0);
}

QTEST_GUILESS_MAIN(TstIndices)
#include "tst_indices.moc"
