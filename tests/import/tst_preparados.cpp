/*
 * Runs the same value through two ways of writing SQL, statement text with literals and prepared
 * statements, and compares the stored result and the error text. The data slots supply a type code
 * and a value, and each test writes with IBQuery1, turning exceptions into text so that a refusal
 * can be compared like a result. The rows are then read back through IBQuery2. The environment and
 * the scratch table t are created once and shared, so a test relies on the rollback in cleanup to
 * start without rows left by the one before.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "fixtures/AmbienteTeste.h"
#include "fixtures/LeitorHost.h"
#include "fixtures/PainelGravado.h"
#include "import/CamposTablet.h"
#include "import/GravacaoHost.h"
#include "import/Importacao.h"
#include "sql/Construtores.h"
#include "sql/LogAuditoria.h"

#include <functional>
#include <memory>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Columns of every kind the host has, each receiving the same value both ways.
const QStringList Colunas = {u"i"_s,  u"n"_s, u"p"_s, u"v"_s, u"c"_s, u"d"_s,
                             u"ts"_s, u"h"_s, u"f"_s, u"m"_s, u"g"_s, u"r"_s};

// What a statement did: the error it raised, or empty.
QString falha(const std::function<void()> &f)
{
    // Exceptions of other types are not caught here and end the test as unexpected.
    try {
        f();
    } catch (const Erro &e) {
        // An error without text gets a marker, since an empty result would read as success.
        return e.mensagem().isEmpty() ? u"(erro sem mensagem)"_s : e.mensagem();
    }
    return {};
}

} // namespace

// The import's prepared inserts, updates and audit lines against the statements the column
// builders and GravaLog write with literals: for every type code and value, in columns of
// every kind, both must store the same value, or both refuse it.
class TstPreparados : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these two by name: initTestCase runs once before the tests, cleanup after each
    // test function and after each of its data rows.
    void initTestCase();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row. Renaming one without the other breaks the pair.
    void insercao_data();
    void insercao();
    void atualizacao_data();
    void atualizacao();
    void linhasDaImportacao();
    void log_data();
    void log();
    void logCortado();
    void valorRecusado_data();
    void valorRecusado();

private:
    // Valid from initTestCase on, because m_amb is null until then.
    TDM &dm() { return m_amb->dm(); }
    // The column of row `codigo` of t as text, "null" for NULL.
    QString gravado(const QString &tabela, const QString &codigo, const QString &coluna);
    // First row of the query as text, or an empty list when it returns no rows.
    QStringList linha(const QString &sql);
    void executa(const QString &sql);

    std::unique_ptr<AmbienteTeste> m_amb;
    PainelGravado m_painel;
};

void TstPreparados::initTestCase()
{
    m_amb = std::make_unique<AmbienteTeste>();
    // The column order matters: atualizacao inserts its starting rows by position, without naming
    // columns. There is no key on codigo, so the tests must empty the table themselves before
    // reusing codes 1 and 2.
    dm().IBDatabase.executeScript(
        u"create table t (codigo integer, i integer, n bigint, p smallint, v varchar(60),\n"
        "  c char(12), d date, ts timestamp, h time, f numeric(9,2), m numeric(18,4),\n"
        "  g double precision, r float);\n"_s);
}

void TstPreparados::cleanup()
{
    // Also removes what a failed comparison leaves behind, since QCOMPARE returns from the test
    // before its delete is reached. The log test counts all the rows in logs, so leftovers would
    // break it.
    if (dm().IBTransaction.inTransaction())
        dm().IBTransaction.rollback();
}

QString TstPreparados::gravado(const QString &tabela, const QString &codigo, const QString &coluna)
{
    // NULL is asked for in a column of its own, so that the answer does not depend on how a NULL
    // is turned into text and stays apart from an empty string.
    const QStringList l =
        linha(u"select case when %1 is null then 1 else 0 end as nulo, %1 as v from %2 "
              "where codigo = %3"_s.arg(coluna, tabela, codigo));
    // No row means that the insert was refused. When both ways refuse, both sides give this same
    // text and the comparison holds.
    if (l.size() != 2)
        return u"sem linha"_s;
    return l.at(0) == u"1" ? u"null"_s : l.at(1);
}

QStringList TstPreparados::linha(const QString &sql)
{
    // The second query is used for reading, so IBQuery1 keeps the state that the statement under
    // test left in it.
    HostQuery &q = dm().IBQuery2;
    q.close();
    q.clearSql();
    q.sql() << sql;
    q.open();
    // The values are taken while the cursor is still open, before the close below.
    const QStringList valores = q.eof() ? QStringList() : ValoresDaLinha(q);
    q.close();
    return valores;
}

void TstPreparados::executa(const QString &sql)
{
    // Errors are not caught here: setup that fails stops the test instead of being compared.
    HostQuery &q = dm().IBQuery2;
    q.close();
    q.clearSql();
    q.sql() << sql;
    q.execSql();
}

void TstPreparados::insercao_data()
{
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QString>("valor");

    // The numbers sit around the limits of the columns: 2147483648 is one more than a 32-bit
    // integer holds but fits a bigint, and 12345678901234567890 is beyond 64 bits signed. 1,005
    // has one decimal more than numeric(9,2) keeps, so both ways must also round alike.
    const QList<std::pair<TipoCampo, QStringList>> casos = {
        {TipoCampo::Inteiro,
         {u""_s, u"5"_s, u"007"_s, u"12a"_s, u"-5"_s, u"0"_s, u"2147483648"_s,
          u"123456789012345678"_s, u"12345678901234567890"_s}},
        {TipoCampo::Decimal,
         {u""_s, u"65,5"_s, u"60.3"_s, u"-0,25"_s, u"007,50"_s, u"1,005"_s, u"0,1"_s,
          u"1234567,891"_s, u"123456789,5"_s, u"0,000000000000000001"_s,
          u"1,2345678901234567891"_s}},
        {TipoCampo::Data,
         {u""_s, u"  /  /    "_s, u"25/12/2020"_s, u"1/2/2021"_s, u"29/02/2024"_s}},
        {TipoCampo::Texto, {u""_s, u"abc"_s, u"O'Brien"_s, u"Ação "_s, u"12"_s}},
        {TipoCampo::Hora, {u""_s, u"  :  "_s, u"10:15"_s, u"23:59:59"_s}},
        {TipoCampo::DataHora, {u"25/12/2020 10:15"_s, u"31/01/2024"_s}},
        // Inserts do not take it: the builder leaves its comma alone, and both fail alike.
        {TipoCampo::TextoOuNulo, {u"1"_s}},
    };
    for (const auto &[tipo, valores] : casos) {
        // The type code and the value form the row's name, so a failure report shows which pair
        // differed.
        for (const QString &valor : valores)
            QTest::addRow("%s \"%s\"", qPrintable(CodigoTipoCampo(tipo)), qPrintable(valor))
                << tipo << valor;
    }
}

void TstPreparados::insercao()
{
    QFETCH(TipoCampo, tipo);
    QFETCH(QString, valor);

    Importacao imp(dm(), m_painel);
    // Each value goes into columns of unrelated kinds too, for instance a date into a smallint,
    // where the host's own conversion or refusal has to match.
    for (const QString &coluna : Colunas) {
        const QString porLiteral = falha([&] {
            HostQuery &q = dm().IBQuery1;
            q.close();
            q.clearSql();
            // Two lines are kept apart: index 0 collects the column names and index 1 the values.
            // Each therefore gets its own closing parenthesis once the fields are in.
            q.sql() << u"insert into t("_s << u"values("_s;
            // One flag is passed to both calls of a statement and starts as false for each new
            // statement.
            bool adicionado = false;
            AdicionaCampoInsert(q, adicionado, u"codigo"_s, u"1"_s, TipoCampo::Inteiro);
            AdicionaCampoInsert(q, adicionado, coluna, valor, tipo);
            q.sql()[0] += u')';
            q.sql()[1] += u");"_s;
            q.execSql();
        });
        // The same fields go in as row 2, on the same query, once the literal statement has
        // finished as row 1.
        const QString preparada = falha([&] {
            Insercao i(imp, dm().IBQuery1, u"insert into t("_s);
            i.campo(u"codigo"_s, u"2"_s, TipoCampo::Inteiro);
            i.campo(coluna, valor, tipo);
            i.executa();
        });
        // The same error too, when the value does not fit the column.
        QCOMPARE(preparada, porLiteral);
        QCOMPARE(gravado(u"t"_s, u"2"_s, coluna), gravado(u"t"_s, u"1"_s, coluna));
        // Codes 1 and 2 are used again for the next column, and a row left here would be read in
        // place of the new one.
        executa(u"delete from t"_s);
    }
}

void TstPreparados::atualizacao_data()
{
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QString>("valor");

    const QList<std::pair<TipoCampo, QStringList>> casos = {
        {TipoCampo::Inteiro,
         {u""_s, u"5"_s, u"007"_s, u"1.5"_s, u"-3"_s, u"2147483648"_s, u"0.125"_s,
          u"12345678901234567890"_s}},
        {TipoCampo::Decimal, {u""_s, u"65,5"_s, u"1,005"_s}},
        {TipoCampo::Data, {u""_s, u"  /  /    "_s, u"25/12/2020"_s}},
        {TipoCampo::Texto, {u""_s, u"O'Brien"_s, u"7"_s}},
        {TipoCampo::TextoOuNulo, {u""_s, u"O'Brien"_s, u"7"_s, u"25/12/2020"_s}},
        // Updates do not take it: nothing is written, both ways.
        {TipoCampo::Hora, {u"1"_s}},
    };
    for (const auto &[tipo, valores] : casos) {
        for (const QString &valor : valores)
            QTest::addRow("%s \"%s\"", qPrintable(CodigoTipoCampo(tipo)), qPrintable(valor))
                << tipo << valor;
    }
}

void TstPreparados::atualizacao()
{
    QFETCH(TipoCampo, tipo);
    QFETCH(QString, valor);

    Importacao imp(dm(), m_painel);
    for (const QString &coluna : Colunas) {
        // A value in every column, so a column left alone shows.
        for (const QString &codigo : {u"1"_s, u"2"_s})
            executa(u"insert into t values (%1, 1, 1, 1, 'x', 'x', '2001-01-01', "
                    "'2001-01-01 01:01', '01:01', 1, 1, 1, 1)"_s.arg(codigo));
        // Row 1 takes the literal update and row 2 the prepared one. If adding the column throws,
        // execSql is not reached and the row keeps its starting value.
        const QString porLiteral = falha([&] {
            HostQuery &q = dm().IBQuery1;
            q.close();
            q.clearSql();
            q.sql() << u"update t set "_s;
            bool adicionado = false;
            AdicionaCampoUpdate(q, adicionado, coluna, valor, tipo);
            q.sql() << u"where codigo = 1"_s;
            q.execSql();
        });
        const QString preparada = falha([&] {
            Atualizacao u(imp, dm().IBQuery1, u"t"_s);
            u.campo(coluna, valor, tipo);
            u.executaPorCodigo(u"2"_s);
        });
        // The same error too, when the value does not fit the column.
        QCOMPARE(preparada, porLiteral);
        // After a refusal both rows must still hold what they started with, such as 1 in column i,
        // so a partial write on one side would show.
        QCOMPARE(gravado(u"t"_s, u"2"_s, coluna), gravado(u"t"_s, u"1"_s, coluna));
        executa(u"delete from t"_s);
    }
}

// Whole rows as the import writes them into its tables, a statement of one shape serving
// every row: the same rows both ways.
void TstPreparados::linhasDaImportacao()
{
    struct Triagem
    {
        QString data, peso, altura, unidade, numero, pessoa;
    };
    const QList<Triagem> triagens = {
        {u"05/03/2024"_s, u"60,5"_s, u"1,62"_s, u"1"_s, u"20240300001"_s, u"10"_s},
        {u"06/03/2024"_s, u"82,3"_s, u"1,75"_s, u"2"_s, u"20240300002"_s, u"11"_s},
        {u"07/03/2024"_s, u"4,1"_s, u"0,55"_s, u"1"_s, u"20240300003"_s, u"12"_s},
    };
    Importacao imp(dm(), m_painel);
    for (const Triagem &t : triagens) {
        // The field list is written once and handed to whichever writer is passed in, so both ways
        // get the same columns, values and order.
        const auto campos = [&](auto &&campo) {
            campo(u"Data"_s, t.data, TipoCampo::Data);
            campo(u"Peso"_s, t.peso, TipoCampo::Decimal);
            campo(u"Altura"_s, t.altura, TipoCampo::Decimal);
            campo(u"CodUnidade"_s, t.unidade, TipoCampo::Inteiro);
            campo(u"NumFaa"_s, t.numero, TipoCampo::Texto);
            campo(u"CodPessoa"_s, t.pessoa, TipoCampo::Inteiro);
        };
        // For each triagem the literal row is written first and the prepared one second. The
        // comparison further down depends on this alternation.
        HostQuery &q = dm().IBQuery1;
        q.close();
        q.clearSql();
        q.sql() << u"insert into triagens("_s << u"values("_s;
        bool adicionado = false;
        campos([&](const QString &nome, const QString &valor, TipoCampo tipo) {
            AdicionaCampoInsert(q, adicionado, nome, valor, tipo);
        });
        q.sql()[0] += u')';
        q.sql()[1] += u");"_s;
        q.execSql();

        // A new Insercao is made for each row, yet they share one statement through imp, which the
        // count after the loop checks.
        Insercao i(imp, dm().IBQuery1, u"insert into triagens("_s);
        campos([&](const QString &nome, const QString &valor, TipoCampo tipo) {
            i.campo(nome, valor, tipo);
        });
        i.executa();
    }
    // Three rows of one shape must leave the count at 1. It is checked here because the update
    // below has a different text.
    QCOMPARE(imp.consultas(), 1);

    // The household's address onto its people: an update whose where line has parameters.
    executa(u"insert into pessoas (codigo, nome) values (5, 'A')"_s);
    // Two households of the same form: 6 belongs to 5 and gets the literal update, 8 belongs to 7
    // and gets the prepared one.
    executa(u"insert into pessoas (codigo, nome, codtitular) values (6, 'B', 5)"_s);
    executa(u"insert into pessoas (codigo, nome) values (7, 'C')"_s);
    executa(u"insert into pessoas (codigo, nome, codtitular) values (8, 'D', 7)"_s);
    const auto endereco = [&](auto &&campo) {
        campo(u"CepResidencia"_s, u"01310100"_s, TipoCampo::Texto);
        campo(u"CodBairro"_s, u"3"_s, TipoCampo::Inteiro);
        campo(u"Endereco"_s, u"RUA DAS FLORES"_s, TipoCampo::Texto);
        campo(u"DtCadastro"_s, u"05/03/2024"_s, TipoCampo::Data);
    };
    {
        HostQuery &q = dm().IBQuery1;
        q.close();
        q.clearSql();
        q.sql() << u"update pessoas set "_s;
        bool adicionado = false;
        endereco([&](const QString &nome, const QString &valor, TipoCampo tipo) {
            AdicionaCampoUpdate(q, adicionado, nome, valor, tipo);
        });
        // The name stands twice in the line but is set once. With 5 it matches person 5 by codigo
        // and person 6 by codtitular.
        q.sql() << u"where codigo = :pcodigo or codtitular = :pcodigo"_s;
        q.paramByName(u"pcodigo"_s).setAsString(u"5"_s);
        q.execSql();
    }
    Atualizacao u(imp, dm().IBQuery1, u"pessoas"_s);
    endereco([&](const QString &nome, const QString &valor, TipoCampo tipo) {
        u.campo(nome, valor, tipo);
    });
    // The where parameter travels as a name and value pair, apart from the fields added above.
    u.executa(u"where codigo = :pcodigo or codtitular = :pcodigo"_s, {{u"pcodigo"_s, u"7"_s}});

    HostQuery &q = dm().IBQuery2;
    q.close();
    q.clearSql();
    q.sql() << u"select data, peso, altura, codunidade, numfaa, codpessoa from triagens"_s
            << u"order by lancamento"_s;
    q.open();
    q.fetchAll();
    // Three triagens written twice make 6 rows. A missing row would otherwise shift the pairs read
    // below.
    QCOMPARE(q.recordCount(), 2 * triagens.size());
    // Each turn takes two rows in lancamento order: for n = 0 the first is the literal row of the
    // first triagem and the second its prepared twin.
    for (int n = 0; n < triagens.size(); ++n) {
        const QStringList porLiteral = ValoresDaLinha(q);
        q.next();
        const QStringList preparada = ValoresDaLinha(q);
        q.next();
        QCOMPARE(preparada, porLiteral);
    }
    const QString colunas = u"cepresidencia, codbairro, endereco, dtcadastro"_s;
    QCOMPARE(linha(u"select %1 from pessoas where codigo = 7"_s.arg(colunas)),
             linha(u"select %1 from pessoas where codigo = 5"_s.arg(colunas)));
    // The dependents are compared as well, which shows that the codtitular half of the where line
    // took effect.
    QCOMPARE(linha(u"select %1 from pessoas where codigo = 8"_s.arg(colunas)),
             linha(u"select %1 from pessoas where codigo = 6"_s.arg(colunas)));
}

void TstPreparados::log_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("outras");
    QTest::addColumn<QDateTime>("agora");

    // A fixed moment instead of the clock, so that the two audit lines of a case can agree on
    // datahora.
    const QDateTime tarde(QDate(2024, 3, 5), QTime(14, 7, 41));
    QTest::newRow("comum") << u"maria"_s << u"12-MARIA DA SILVA"_s << tarde;
    QTest::newRow("apóstrofo e acento")
        << u"d'ávila"_s << u"3-JOÃO D'ÁVILA"_s << tarde.addDays(200);
    QTest::newRow("vazios") << QString() << QString() << tarde;
    QTest::newRow("máscara de data é nulo") << u"  /  /    "_s << u"  /  /    "_s << tarde;
    // Midnight checks that a time made of zeros is stored alike both ways.
    QTest::newRow("meia-noite") << u"maria"_s << u"1"_s
                                << QDateTime(QDate(2024, 12, 31), QTime(0, 0));
}

// The import's own audit lines never fail on a text longer than the host's column (where the
// builders' literal is refused): they are cut to it.
void TstPreparados::logCortado()
{
    Importacao imp(dm(), m_painel);
    // The user is 150 characters against the 100 expected below, and the other text is just one
    // over its 1000, which checks the exact point of the cut.
    GravaLog(imp, QString(150, u'u'), u"Pessoas"_s, u"I"_s, QString(1001, u'x'));
    HostQuery &q = dm().IBQuery2;
    q.close();
    q.clearSql();
    q.sql() << u"select char_length(usuario) as u, outrasinfo from logs"_s;
    q.open();
    // The host counts characters, not bytes, and the number is compared as text because
    // fieldByName is compared with strings here.
    QCOMPARE(q.fieldByName(u"u"_s), u"100"_s);
    QCOMPARE(q.fieldByName(u"outrasinfo"_s), QString(1000, u'x'));
    q.close();
}

void TstPreparados::log()
{
    QFETCH(QString, usuario);
    QFETCH(QString, outras);
    QFETCH(QDateTime, agora);

    Importacao imp(dm(), m_painel);
    // The first argument chooses the way: a query for the literal statement, the import for the
    // prepared one. All the others are identical.
    const QString porLiteral =
        falha([&] { GravaLog(dm().IBQuery1, usuario, u"Pessoas"_s, u"I"_s, outras, agora); });
    const QString preparada =
        falha([&] { GravaLog(imp, usuario, u"Pessoas"_s, u"I"_s, outras, agora); });
    QCOMPARE(preparada, porLiteral);

    HostQuery &q = dm().IBQuery2;
    q.close();
    q.clearSql();
    // The two null flags make a NULL on one side and an empty string on the other count as a
    // difference.
    q.sql() << u"select usuario, datahora, tabela, situacao, outrasinfo,"_s
            << u"  case when usuario is null then 1 else 0 end as usuarionulo,"_s
            << u"  case when outrasinfo is null then 1 else 0 end as outrasnulo"_s
            << u"from logs order by lancamento"_s;
    q.open();
    q.fetchAll();
    // Two rows if both were accepted, none if both were refused. The error texts are already known
    // to be equal at this point.
    QCOMPARE(q.recordCount(), porLiteral.isEmpty() ? 2 : 0);
    if (q.isEmpty())
        return;
    // Ordering by lancamento puts the literal line first and the prepared one second.
    const QStringList primeira = ValoresDaLinha(q);
    q.next();
    const QStringList segunda = ValoresDaLinha(q);
    QCOMPARE(segunda, primeira);
}

void TstPreparados::valorRecusado_data()
{
    // Chooses the builder under test: true adds the value to an insert, false to an update.
    QTest::addColumn<bool>("insere");
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::newRow("decimal que não é número")
        << true << TipoCampo::Decimal << u"1);drop table t;--"_s;
    // The form of the date is right but February has no day 31, so the refusal must come from
    // checking the calendar.
    QTest::newRow("data que não existe") << true << TipoCampo::Data << u"31/02/2024"_s;
    QTest::newRow("inteiro de atualização") << false << TipoCampo::Inteiro << u"1 or 1=1"_s;
}

// A value the builder refuses is refused with its message when the column is added, before
// anything runs.
void TstPreparados::valorRecusado()
{
    QFETCH(bool, insere);
    QFETCH(TipoCampo, tipo);
    QFETCH(QString, valor);

    Importacao imp(dm(), m_painel);
    HostQuery &q = dm().IBQuery1;
    q.close();
    q.clearSql();
    bool adicionado = false;
    QString porLiteral;
    QString preparada;
    if (insere) {
        q.sql() << u"insert into t("_s << u"values("_s;
        // Just the adding of the field is wrapped, and this test runs no statement, so the message
        // comes from the check on the value and not from the host. Column v is a varchar, so the
        // type code decides the refusal.
        porLiteral = falha([&] { AdicionaCampoInsert(q, adicionado, u"v"_s, valor, tipo); });
        // Built outside falha, so an error in the constructor would not pass for the refusal being
        // tested.
        Insercao i(imp, q, u"insert into t("_s);
        preparada = falha([&] { i.campo(u"v"_s, valor, tipo); });
    } else {
        q.sql() << u"update t set "_s;
        porLiteral = falha([&] { AdicionaCampoUpdate(q, adicionado, u"v"_s, valor, tipo); });
        Atualizacao u(imp, q, u"t"_s);
        preparada = falha([&] { u.campo(u"v"_s, valor, tipo); });
    }
    // Without this, a value accepted both ways would give two empty texts and pass the comparison.
    QVERIFY(!porLiteral.isEmpty());
    QCOMPARE(preparada, porLiteral);
}

// Runs on a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a .cpp.
QTEST_GUILESS_MAIN(TstPreparados)
#include "tst_preparados.moc"
