/*
 * Runs the host database classes through value round trips, null handling, cursor movement,
 * transaction control and statement reuse. Each data row carries a "servidor" flag that init()
 * reads to choose between a new embedded database and one server database shared by the whole run,
 * so every test slot needs a data slot that supplies that column. init() builds the connection,
 * then the transaction, then the query on both; cleanup() empties the table and releases them in
 * the opposite order. Tests write through m_q inside m_tr and use contaLinhas(), which has a
 * transaction of its own, to see what has been committed.
 */
#include "base/Erro.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"
#include "fixtures/BancoHostTeste.h"

#include <memory>

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// The host connection layer against an embedded database and, when the test command has
// started one, against a Firebird server on 127.0.0.1: the same checks on both.
class TstHost : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    // Qt Test calls the slot with the _data suffix first and then runs the test once per row it
    // added. Tests with no data of their own delegate to modos() and so run once per mode.
    void parametroRepetidoSemCaixa_data() { modos(); }
    void parametroRepetidoSemCaixa();
    void valoresIdaEVolta_data();
    void valoresIdaEVolta();
    void conversaoInvalidaNomeiaParametro_data();
    void conversaoInvalidaNomeiaParametro();
    void nulosEVazios_data() { modos(); }
    void nulosEVazios();
    void percorreResultado_data() { modos(); }
    void percorreResultado();
    void transacoesComContextoRetido_data() { modos(); }
    void transacoesComContextoRetido();
    void erroTrazMensagemDoServidor_data() { modos(); }
    void erroTrazMensagemDoServidor();
    void reusaComandoPreparado_data() { modos(); }
    void reusaComandoPreparado();
    void valoresQueCrescemNoMesmoComando_data() { modos(); }
    void valoresQueCrescemNoMesmoComando();

private:
    // Adds the "servidor" column and one row per mode, for tests that need no other data.
    void modos();
    // Opens the database of the current mode, with the test table, or skips.
    void abre();
    // Counts the committed rows of t; where is a complete clause, keyword included, or empty for
    // the whole table.
    int contaLinhas(const QString &where = {});

    // Set only in embedded rows. It has to outlive m_db, which is connected to the database it
    // provides.
    std::unique_ptr<BancoHostTeste> m_embutido;
    ServidorFirebird m_servidor;
    // Stays empty when no server is available, which is how cleanupTestCase() knows there is
    // nothing to drop.
    QString m_bancoServidor;
    // m_tr is given a raw pointer to m_db, and m_q raw pointers to both, so they are created in
    // this order and reset in reverse.
    std::unique_ptr<HostDatabase> m_db;
    std::unique_ptr<HostTransaction> m_tr;
    std::unique_ptr<HostQuery> m_q;
};

// One nullable column for each kind of value the tests send, so an insert may name just id and the
// column under test. peso keeps three decimals, and sigla is a fixed-width CHAR, which the
// database pads with blanks.
static const QString CriaTabela = QStringLiteral(
    "create table t (id integer not null primary key, nome varchar(60), outro varchar(60),\n"
    "  nasc date, momento timestamp, hora time, peso numeric(9,3), valor double precision,\n"
    "  obs blob sub_type text, sigla char(5), qtd bigint);\n");

// Prepares the server database once for the run, since init() creates the table only in embedded
// mode. Without a server it returns early and the server rows are skipped later, one by one.
void TstHost::initTestCase()
{
    m_servidor = ServidorFirebird::doAmbiente();
    if (!m_servidor.disponivel())
        return;
    // The process id in the file name keeps two simultaneous runs from using the same database.
    // The part before the colon is the host, in Firebird's host:path form.
    m_bancoServidor = QStringLiteral("%1:/var/lib/firebird/3.0/data/quelo_tst_%2.fdb")
                          .arg(m_servidor.endereco)
                          .arg(QCoreApplication::applicationPid());
    HostDatabase::createDatabase(m_bancoServidor, m_servidor.usuario, m_servidor.senha);
    // A local connection is enough for the script: the table stays in the database after db goes
    // out of scope, and each server row connects anew through m_db.
    HostDatabase db;
    db.setDatabaseName(m_bancoServidor);
    db.setParam(QStringLiteral("user_name"), m_servidor.usuario);
    db.setParam(QStringLiteral("password"), m_servidor.senha);
    db.executeScript(CriaTabela);
}

void TstHost::cleanupTestCase()
{
    // By now cleanup() has released the last row's connection, so the test itself no longer holds
    // the database it drops.
    if (!m_bancoServidor.isEmpty())
        HostDatabase::dropDatabase(m_bancoServidor, m_servidor.usuario, m_servidor.senha);
}

void TstHost::modos()
{
    // The column name and type must match the QFETCH in init().
    QTest::addColumn<bool>("servidor");
    QTest::newRow("embutido") << false;
    QTest::newRow("servidor") << true;
}

void TstHost::init()
{
    // QFETCH works here because init() runs once per data row, with that row already current.
    QFETCH(bool, servidor);
    // Skipping before m_db is created leaves it null, a state cleanup() has to accept.
    if (servidor && !m_servidor.disponivel())
        QSKIP("no Firebird server configured (QUELO_FB_SERVIDOR)");
    m_db = std::make_unique<HostDatabase>();
    if (servidor) {
        m_db->setDatabaseName(m_bancoServidor);
        m_db->setParam(QStringLiteral("user_name"), m_servidor.usuario);
        m_db->setParam(QStringLiteral("password"), m_servidor.senha);
    } else {
        // A new embedded database per row starts without the table, so the script has to run here,
        // before the connection is opened for the test.
        m_embutido = std::make_unique<BancoHostTeste>();
        m_db->setDatabaseName(m_embutido->caminho());
        m_db->setParam(QStringLiteral("user_name"), BancoHostTeste::usuario());
        m_db->executeScript(CriaTabela);
    }
    m_db->open();
    // No transaction is started explicitly in these tests: the first statement run through m_q
    // begins it.
    m_tr = std::make_unique<HostTransaction>(m_db.get());
    m_q = std::make_unique<HostQuery>(m_db.get(), m_tr.get());
}

void TstHost::cleanup()
{
    // m_db is null after a skipped row and not connected if opening it failed; in both cases there
    // is nothing to empty.
    if (m_db && m_db->connected()) {
        // A test may end, or fail, with work pending. Undoing it first gives the delete below a
        // transaction of its own.
        if (m_tr->inTransaction())
            m_tr->rollback();
        m_q->clearSql();
        // The server database is shared by all server rows, so a leftover row would collide with
        // the next test's id 1 or change its counts. The delete counts only once committed.
        m_q->sql() << QStringLiteral("delete from t");
        m_q->execSql();
        m_tr->commit();
    }
    // The query goes before the transaction and the transaction before the connection, as each was
    // built on the later ones; the embedded database goes last.
    m_q.reset();
    m_tr.reset();
    m_db.reset();
    m_embutido.reset();
}

int TstHost::contaLinhas(const QString &where)
{
    // A second transaction on the same connection does not see what m_tr has not committed, so the
    // count tells committed work from pending work. It also works when m_tr has already ended.
    HostTransaction outra(m_db.get());
    HostQuery q(m_db.get(), &outra);
    // The clause goes in as a further line of the statement; the default empty text adds nothing
    // to it.
    q.sql() << QStringLiteral("select count(*) as n from t") << where;
    q.open();
    const int n = q.fieldByName(QStringLiteral("n")).toInt();
    outra.commit();
    return n;
}

void TstHost::parametroRepetidoSemCaixa()
{
    // :PNome and :pnome are one parameter, so the single value set below must reach both columns.
    // The accents and the apostrophe in it show that the text arrives unchanged.
    m_q->sql() << QStringLiteral("insert into t (id, nome, outro)")
               << QStringLiteral("values (:pid, :PNome, :pnome)");
    m_q->paramByName(QStringLiteral("PID")).setAsString(QStringLiteral("1"));
    m_q->paramByName(QStringLiteral("pNOME")).setAsString(QStringLiteral("Conceição d'Ávila"));
    m_q->execSql();
    QCOMPARE(m_q->rowsAffected(), 1);

    m_q->clearSql();
    m_q->sql() << QStringLiteral("select nome, OUTRO from t where id = :pid");
    m_q->paramByName(QStringLiteral("pid")).setAsText(QStringLiteral("1"));
    m_q->open();
    // Field names ignore case as well: the select says nome and OUTRO, and the reads ask for NOME
    // and outro.
    QCOMPARE(m_q->fieldByName(QStringLiteral("NOME")), QStringLiteral("Conceição d'Ávila"));
    QCOMPARE(m_q->fieldByName(QStringLiteral("outro")), QStringLiteral("Conceição d'Ávila"));
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->paramByName(QStringLiteral("naoexiste")));
}

void TstHost::valoresIdaEVolta_data()
{
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<QString>("coluna");
    // Carried as an int and cast back to TipoParametro in valoresIdaEVolta(), where it picks the
    // setter.
    QTest::addColumn<int>("tipo"); // how the value is declared
    QTest::addColumn<QString>("entra");
    QTest::addColumn<QString>("sai");
    const int texto = int(TipoParametro::Texto), data = int(TipoParametro::Data),
              dataHora = int(TipoParametro::DataHora), flo = int(TipoParametro::Float);
    for (const bool servidor : {false, true}) {
        const char *m = servidor ? "servidor" : "embutido";
        // Starts a row with its tag and the servidor flag and returns it, so that each call
        // streams the other four values in column order: coluna, tipo, entra, sai.
        auto linha = [&](const char *nome) -> QTestData & {
            return QTest::addRow("%s %s", m, nome) << servidor;
        };
        linha("data dd/mm/aaaa") << u"nasc"_s << texto << u"25/12/2020"_s << u"25/12/2020"_s;
        // Dates are read day first and come back padded: 5/3/2021 is 5 March and reads as
        // 05/03/2021.
        linha("data d/m/aaaa") << u"nasc"_s << texto << u"5/3/2021"_s << u"05/03/2021"_s;
        linha("data declarada") << u"nasc"_s << data << u"29/02/2024"_s << u"29/02/2024"_s;
        linha("data ISO") << u"nasc"_s << texto << u"2021-03-04"_s << u"04/03/2021"_s;
        // The DATE column has no room for the time, so 10:15 is dropped without an error.
        linha("data com hora numa DATE")
            << u"nasc"_s << dataHora << u"04/03/2021 10:15"_s << u"04/03/2021"_s;
        linha("momento") << u"momento"_s << dataHora << u"04/03/2021 10:15:59"_s
                         << u"04/03/2021 10:15:59"_s;
        // A timestamp at midnight reads back as the date alone, with no 00:00:00 after it.
        linha("momento à meia-noite")
            << u"momento"_s << texto << u"04/03/2021"_s << u"04/03/2021"_s;
        // The usual forms are read apart from the rest: both ways must agree.
        linha("data com brancos") << u"nasc"_s << texto << u" 5/3/2021 "_s << u"05/03/2021"_s;
        linha("data antiga") << u"nasc"_s << texto << u"01/02/0900"_s << u"01/02/0900"_s;
        linha("momento sem segundos")
            << u"momento"_s << texto << u"4/3/2021 9:05"_s << u"04/03/2021 09:05:00"_s;
        linha("momento com dois brancos")
            << u"momento"_s << texto << u"04/03/2021  10:15"_s << u"04/03/2021 10:15:00"_s;
        // Declared as a date, the value loses its time before it is stored, so the timestamp holds
        // midnight and reads as a bare date.
        linha("momento declarado como data")
            << u"momento"_s << data << u"04/03/2021 10:15"_s << u"04/03/2021"_s;
        linha("hora curta") << u"hora"_s << texto << u"10:15"_s << u"10:15:00"_s;
        linha("hora declarada como momento")
            << u"hora"_s << dataHora << u"10:30"_s << u"10:30:00"_s;
        // Only the time part of a full date and time reaches a TIME column.
        linha("hora de um momento")
            << u"hora"_s << dataHora << u"01/03/2024 10:30:00"_s << u"10:30:00"_s;
        linha("decimal com vírgula") << u"peso"_s << texto << u"65,5"_s << u"65,5"_s;
        // Decimals come back with a comma and without trailing zeros: 72,250 reads as 72,25, and
        // 80 has no decimals at all.
        linha("decimal declarado") << u"peso"_s << flo << u"72,250"_s << u"72,25"_s;
        linha("decimal negativo") << u"peso"_s << texto << u"-0,125"_s << u"-0,125"_s;
        linha("decimal inteiro") << u"peso"_s << texto << u"80"_s << u"80"_s;
        linha("decimal sem parte inteira") << u"peso"_s << texto << u",5"_s << u"0,5"_s;
        linha("decimal com sinal e vírgula no fim") << u"peso"_s << texto << u"+80,"_s << u"80"_s;
        // A point is accepted as the decimal separator too, though the result is written with a
        // comma.
        linha("decimal com brancos") << u"peso"_s << texto << u" 1.25 "_s << u"1,25"_s;
        linha("double") << u"valor"_s << flo << u"1234,5"_s << u"1234,5"_s;
        // This is 2^53 + 1, which a double cannot hold exactly, so a conversion through floating
        // point on the way in or out would change the last digit.
        linha("bigint") << u"qtd"_s << texto << u"9007199254740993"_s << u"9007199254740993"_s;
        linha("float num texto") << u"nome"_s << flo << u"3,5"_s << u"3,5"_s;
        // The declared type shapes the text even for a VARCHAR: 1/2/2020 set as a date is stored
        // as 01/02/2020.
        linha("data num texto") << u"nome"_s << data << u"1/2/2020"_s << u"01/02/2020"_s;
        // Quotes, a comment mark and a semicolon are plain data when bound, not part of the
        // statement.
        linha("texto livre") << u"nome"_s << texto << u"a'b--c;\t\"d\""_s << u"a'b--c;\t\"d\""_s;
        linha("blob de texto") << u"obs"_s << texto << QString(5000, u'ç') << QString(5000, u'ç');
        // CHAR(5) holds "ab" followed by three blanks; the read must give it back without them.
        linha("char sem brancos") << u"sigla"_s << texto << u"ab"_s << u"ab"_s;
    }
}

void TstHost::valoresIdaEVolta()
{
    QFETCH(QString, coluna);
    QFETCH(int, tipo);
    QFETCH(QString, entra);
    QFETCH(QString, sai);

    // A column name cannot be a bound parameter, so it is put into the text; it comes from the
    // data rows above.
    m_q->sql() << QStringLiteral("insert into t (id, %1) values (1, :pv)").arg(coluna);
    Parametro &p = m_q->paramByName(QStringLiteral("pv"));
    switch (TipoParametro(tipo)) {
    case TipoParametro::Data:
        p.setAsDate(entra);
        break;
    case TipoParametro::DataHora:
        p.setAsDateTime(entra);
        break;
    case TipoParametro::Float:
        p.setAsFloat(entra);
        break;
    default:
        p.setAsText(entra);
    }
    m_q->execSql();
    m_q->clearSql();
    // Needs no condition or commit: the table held nothing before this row, and m_q reads in the
    // transaction that inserted it.
    m_q->sql() << QStringLiteral("select %1 from t").arg(coluna);
    m_q->open();
    QCOMPARE(m_q->fieldByName(coluna), sai);
}

void TstHost::conversaoInvalidaNomeiaParametro_data()
{
    QTest::addColumn<bool>("servidor");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("valor");
    // Each value has a plausible shape and still cannot be converted: a day February does not
    // have, a number with a letter after it, and an hour and minutes out of range.
    QTest::newRow("data") << false << u"nasc"_s << u"31/02/2020"_s;
    QTest::newRow("número") << false << u"peso"_s << u"12a"_s;
    QTest::newRow("hora") << false << u"hora"_s << u"25:99"_s;
}

void TstHost::conversaoInvalidaNomeiaParametro()
{
    QFETCH(QString, coluna);
    QFETCH(QString, valor);
    m_q->sql() << QStringLiteral("insert into t (id, %1) values (1, :pvalor)").arg(coluna);
    // Stands outside the try block, so setting the value must succeed; the conversion error is
    // expected from execSql().
    m_q->paramByName(QStringLiteral("pvalor")).setAsString(valor);
    try {
        m_q->execSql();
        QFAIL("a value that cannot be converted was accepted");
    } catch (const Erro &e) {
        // The message has to hold both the parameter's name and the refused value, so that a
        // failed statement with many parameters can be traced to one of them.
        QVERIFY2(e.mensagem().contains(u"pvalor") && e.mensagem().contains(valor),
                 qPrintable(e.mensagem()));
    }
    QCOMPARE(contaLinhas(), 0);
}

void TstHost::nulosEVazios()
{
    // An unset parameter and an empty text for a date or number column bind NULL; an empty
    // text for a text column stays an empty text.
    m_q->sql() << QStringLiteral("insert into t (id, nome, outro, nasc, peso)")
               << QStringLiteral("values (1, :pnome, :poutro, :pnasc, :ppeso)");
    // A null QString counts as an empty text here, not as NULL: the condition nome = '' further
    // down has to find this row. poutro is not set at all and becomes NULL.
    m_q->paramByName(QStringLiteral("pnome")).setAsString(QString());
    m_q->paramByName(QStringLiteral("pnasc")).setAsString(QString());
    m_q->paramByName(QStringLiteral("ppeso")).setAsText(QString());
    m_q->execSql();
    QCOMPARE(contaLinhas(QStringLiteral("where nome = '' and outro is null and nasc is null and "
                                        "peso is null")),
             0); // not committed yet: another transaction sees nothing
    m_tr->commit();
    QCOMPARE(contaLinhas(QStringLiteral("where nome = '' and outro is null and nasc is null and "
                                        "peso is null")),
             1);

    m_q->clearSql();
    m_q->sql() << QStringLiteral("select nome, nasc, peso, obs from t");
    m_q->open();
    // nome holds an empty text while the others are NULL (obs was never inserted), yet all read as
    // empty. To tell them apart a caller has to ask in SQL, as the counts above do.
    for (const char *c : {"nome", "nasc", "peso", "obs"})
        QCOMPARE(m_q->fieldByName(QString::fromLatin1(c)), QString());

    // An absent row reads as empty texts; an unknown column is an error.
    m_q->clearSql();
    m_q->sql() << QStringLiteral("select nome from t where id = 999");
    m_q->open();
    // With no row, eof() is true straight after open().
    QVERIFY(m_q->eof());
    QVERIFY(m_q->isEmpty());
    QCOMPARE(m_q->fieldByName(QStringLiteral("nome")), QString());
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->fieldByName(QStringLiteral("sobrenome")));
}

void TstHost::percorreResultado()
{
    m_q->sql() << QStringLiteral("insert into t (id, nome) values (:pid, :pnome)");
    for (int i = 1; i <= 5; ++i) {
        m_q->paramByName(QStringLiteral("pid")).setAsText(QString::number(i));
        // The names n1 to n5 follow the ids, so the walk below can check the order of the rows and
        // their positions together.
        m_q->paramByName(QStringLiteral("pnome")).setAsString(QStringLiteral("n%1").arg(i));
        m_q->execSql();
    }
    m_q->clearSql();
    m_q->sql() << QStringLiteral("select id, nome from t order by id");
    m_q->open();
    QCOMPARE(m_q->recNo(), 1);
    QCOMPARE(m_q->recordCount(), 1); // buffered: rows read so far
    m_q->fetchAll();
    QCOMPARE(m_q->recordCount(), 5);
    QStringList nomes;
    // first() can return to the start because a buffered query keeps the rows it has read.
    for (m_q->first(); !m_q->eof(); m_q->next())
        nomes << m_q->fieldByName(QStringLiteral("nome")) + u'@' + QString::number(m_q->recNo());
    QCOMPARE(nomes, QStringList({u"n1@1"_s, u"n2@2"_s, u"n3@3"_s, u"n4@4"_s, u"n5@5"_s}));
    QCOMPARE(m_q->fieldByName(QStringLiteral("id")), QStringLiteral("5")); // stays on the last
}

void TstHost::transacoesComContextoRetido()
{
    m_q->sql() << QStringLiteral("insert into t (id) values (:pid)");
    m_q->paramByName(QStringLiteral("pid")).setAsText(QStringLiteral("1"));
    m_q->execSql();

    // A query left open survives the retaining commit, and the row is visible outside.
    HostQuery leitura(m_db.get(), m_tr.get());
    leitura.sql() << QStringLiteral("select id from t");
    leitura.open();
    m_tr->commitRetaining();
    QVERIFY(m_tr->inTransaction());
    QVERIFY(leitura.active());
    QCOMPARE(leitura.fieldByName(QStringLiteral("id")), QStringLiteral("1"));
    QCOMPARE(contaLinhas(), 1);

    // A retaining rollback undoes only what came after the last commit.
    m_q->paramByName(QStringLiteral("pid")).setAsText(QStringLiteral("2"));
    m_q->execSql();
    m_tr->rollbackRetaining();
    QVERIFY(m_tr->inTransaction());
    // The insert is neither given again nor prepared by the test: after a retaining rollback only
    // the parameter changes.
    m_q->paramByName(QStringLiteral("pid")).setAsText(QStringLiteral("3"));
    m_q->execSql();
    m_tr->commitRetaining();
    // Rows 1 and 3 are committed; row 2 went with the retaining rollback.
    QCOMPARE(contaLinhas(), 2);

    // A hard rollback ends the transaction and closes its queries.
    m_q->paramByName(QStringLiteral("pid")).setAsText(QStringLiteral("4"));
    // This row is pending when the rollback comes, so the count stays at two.
    m_q->execSql();
    m_tr->rollback();
    QVERIFY(!m_tr->inTransaction());
    QVERIFY(!leitura.active());
    QCOMPARE(contaLinhas(), 2);

    // Closing the connection commits an active transaction.
    m_q->paramByName(QStringLiteral("pid")).setAsText(QStringLiteral("5"));
    // m_tr was ended by the rollback, so this statement begins a new transaction, which close()
    // then has to commit.
    m_q->execSql();
    m_db->close();
    m_db->open();
    // Rows 1, 3 and 5. Counting after the reopen shows that row 5 reached the database.
    QCOMPARE(contaLinhas(), 3);
}

void TstHost::erroTrazMensagemDoServidor()
{
    m_q->sql() << QStringLiteral("insert into t (id) values (1)");
    m_q->execSql();
    try {
        // The same statement again repeats id 1, which the primary key refuses.
        m_q->execSql();
        QFAIL("a duplicate key was accepted");
    } catch (const Erro &e) {
        // The server's own wording has to survive inside the Erro message, not be replaced by a
        // general text.
        QVERIFY2(e.mensagem().contains(u"PRIMARY or UNIQUE KEY"), qPrintable(e.mensagem()));
    }
    m_q->clearSql();
    // After a failed execution the same query must accept another text; this one fails because the
    // table does not exist.
    m_q->sql() << QStringLiteral("select * from tabela_que_nao_existe");
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->open());
}

void TstHost::reusaComandoPreparado()
{
    // One prepared insert re-bound many times, then the text changed under the same query.
    m_q->sql() << QStringLiteral("insert into t (id, peso) values (:pid, :ppeso)");
    for (int i = 1; i <= 200; ++i) {
        m_q->paramByName(QStringLiteral("pid")).setAsText(QString::number(i));
        // Row i carries i + 0.5, written with a comma, so a value left over from an earlier pass
        // would change the sum checked below.
        m_q->paramByName(QStringLiteral("ppeso")).setAsText(QStringLiteral("%1,5").arg(i));
        m_q->execSql();
    }
    m_q->clearSql();
    m_q->sql() << QStringLiteral("select sum(peso) as s, count(*) as n from t");
    m_q->open();
    QCOMPARE(m_q->fieldByName(QStringLiteral("n")), QStringLiteral("200"));
    // The ids add up to 200 * 201 / 2 = 20100 and the halves to 100, giving 20200, which reads
    // without decimals although peso has three.
    QCOMPARE(m_q->fieldByName(QStringLiteral("s")), QStringLiteral("20200"));
}

void TstHost::valoresQueCrescemNoMesmoComando()
{
    // One prepared statement, its message built once and rebuilt only when a value outgrows
    // it: short values, then three long ones that together pass what one message may carry,
    // then short ones again; and the text given again with its parameters named in another
    // order, which must not bind the old places.
    const QString insere = QStringLiteral("insert into t (id, nome, obs) values (:pid, :pnome, "
                                          "cast(:pa as blob sub_type text) || :pb || :pc)");
    // Sets all five parameters before each execution, so nothing is carried over from the previous
    // row; id, nome and the three parts of obs can each change length.
    const auto executa = [&](int id, const QString &nome, const QString &a, const QString &b,
                             const QString &c) {
        m_q->paramByName(QStringLiteral("pid")).setAsText(QString::number(id));
        m_q->paramByName(QStringLiteral("pnome")).setAsText(nome);
        m_q->paramByName(QStringLiteral("pa")).setAsText(a);
        m_q->paramByName(QStringLiteral("pb")).setAsText(b);
        m_q->paramByName(QStringLiteral("pc")).setAsText(c);
        m_q->execSql();
    };
    const QString longo = QString(20000, u'x');
    m_q->sql() << insere;
    executa(1, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    // nome fills its 60 characters and the three long parts make an obs of 60000 characters.
    executa(2, QString(60, u'N'), longo, QString(20000, u'y'), QString(20000, u'z'));
    // The empty first part must be bound as an empty text: concatenating NULL would make the whole
    // obs NULL instead of the two characters expected.
    executa(3, QStringLiteral("C"), QString(), QStringLiteral("ç"), QStringLiteral("é"));
    m_q->clearSql();
    m_q->sql() << insere;
    // The setters follow neither the order of the text nor that of the earlier calls. Values bound
    // by order of setting would land in the wrong columns and break the row 4|D|3|123.
    m_q->paramByName(QStringLiteral("pc")).setAsText(QStringLiteral("3"));
    m_q->paramByName(QStringLiteral("pnome")).setAsText(QStringLiteral("D"));
    m_q->paramByName(QStringLiteral("pb")).setAsText(QStringLiteral("2"));
    m_q->paramByName(QStringLiteral("pid")).setAsText(QStringLiteral("4"));
    m_q->paramByName(QStringLiteral("pa")).setAsText(QStringLiteral("1"));
    m_q->execSql();

    m_q->clearSql();
    m_q->sql() << QStringLiteral("select id, nome, char_length(obs) as n, obs from t order by id");
    m_q->open();
    m_q->fetchAll();
    QStringList lidas;
    for (m_q->first(); !m_q->eof(); m_q->next()) {
        const QString obs = m_q->fieldByName(QStringLiteral("obs"));
        // A long obs is cut to its first and last two characters, so row 2 reads xxzz: it begins
        // with the first part and ends with the third, while the length column accounts for the
        // middle.
        lidas << m_q->field(0) + u'|' + m_q->field(1).left(3) + u'|' + m_q->field(2) + u'|' +
                     (obs.size() > 10 ? obs.left(2) + obs.right(2) : obs);
    }
    QCOMPARE(lidas, (QStringList{QStringLiteral("1|A|3|abc"), QStringLiteral("2|NNN|60000|xxzz"),
                                 QStringLiteral("3|C|2|çé"), QStringLiteral("4|D|3|123")}));
}

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc file is included
// below because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstHost)
#include "tst_host.moc"
