/*
 * Builds insert and update statements one column at a time, compares the SQL text and the declared
 * parameters, then runs the statement and reads the stored value back. The insert tests go through
 * the host database and SQLite by way of a mobile flag; updates and date literals run on the host.
 * An insert is kept as two lines, column list and values, which the builders extend in step and
 * the test closes before running. Rows share the same queries and tables, so init empties them
 * before each row and cleanup rolls back what is left open.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "fixtures/AmbienteTeste.h"
#include "sql/Construtores.h"
#include "sql/Literais.h"

#include <memory>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The parameter column of the tables: how the builder declared it, or none.
constexpr int SemParametro = -1;
// Plain integers, so that a table column can hold either a parameter type or SemParametro, which
// is not a value of the enumeration.
constexpr int Texto = static_cast<int>(TipoParametro::Texto);
constexpr int String = static_cast<int>(TipoParametro::String);
constexpr int Data = static_cast<int>(TipoParametro::Data);
constexpr int DataHora = static_cast<int>(TipoParametro::DataHora);
constexpr int Float = static_cast<int>(TipoParametro::Float);

enum Construtor
{
    InsertHost,
    InsertMobile,
    Update
};

// Runs the call and returns the text of the Erro it raises. When nothing is raised it returns a
// fixed text instead of an empty one, so the comparison that follows fails with a readable reason.
// Other exception types are not caught here.
template <typename F> QString mensagemDoErro(F &&f)
{
    try {
        f();
    } catch (const Erro &e) {
        return e.mensagem();
    }
    return u"(nenhum erro)"_s;
}

} // namespace

// The statement builders and the literal makers, every statement run on a real embedded
// host database and a real SQLite file.
class TstConstrutores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void insercaoDoExemplo_data();
    void insercaoDoExemplo();
    void insercaoDeUmCampo_data();
    void insercaoDeUmCampo();
    void insercaoDeVariasColunasGuardaParametros_data();
    void insercaoDeVariasColunasGuardaParametros();
    void insercaoComCodigoDesconhecidoFalhaAoExecutar_data();
    void insercaoComCodigoDesconhecidoFalhaAoExecutar();
    void atualizacaoDeUmCampo_data();
    void atualizacaoDeUmCampo();
    void atualizacaoIgnoraCodigosDesconhecidos();
    void valorInvalidoNomeiaCampoEValor_data();
    void valorInvalidoNomeiaCampoEValor();
    void parametroInvalidoFalhaAoExecutar_data();
    void parametroInvalidoFalhaAoExecutar();

    void dataSQL_data();
    void dataSQL();
    void dataSQLRecusaTextoQueNaoEData_data();
    void dataSQLRecusaTextoQueNaoEData();
    void dataOuNulo_data();
    void dataOuNulo();

private:
    ComandoSql &consulta(bool mobile);
    void adiciona(bool mobile, bool &adicionado, const QString &campo, const QString &valor,
                  TipoCampo tipo);
    void executa(bool mobile);
    // The column of the one row of t as text, "null" for NULL.
    QString gravado(bool mobile, const QString &campo);
    // A literal evaluated by the host database, cast to the given type; "null" for NULL.
    QString avaliaNoHost(const QString &literal, const QString &tipo);

    // Members are destroyed in reverse order, and that order matters: the query goes before the
    // connection it was created on, and the connection before the temporary folder that holds its
    // file. Keep it when adding members.
    std::unique_ptr<AmbienteTeste> m_amb;
    QTemporaryDir m_dir;
    MobileConnection m_mobile;
    std::unique_ptr<MobileQuery> m_fd;
};

void TstConstrutores::initTestCase()
{
    m_amb = std::make_unique<AmbienteTeste>();
    // The columns have real date, time and numeric types here, while the SQLite table below keeps
    // dates and times as text. That is why the same input can read back differently on the two
    // sides.
    m_amb->dm().IBDatabase.executeScript(
        u"create table t (id integer, a integer, n bigint, b varchar(60), c date,\n"
        "  d timestamp, h time, f numeric(9,2), g double precision);\n"_s);

    const QString arquivo = m_dir.filePath(u"movel.db"_s);
    QFile vazio(arquivo);
    QVERIFY(vazio.open(QIODevice::WriteOnly)); // SQLite takes an empty file as a new database
    vazio.close();
    m_mobile.setParam(u"Database"_s, arquivo);
    m_mobile.open();
    m_fd = std::make_unique<MobileQuery>(&m_mobile);
    m_fd->sql() << u"create table t (id integer, a integer, n integer, b text, c text,"_s
                << u"  d text, h text, f real, g real)"_s;
    m_fd->execSql();
}

// Qt Test calls this before each data row, not just once per test function. The host delete is
// committed, so the rollback in cleanup cannot bring old rows back.
void TstConstrutores::init()
{
    TDM &dm = m_amb->dm();
    dm.IBQuery1.clearSql();
    dm.IBQuery1.sql() << u"delete from t"_s;
    dm.IBQuery1.execSql();
    dm.IBTransaction.commit();
    m_fd->clearSql();
    m_fd->sql() << u"delete from t"_s;
    m_fd->execSql();
    // Clears the delete statements as well, because the tests append to the SQL lines and count on
    // starting from an empty list.
    dm.IBQuery1.clearSql();
    m_fd->clearSql();
}

// Also runs after a row that failed halfway, so an insert that was never committed does not reach
// the next one.
void TstConstrutores::cleanup()
{
    if (m_amb->dm().IBTransaction.inTransaction())
        m_amb->dm().IBTransaction.rollback();
}

// Returns the shared query itself, not a copy. adiciona and executa pick the same object for the
// same flag, so a test can mix calls to them with direct changes to the returned reference.
ComandoSql &TstConstrutores::consulta(bool mobile)
{
    if (mobile)
        return *m_fd;
    return m_amb->dm().IBQuery1;
}

void TstConstrutores::adiciona(bool mobile, bool &adicionado, const QString &campo,
                               const QString &valor, TipoCampo tipo)
{
    if (mobile)
        AdicionaCampoInsertMobile(*m_fd, adicionado, campo, valor, tipo);
    else
        AdicionaCampoInsert(m_amb->dm().IBQuery1, adicionado, campo, valor, tipo);
}

void TstConstrutores::executa(bool mobile)
{
    if (mobile)
        m_fd->execSql();
    else
        m_amb->dm().IBQuery1.execSql();
}

// Reads through a second query, so the statement under test in IBQuery1 or m_fd, with its
// parameters, stays untouched. The null test is a column of its own because the value is compared
// as text, where null and an empty string could not be told apart. With any number of rows other
// than one the result is the count, such as "0 linhas", which one of the tests relies on.
QString TstConstrutores::gravado(bool mobile, const QString &campo)
{
    const QString sql =
        u"select case when %1 is null then 1 else 0 end as nulo, %1 as v from t"_s.arg(campo);
    // A generic lambda, so the same steps serve both the host and the mobile query type.
    auto le = [&](auto &q) {
        q.clearSql();
        q.sql() << sql;
        q.open();
        q.fetchAll();
        if (q.recordCount() != 1)
            return u"%1 linhas"_s.arg(q.recordCount());
        return q.fieldByName(u"nulo"_s) == u"1" ? u"null"_s : q.fieldByName(u"v"_s);
    };
    if (mobile) {
        MobileQuery q(&m_mobile);
        return le(q);
    }
    return le(m_amb->dm().IBQuery2);
}

QString TstConstrutores::avaliaNoHost(const QString &literal, const QString &tipo)
{
    HostQuery &q = m_amb->dm().IBQuery2;
    q.clearSql();
    // The literal is placed twice, once for the null test and once for the cast. rdb$database is
    // used because it holds exactly one row, so the expression is evaluated once.
    q.sql() << u"select case when %1 is null then 1 else 0 end as nulo,"_s.arg(literal)
            << u"  cast(%1 as %2) as v from rdb$database"_s.arg(literal, tipo);
    q.open();
    return q.fieldByName(u"nulo"_s) == u"1" ? u"null"_s : q.fieldByName(u"v"_s);
}

void TstConstrutores::insercaoDoExemplo_data()
{
    QTest::addColumn<bool>("mobile");
    QTest::newRow("host") << false;
    QTest::newRow("movel") << true;
}

void TstConstrutores::insercaoDoExemplo()
{
    QFETCH(bool, mobile);
    ComandoSql &q = consulta(mobile);
    q.sql() << u"insert into T("_s << u"values("_s;
    bool adicionado = false;
    adiciona(mobile, adicionado, u"a"_s, u"5"_s, TipoCampo::Inteiro);
    adiciona(mobile, adicionado, u"b"_s, QString(), TipoCampo::Texto);
    adiciona(mobile, adicionado, u"c"_s, u"  /  /    "_s, TipoCampo::Data);
    // The builders leave both lines open, since they cannot know which column is the last. The
    // caller closes them once all columns are in.
    q.sql()[0] += u')';
    q.sql()[1] += u");"_s;

    QCOMPARE(q.sql(), (QStringList{u"insert into T(a,b,c)"_s, u"values(5,:pb,null);"_s}));
    // Empty text becomes a parameter holding an empty string, whereas the blank date mask is
    // written as a null literal and declares no parameter.
    const Parametro *pb = q.parametro(u"pb"_s);
    QVERIFY(pb);
    QVERIFY(!pb->nulo());
    QCOMPARE(pb->valor(), QString());

    executa(mobile);
    QCOMPARE(gravado(mobile, u"a"_s), u"5"_s);
    QCOMPARE(gravado(mobile, u"b"_s), QString()); // an empty string, not null
    QCOMPARE(gravado(mobile, u"c"_s), u"null"_s);
}

void TstConstrutores::insercaoDeUmCampo_data()
{
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QString>("valor");
    // "parte" is what the builder adds to the values line, "parametro" the type it declares or
    // SemParametro, and "esperado" the column as read back after the insert has run.
    QTest::addColumn<QString>("parte");
    QTest::addColumn<int>("parametro");
    QTest::addColumn<QString>("esperado");

    // Host insert.
    QTest::newRow("host i sem zeros a esquerda")
        << false << u"a"_s << TipoCampo::Inteiro << u"007"_s << u"7"_s << SemParametro << u"7"_s;
    QTest::newRow("host i vazio") << false << u"a"_s << TipoCampo::Inteiro << QString() << u"null"_s
                                  << SemParametro << u"null"_s;
    // On insert an integer that is not made of digits alone is not refused but written as 0, and a
    // minus sign is enough for that: "-5" is stored as 0. Blanks around the digits are dropped.
    QTest::newRow("host i nao numerico vira 0")
        << false << u"a"_s << TipoCampo::Inteiro << u"12a"_s << u"0"_s << SemParametro << u"0"_s;
    QTest::newRow("host i negativo vira 0")
        << false << u"a"_s << TipoCampo::Inteiro << u"-5"_s << u"0"_s << SemParametro << u"0"_s;
    QTest::newRow("host i entre brancos")
        << false << u"a"_s << TipoCampo::Inteiro << u" 42 "_s << u"42"_s << SemParametro << u"42"_s;
    QTest::newRow("host i 15 digitos")
        << false << u"n"_s << TipoCampo::Inteiro << u"999999999999999"_s << u"999999999999999"_s
        << SemParametro << u"999999999999999"_s;
    // The 18 digits must come through exactly. A conversion through double would not keep them, as
    // it is exact only up to 9007199254740992, which has 16 digits. The column is n because the
    // value does not fit the 32 bits of a.
    QTest::newRow("host i 18 digitos exatos")
        << false << u"n"_s << TipoCampo::Inteiro << u"000123456789012345678"_s
        << u"123456789012345678"_s << SemParametro << u"123456789012345678"_s;
    QTest::newRow("host s vazio fica texto vazio")
        << false << u"b"_s << TipoCampo::Texto << QString() << u":pb"_s << String << QString();
    QTest::newRow("host s apostrofo e dois-pontos")
        << false << u"b"_s << TipoCampo::Texto << u"d'Ávila :pb"_s << u":pb"_s << String
        << u"d'Ávila :pb"_s;
    // The host literal has the month first, so "25/12/2020" is written as '12/25/2020' and reads
    // back with the day first again. In "5/3/2021" the day is 5, and the literal '03/05/2021'
    // shows both the swap and the padding.
    QTest::newRow("host d literal mes primeiro")
        << false << u"c"_s << TipoCampo::Data << u"25/12/2020"_s << u"'12/25/2020'"_s
        << SemParametro << u"25/12/2020"_s;
    QTest::newRow("host d dia e mes curtos")
        << false << u"c"_s << TipoCampo::Data << u"5/3/2021"_s << u"'03/05/2021'"_s << SemParametro
        << u"05/03/2021"_s;
    QTest::newRow("host d com brancos") << false << u"c"_s << TipoCampo::Data << u" 05/03/2021 "_s
                                        << u"'03/05/2021'"_s << SemParametro << u"05/03/2021"_s;
    // The year keeps its leading zero and is not moved into a recent century.
    QTest::newRow("host d ano antigo") << false << u"c"_s << TipoCampo::Data << u"01/02/0900"_s
                                       << u"'02/01/0900'"_s << SemParametro << u"01/02/0900"_s;
    QTest::newRow("host d mascara vazia") << false << u"c"_s << TipoCampo::Data << u"  /  /    "_s
                                          << u"null"_s << SemParametro << u"null"_s;
    QTest::newRow("host d vazio") << false << u"c"_s << TipoCampo::Data << QString() << u"null"_s
                                  << SemParametro << u"null"_s;
    // Times travel as DataHora parameters with the text unchanged. The host adds the seconds when
    // storing, so "10:30" reads back as "10:30:00", while the SQLite rows further down keep
    // "10:30".
    QTest::newRow("host t hora") << false << u"h"_s << TipoCampo::Hora << u"10:30"_s << u":ph"_s
                                 << DataHora << u"10:30:00"_s;
    QTest::newRow("host t data e hora")
        << false << u"d"_s << TipoCampo::Hora << u"25/12/2020 10:30"_s << u":pd"_s << DataHora
        << u"25/12/2020 10:30:00"_s;
    QTest::newRow("host t mascara vazia") << false << u"h"_s << TipoCampo::Hora << u"  :  "_s
                                          << u"null"_s << SemParametro << u"null"_s;
    QTest::newRow("host t vazio") << false << u"h"_s << TipoCampo::Hora << QString() << u"null"_s
                                  << SemParametro << u"null"_s;
    QTest::newRow("host dt sempre parametro")
        << false << u"d"_s << TipoCampo::DataHora << u"25/12/2020 10:30:15"_s << u":pd"_s
        << DataHora << u"25/12/2020 10:30:15"_s;
    // Unlike the Hora type, where an empty value writes null into the SQL, an empty DataHora still
    // declares its parameter, and the null appears only in the stored column.
    QTest::newRow("host dt vazio ainda parametro")
        << false << u"d"_s << TipoCampo::DataHora << QString() << u":pd"_s << DataHora << u"null"_s;
    // The comma has to become a point in the SQL, where it would otherwise separate two values:
    // 65,5 would count as 65 and 5. The host query shows the number with a comma again when it is
    // read.
    QTest::newRow("host f virgula vira ponto") << false << u"f"_s << TipoCampo::Decimal << u"65,5"_s
                                               << u"65.5"_s << SemParametro << u"65,5"_s;
    QTest::newRow("host f negativo com ponto")
        << false << u"g"_s << TipoCampo::Decimal << u"-0.25"_s << u"-0.25"_s << SemParametro
        << u"-0,25"_s;
    QTest::newRow("host f vazio") << false << u"f"_s << TipoCampo::Decimal << QString() << u"null"_s
                                  << SemParametro << u"null"_s;

    // Mobile insert.
    QTest::newRow("movel i sem zeros a esquerda")
        << true << u"a"_s << TipoCampo::Inteiro << u"007"_s << u"7"_s << SemParametro << u"7"_s;
    QTest::newRow("movel i nao numerico vira 0")
        << true << u"a"_s << TipoCampo::Inteiro << u"12a"_s << u"0"_s << SemParametro << u"0"_s;
    QTest::newRow("movel s vazio fica texto vazio")
        << true << u"b"_s << TipoCampo::Texto << QString() << u":pb"_s << Texto << QString();
    // The mobile side stores the date as the text it was given, day first, through a parameter of
    // type Texto. There is no swap of day and month as in the host literal.
    QTest::newRow("movel d texto como veio") << true << u"c"_s << TipoCampo::Data << u"25/12/2020"_s
                                             << u":pc"_s << Texto << u"25/12/2020"_s;
    QTest::newRow("movel d mascara vazia") << true << u"c"_s << TipoCampo::Data << u"  /  /    "_s
                                           << u"null"_s << SemParametro << u"null"_s;
    QTest::newRow("movel t hora") << true << u"h"_s << TipoCampo::Hora << u"10:30"_s << u":ph"_s
                                  << DataHora << u"10:30"_s;
    QTest::newRow("movel t mascara vazia") << true << u"h"_s << TipoCampo::Hora << u"  :  "_s
                                           << u"null"_s << SemParametro << u"null"_s;
    QTest::newRow("movel dt sempre parametro")
        << true << u"d"_s << TipoCampo::DataHora << u"25/12/2020 10:30"_s << u":pd"_s << DataHora
        << u"25/12/2020 10:30"_s;
    QTest::newRow("movel f virgula vira ponto") << true << u"f"_s << TipoCampo::Decimal << u"65,5"_s
                                                << u"65.5"_s << SemParametro << u"65.5"_s;
}

void TstConstrutores::insercaoDeUmCampo()
{
    QFETCH(bool, mobile);
    QFETCH(QString, campo);
    QFETCH(TipoCampo, tipo);
    QFETCH(QString, valor);
    QFETCH(QString, parte);
    QFETCH(int, parametro);
    QFETCH(QString, esperado);

    ComandoSql &q = consulta(mobile);
    q.sql() << u"insert into t("_s << u"values("_s;
    bool adicionado = false;
    adiciona(mobile, adicionado, campo, valor, tipo);
    QVERIFY(adicionado);
    // The first column never brings a comma.
    QCOMPARE(q.sql(), (QStringList{u"insert into t("_s + campo, u"values("_s + parte}));

    // A parameter is named after its column with a "p" in front, so column b gives pb. When the
    // value was written straight into the SQL, the lookup must find nothing.
    const Parametro *p = q.parametro(u"p"_s + campo);
    if (parametro == SemParametro) {
        QVERIFY(!p);
    } else {
        QVERIFY(p);
        QCOMPARE(static_cast<int>(p->tipo()), parametro);
        // The parameter keeps the raw input; any conversion happens later, when the statement
        // runs.
        QCOMPARE(p->valor(), valor);
    }

    q.sql()[0] += u')';
    q.sql()[1] += u");"_s;
    executa(mobile);
    QCOMPARE(gravado(mobile, campo), esperado);
}

void TstConstrutores::insercaoDeVariasColunasGuardaParametros_data()
{
    // Uses the same two rows, host and mobile.
    insercaoDoExemplo_data();
}

void TstConstrutores::insercaoDeVariasColunasGuardaParametros()
{
    QFETCH(bool, mobile);
    ComandoSql &q = consulta(mobile);
    q.sql() << u"insert into t("_s << u"values("_s;
    bool adicionado = false;
    adiciona(mobile, adicionado, u"b"_s, u"um"_s, TipoCampo::Texto);
    adiciona(mobile, adicionado, u"h"_s, u"08:15"_s, TipoCampo::Hora);
    adiciona(mobile, adicionado, u"a"_s, u"3"_s, TipoCampo::Inteiro);
    adiciona(mobile, adicionado, u"d"_s, u"01/02/2021 09:05"_s, TipoCampo::DataHora);
    adiciona(mobile, adicionado, u"f"_s, u"1,5"_s, TipoCampo::Decimal);
    q.sql()[0] += u')';
    q.sql()[1] += u");"_s;
    // Commas come in front of every column but the first, in both lines alike. Literals and
    // parameters may be mixed, and a parameter declared early, such as pb, must still hold its
    // value after four more columns.
    QCOMPARE(q.sql(),
             (QStringList{u"insert into t(b,h,a,d,f)"_s, u"values(:pb,:ph,3,:pd,1.5);"_s}));
    executa(mobile);

    QCOMPARE(gravado(mobile, u"b"_s), u"um"_s);
    QCOMPARE(gravado(mobile, u"a"_s), u"3"_s);
    QCOMPARE(gravado(mobile, u"h"_s), mobile ? u"08:15"_s : u"08:15:00"_s);
    QCOMPARE(gravado(mobile, u"d"_s), mobile ? u"01/02/2021 09:05"_s : u"01/02/2021 09:05:00"_s);
    QCOMPARE(gravado(mobile, u"f"_s), mobile ? u"1.5"_s : u"1,5"_s);
}

void TstConstrutores::insercaoComCodigoDesconhecidoFalhaAoExecutar_data()
{
    QTest::addColumn<bool>("mobile");
    QTest::addColumn<TipoCampo>("tipo");
    // The one type inserts do not take.
    const QList<TipoCampo> codigos{TipoCampo::TextoOuNulo};
    for (const bool mobile : {false, true}) {
        for (const TipoCampo tipo : codigos) {
            QTest::addRow("%s '%s'", mobile ? "movel" : "host", qPrintable(CodigoTipoCampo(tipo)))
                << mobile << tipo;
        }
    }
}

void TstConstrutores::insercaoComCodigoDesconhecidoFalhaAoExecutar()
{
    QFETCH(bool, mobile);
    QFETCH(TipoCampo, tipo);
    ComandoSql &q = consulta(mobile);
    q.sql() << u"insert into t("_s << u"values("_s;
    bool adicionado = false;
    adiciona(mobile, adicionado, u"b"_s, u"valor"_s, tipo);
    // Nothing written, yet the column counts as added, so the next one brings a comma.
    QVERIFY(adicionado);
    QCOMPARE(q.sql(), (QStringList{u"insert into t("_s, u"values("_s}));
    QVERIFY(!q.parametro(u"pb"_s));

    // The column before this one left nothing in either line but had set the flag, so the comma
    // comes with nothing in front of it: "(,a)" and "(,5)". The database refuses that statement,
    // which means an unsupported type shows up as an error at execution and not as a column
    // silently left out.
    adiciona(mobile, adicionado, u"a"_s, u"5"_s, TipoCampo::Inteiro);
    q.sql()[0] += u')';
    q.sql()[1] += u");"_s;
    QCOMPARE(q.sql(), (QStringList{u"insert into t(,a)"_s, u"values(,5);"_s}));
    QVERIFY_THROWS_EXCEPTION(Erro, executa(mobile));
    QCOMPARE(gravado(mobile, u"a"_s), u"0 linhas"_s);
}

void TstConstrutores::atualizacaoDeUmCampo_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("linha");
    QTest::addColumn<int>("parametro");
    QTest::addColumn<QString>("esperado");

    // "linha" is the whole line the update builder adds. Integers are checked but then written as
    // typed, so "007" stays in the SQL and becomes 7 only in the database. The insert builder
    // would have written 7.
    QTest::newRow("i como veio") << u"a"_s << TipoCampo::Inteiro << u"007"_s << u"a=007"_s
                                 << SemParametro << u"7"_s;
    QTest::newRow("i vazio") << u"a"_s << TipoCampo::Inteiro << QString() << u"a=null"_s
                             << SemParametro << u"null"_s;
    // The update accepts a sign and a decimal point for this type, which the insert turns into 0.
    // Column g is a double, so the fraction can be seen after the update.
    QTest::newRow("i com sinal e ponto")
        << u"g"_s << TipoCampo::Inteiro << u"-3.5"_s << u"g=-3.5"_s << SemParametro << u"-3,5"_s;
    QTest::newRow("s") << u"b"_s << TipoCampo::Texto << u"d'Ávila"_s << u"b=:pb"_s << String
                       << u"d'Ávila"_s;
    QTest::newRow("s vazio fica texto vazio")
        << u"b"_s << TipoCampo::Texto << QString() << u"b=:pb"_s << String << QString();
    QTest::newRow("snull vazio") << u"b"_s << TipoCampo::TextoOuNulo << QString() << u"b=null"_s
                                 << SemParametro << u"null"_s;
    // This type is written as a quoted literal and not as a parameter, so the apostrophe has to be
    // doubled, and the colon inside the quotes must not be taken for the start of a parameter.
    QTest::newRow("snull apostrofo dobrado")
        << u"b"_s << TipoCampo::TextoOuNulo << u"d'Ávila: ok"_s << u"b='d''Ávila: ok'"_s
        << SemParametro << u"d'Ávila: ok"_s;
    QTest::newRow("d parametro de data")
        << u"c"_s << TipoCampo::Data << u"25/12/2020"_s << u"c=:pc"_s << Data << u"25/12/2020"_s;
    QTest::newRow("d mascara vazia")
        << u"c"_s << TipoCampo::Data << u"  /  /    "_s << u"c=null"_s << SemParametro << u"null"_s;
    QTest::newRow("d vazio") << u"c"_s << TipoCampo::Data << QString() << u"c=null"_s
                             << SemParametro << u"null"_s;
    // Here the decimal goes into a Float parameter with its comma kept, while the insert writes it
    // into the SQL with a point.
    QTest::newRow("f parametro com virgula")
        << u"f"_s << TipoCampo::Decimal << u"65,5"_s << u"f=:pf"_s << Float << u"65,5"_s;
    QTest::newRow("f vazio") << u"f"_s << TipoCampo::Decimal << QString() << u"f=null"_s
                             << SemParametro << u"null"_s;
}

void TstConstrutores::atualizacaoDeUmCampo()
{
    QFETCH(QString, campo);
    QFETCH(TipoCampo, tipo);
    QFETCH(QString, valor);
    QFETCH(QString, linha);
    QFETCH(int, parametro);
    QFETCH(QString, esperado);

    HostQuery &q = m_amb->dm().IBQuery1;
    // The columns under test start with a value, so reading "null" afterwards proves that the
    // update wrote it. With an empty row the null cases would pass even if nothing had been done.
    q.sql() << u"insert into t(id, a, b, c, f, g) values (1, 1, 'x', '2000-01-01', 1, 1)"_s;
    q.execSql();

    q.clearSql();
    q.sql() << u"update t set "_s;
    bool adicionado = false;
    AdicionaCampoUpdate(q, adicionado, campo, valor, tipo);
    QVERIFY(adicionado);
    QCOMPARE(q.sql(), (QStringList{u"update t set "_s, linha}));

    const Parametro *p = q.parametro(u"p"_s + campo);
    if (parametro == SemParametro) {
        QVERIFY(!p);
    } else {
        QVERIFY(p);
        QCOMPARE(static_cast<int>(p->tipo()), parametro);
        QCOMPARE(p->valor(), valor);
    }

    // The condition is appended as a line of its own after the columns. One affected row confirms
    // that it found the row inserted above.
    q.sql() << u"where id = 1"_s;
    q.execSql();
    QCOMPARE(q.rowsAffected(), 1);
    QCOMPARE(gravado(false, campo), esperado);
}

void TstConstrutores::atualizacaoIgnoraCodigosDesconhecidos()
{
    HostQuery &q = m_amb->dm().IBQuery1;
    q.sql() << u"insert into t(id, a, b, h) values (1, 1, 'x', '07:00')"_s;
    q.execSql();

    q.clearSql();
    q.sql() << u"update t set "_s;
    bool adicionado = false;
    // Types of the inserts only: no line, and the flag stays false.
    for (const TipoCampo tipo : {TipoCampo::Hora, TipoCampo::DataHora})
        AdicionaCampoUpdate(q, adicionado, u"h"_s, u"10:30"_s, tipo);
    // Because the flag is still false, the next column is written without a comma, giving "b=:pb"
    // and then ",a=5". This differs from the insert builders, where a type they do not take still
    // sets the flag.
    QVERIFY(!adicionado);
    AdicionaCampoUpdate(q, adicionado, u"b"_s, u"novo"_s, TipoCampo::Texto);
    QVERIFY(adicionado);
    AdicionaCampoUpdate(q, adicionado, u"a"_s, u"5"_s, TipoCampo::Inteiro);
    AdicionaCampoUpdate(q, adicionado, u"c"_s, u"25/12/2020"_s, TipoCampo::Data);
    QCOMPARE(q.sql(), (QStringList{u"update t set "_s, u"b=:pb"_s, u",a=5"_s, u",c=:pc"_s}));

    q.sql() << u"where id = 1"_s;
    q.execSql();
    QCOMPARE(gravado(false, u"b"_s), u"novo"_s);
    QCOMPARE(gravado(false, u"a"_s), u"5"_s);
    QCOMPARE(gravado(false, u"c"_s), u"25/12/2020"_s);
    // The time keeps its first value, since neither of the two calls for h wrote anything.
    QCOMPARE(gravado(false, u"h"_s), u"07:00:00"_s);
}

void TstConstrutores::valorInvalidoNomeiaCampoEValor_data()
{
    QTest::addColumn<int>("construtor");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QString>("valor");

    QTest::newRow("insert d data inexistente")
        << int(InsertHost) << u"c"_s << TipoCampo::Data << u"31/02/2020"_s;
    QTest::newRow("insert d ano primeiro")
        << int(InsertHost) << u"c"_s << TipoCampo::Data << u"2020-12-25"_s;
    QTest::newRow("insert d com hora")
        << int(InsertHost) << u"c"_s << TipoCampo::Data << u"25/12/2020 10:00"_s;
    QTest::newRow("insert f duas virgulas")
        << int(InsertHost) << u"f"_s << TipoCampo::Decimal << u"65,5,1"_s;
    QTest::newRow("insert f expoente")
        << int(InsertHost) << u"f"_s << TipoCampo::Decimal << u"1e5"_s;
    // Decimals on insert become part of the SQL text, so anything but a plain number must be
    // stopped: this text would close the list of values and begin a second statement.
    QTest::newRow("insert f comando")
        << int(InsertHost) << u"f"_s << TipoCampo::Decimal << u"1); delete from t; --"_s;
    // Digits are required after the separator, so "5," is refused although "5" alone would do.
    QTest::newRow("insert f so virgula")
        << int(InsertHost) << u"f"_s << TipoCampo::Decimal << u"5,"_s;
    QTest::newRow("movel f texto") << int(InsertMobile) << u"f"_s << TipoCampo::Decimal << u"abc"_s;
    // A pattern that ends in "$" also matches just before a final line break, so this row makes
    // sure the whole text is tested and not only the part before it.
    QTest::newRow("movel f quebra de linha")
        << int(InsertMobile) << u"f"_s << TipoCampo::Decimal << u"5\n"_s;
    QTest::newRow("update i nao numerico")
        << int(Update) << u"a"_s << TipoCampo::Inteiro << u"12a"_s;
    QTest::newRow("update i comando")
        << int(Update) << u"a"_s << TipoCampo::Inteiro << u"1 or 1=1"_s;
    QTest::newRow("update i quebra de linha")
        << int(Update) << u"a"_s << TipoCampo::Inteiro << u"5\n"_s;
    QTest::newRow("update i ponto sem casas")
        << int(Update) << u"a"_s << TipoCampo::Inteiro << u"5."_s;
    // A comma is refused for this type, though a point followed by digits is accepted. The text
    // goes into the update as typed, where a comma would separate two assignments.
    QTest::newRow("update i virgula") << int(Update) << u"a"_s << TipoCampo::Inteiro << u"5,5"_s;
}

void TstConstrutores::valorInvalidoNomeiaCampoEValor()
{
    QFETCH(int, construtor);
    QFETCH(QString, campo);
    QFETCH(TipoCampo, tipo);
    QFETCH(QString, valor);

    // False for the update as well, which makes q the same IBQuery1 that is handed to the update
    // builder below.
    const bool mobile = construtor == InsertMobile;
    ComandoSql &q = consulta(mobile);
    if (construtor == Update)
        q.sql() << u"update t set "_s;
    else
        q.sql() << u"insert into t("_s << u"values("_s;
    // A copy of the lines, taken so that a builder which writes first and checks afterwards is
    // caught by the comparison at the end.
    const QStringList antes = q.sql();

    bool adicionado = false;
    const QString mensagem = mensagemDoErro([&] {
        if (construtor == Update)
            AdicionaCampoUpdate(m_amb->dm().IBQuery1, adicionado, campo, valor, tipo);
        else
            adiciona(mobile, adicionado, campo, valor, tipo);
    });
    // The field and the value are filled in with a single call, so a percent sign in the value
    // would not be mistaken for another placeholder.
    QCOMPARE(mensagem, u"Valor inválido para o campo %1: \"%2\""_s.arg(campo, valor));
    // Checked before anything is written: the statement and the flag are as they were.
    QCOMPARE(q.sql(), antes);
    QVERIFY(!adicionado);
}

void TstConstrutores::parametroInvalidoFalhaAoExecutar_data()
{
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<TipoCampo>("tipo");
    QTest::addColumn<QString>("valor");

    // These types go through parameters, so the builder accepts the text and the error comes from
    // execSql. The same date given to the host insert, which writes a literal, is refused by the
    // builder itself.
    QTest::newRow("update d data inexistente")
        << true << u"c"_s << TipoCampo::Data << u"31/02/2020"_s;
    QTest::newRow("update f texto") << true << u"f"_s << TipoCampo::Decimal << u"abc"_s;
    QTest::newRow("insert t hora inexistente") << false << u"h"_s << TipoCampo::Hora << u"25:99"_s;
    QTest::newRow("insert dt texto") << false << u"d"_s << TipoCampo::DataHora << u"ontem"_s;
}

void TstConstrutores::parametroInvalidoFalhaAoExecutar()
{
    QFETCH(bool, update);
    QFETCH(QString, campo);
    QFETCH(TipoCampo, tipo);
    QFETCH(QString, valor);

    HostQuery &q = m_amb->dm().IBQuery1;
    bool adicionado = false;
    if (update) {
        q.sql() << u"update t set "_s;
        AdicionaCampoUpdate(q, adicionado, campo, valor, tipo);
        // The table is empty at this point and the condition matches no row, so the error can come
        // only from converting the parameter, not from storing it.
        q.sql() << u"where id = 1"_s;
    } else {
        q.sql() << u"insert into t("_s << u"values("_s;
        AdicionaCampoInsert(q, adicionado, campo, valor, tipo);
        q.sql()[0] += u')';
        q.sql()[1] += u");"_s;
    }
    // Parameters are converted when the statement runs; the error names them.
    const QString mensagem = mensagemDoErro([&] { q.execSql(); });
    // The message is checked for its two useful parts, the parameter name and the rejected value;
    // the rest of its wording is left free.
    QVERIFY2(mensagem.contains(u"p"_s + campo) && mensagem.contains(valor), qPrintable(mensagem));
}

void TstConstrutores::dataSQL_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("literal");
    // "lido" is the literal as the host understands it once cast to a timestamp. This catches a
    // swapped day and month, which looks perfectly valid as text: 04/03 and 03/04 are both real
    // dates.
    QTest::addColumn<QString>("lido");

    QTest::newRow("data") << u"04/03/2021"_s << u"'03/04/2021'"_s << u"04/03/2021"_s;
    QTest::newRow("ano primeiro") << u"2021-03-04"_s << u"'03/04/2021'"_s << u"04/03/2021"_s;
    // With the year first only the date is kept and 10:15:59 is lost. With the day first, as in
    // the next row, the hour and minute stay and only the seconds are dropped.
    QTest::newRow("ano primeiro perde a hora")
        << u"2021-03-04 10:15:59"_s << u"'03/04/2021'"_s << u"04/03/2021"_s;
    QTest::newRow("segundos caem")
        << u"04/03/2021 10:15:59"_s << u"'03/04/2021 10:15'"_s << u"04/03/2021 10:15:00"_s;
    QTest::newRow("hora da tarde")
        << u"31/12/2020 23:59"_s << u"'12/31/2020 23:59'"_s << u"31/12/2020 23:59:00"_s;
    QTest::newRow("meia-noite por extenso")
        << u"04/03/2021 00:00:00"_s << u"'03/04/2021 00:00'"_s << u"04/03/2021"_s;
    // "4/3/2021" is shorter than the full dd/mm/yyyy form and gets an explicit 00:00 in its
    // literal. A timestamp at midnight reads back without a time, so it cannot be told apart from
    // a plain date.
    QTest::newRow("data curta lida com hora")
        << u"4/3/2021"_s << u"'03/04/2021 00:00'"_s << u"04/03/2021"_s;
    QTest::newRow("vazio") << QString() << u"null"_s << u"null"_s;
    // Text made up only of separators and blanks counts as no date and gives null without quotes.
    QTest::newRow("so barras") << u"//"_s << u"null"_s << u"null"_s;
    QTest::newRow("mascara") << u"  /  /    "_s << u"null"_s << u"null"_s;
    QTest::newRow("mascara e hora") << u"  /  /       :  "_s << u"null"_s << u"null"_s;
}

void TstConstrutores::dataSQL()
{
    QFETCH(QString, texto);
    QFETCH(QString, literal);
    QFETCH(QString, lido);
    QCOMPARE(DataSQL(texto), literal);
    QCOMPARE(avaliaNoHost(literal, u"timestamp"_s), lido);
}

void TstConstrutores::dataSQLRecusaTextoQueNaoEData_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("dia inexistente") << u"31/02/2020"_s;
    QTest::newRow("hora inexistente") << u"04/03/2021 25:00"_s;
    QTest::newRow("texto") << u"amanhã"_s;
    QTest::newRow("ano primeiro invalido") << u"2021-13-04"_s;
    // The text starts with a valid date, so this row shows that what follows the date is checked
    // too and cannot end the quoted literal early.
    QTest::newRow("apostrofo") << u"04/03/2021' or '1'='1"_s;
}

void TstConstrutores::dataSQLRecusaTextoQueNaoEData()
{
    QFETCH(QString, texto);
    const QString mensagem = mensagemDoErro([&] { DataSQL(texto); });
    // The rejected text has to appear in quotes exactly as it was given.
    QVERIFY2(mensagem.contains(u'"' + texto + u'"'), qPrintable(mensagem));
}

void TstConstrutores::dataOuNulo_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("lido");

    QTest::newRow("texto") << u"Pessoas"_s << u"'Pessoas'"_s << u"Pessoas"_s;
    // Each apostrophe is doubled and the whole is then put in quotes: the two before x become
    // four, and the one after it becomes two followed by the closing quote. Reading the literal
    // back on the host must give the original text.
    QTest::newRow("apostrofos dobrados")
        << u"d'Ávila ''x'"_s << u"'d''Ávila ''''x'''"_s << u"d'Ávila ''x'"_s;
    QTest::newRow("dois-pontos") << u"a :pnome"_s << u"'a :pnome'"_s << u"a :pnome"_s;
    // Empty text gives an empty literal here, while DataSQL gives null for it.
    QTest::newRow("vazio e texto vazio") << QString() << u"''"_s << QString();
    QTest::newRow("mascara") << u"  /  /    "_s << u"null"_s << u"null"_s;
    // Only the exact mask of ten characters, two blanks, a slash, two blanks, a slash and four
    // blanks, stands for null. One more blank makes it ordinary text, which is quoted and keeps
    // its trailing blanks.
    QTest::newRow("mascara com mais") << u"  /  /     "_s << u"'  /  /     '"_s << u"  /  /     "_s;
}

void TstConstrutores::dataOuNulo()
{
    QFETCH(QString, texto);
    QFETCH(QString, literal);
    QFETCH(QString, lido);
    QCOMPARE(DataOuNulo(texto), literal);
    // The cast to varchar(60) keeps the length of the text, so the trailing blanks of the last row
    // can be compared.
    QCOMPARE(avaliaNoHost(literal, u"varchar(60)"_s), lido);
}

QTEST_GUILESS_MAIN(TstConstrutores)
#include "tst_construtores.moc"
