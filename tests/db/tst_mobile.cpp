/*
 * Exercises the connection, query and transaction classes for SQLite against real files in a
 * temporary directory. Before each data row init() makes a new file with an empty table t through
 * Arquivo, a plain sqlite3 handle that does not pass through the classes under test. A test then
 * points a MobileConnection at the file with the "Database" parameter, opens it and runs
 * MobileQuery objects on it. Results are checked as text through the query, or as counts through
 * Arquivo, which as a separate connection sees only committed work.
 */
#include "base/Erro.h"
#include "db/MobileConnection.h"
#include "db/MobileQuery.h"

#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A raw handle beside the layer: it makes the files (the layer never creates one) and
// looks at them the way another program would.
class Arquivo
{
public:
    // SQLite takes the file name as UTF-8, hence toUtf8(). The create flag is what lets init()
    // start from a file that does not exist.
    explicit Arquivo(const QString &caminho)
    {
        sqlite3_open_v2(caminho.toUtf8().constData(), &m_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    // Requires that no statement is left on the handle, since sqlite3_close() refuses to close
    // while one is; conta() finalizes its own.
    ~Arquivo() { sqlite3_close(m_db); }
    // A copy would close the same handle a second time.
    Arquivo(const Arquivo &) = delete;
    Arquivo &operator=(const Arquivo &) = delete;

    // Runs one or more statements. QFAIL marks the running test as failed but returns only from
    // this method, so the calling test carries on after it.
    void executa(const char *sql)
    {
        char *erro = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
            // The message belongs to SQLite's allocator, so it is copied into a QString before
            // being freed, and freed before QFAIL returns.
            const QString msg = QString::fromUtf8(erro);
            sqlite3_free(erro);
            QFAIL(qPrintable(msg));
        }
    }

    // Gives the first column of the first row as a number, or -1 when there is no row to read, a
    // value no count can equal.
    int conta(const char *sql)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr);
        const int n = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        // Finalizing at once ends the read, so this handle keeps no lock on the file while the
        // tested connection goes on writing.
        sqlite3_finalize(stmt);
        return n;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Collects one column over the whole result. It rewinds first, so it can be called repeatedly on
// the same open query, and it leaves the query at eof() with the last row current. NULL and empty
// text both come out as empty strings.
QStringList coluna(MobileQuery &q, const QString &nome)
{
    QStringList valores;
    for (q.first(); !q.eof(); q.next())
        valores << q.fieldByName(nome);
    return valores;
}

} // namespace

class TstMobile : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void abreSoArquivoExistente_data();
    void abreSoArquivoExistente();
    void comandoInvalidoTrazMensagem_data();
    void comandoInvalidoTrazMensagem();
    void parametrosPorNome();
    void valoresLidosComoTexto_data();
    void valoresLidosComoTexto();
    void navegacao();
    void comandoPreparadoReutilizado();
    void roteiroDeVariosComandos();
    void listaAbertaNaoPrendeOArquivo();
    void transacao();
    void fechaComConsultasAbertasEReabre();
    void textoIntactoPorParametro();

private:
    QString caminho(const QString &nome) const { return m_dir.filePath(nome); }

    // One directory for the whole run, deleted with its contents when the test object is
    // destroyed.
    QTemporaryDir m_dir;
    // Path of the current test's database, set again by init() before each data row.
    QString m_banco;
};

void TstMobile::init()
{
    QVERIFY(m_dir.isValid());
    // The file is named after the running test function, for example transacao.db, so different
    // tests do not share one.
    m_banco =
        caminho(QStringLiteral("%1.db").arg(QString::fromLatin1(QTest::currentTestFunction())));
    // The data rows of one function produce the same name, so the file left by the previous row
    // has to go before the table can be created again.
    QFile::remove(m_banco);
    // The temporary handle is closed at the end of this statement, so the test starts with no
    // other connection to the file.
    Arquivo(m_banco).executa("create table t (a text, b text, c text, n integer, r real)");
}

void TstMobile::abreSoArquivoExistente_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("arquivo");
    // The expected start of the error. One that ends in ": " also requires the path to close the
    // message.
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("ausente") << u"SQLite"_s << u"nao_existe.db"_s
                             << u"Banco de dados móvel não encontrado: "_s;
    QTest::newRow("caminho vazio")
        << u"SQLite"_s << QString() << u"Banco de dados móvel não informado"_s;
    // The path "." resolves to the temporary directory: it exists but is not a file, and is
    // reported as not found.
    QTest::newRow("pasta") << u"SQLite"_s << u"."_s << u"Banco de dados móvel não encontrado: "_s;
    // The file exists in this row, so only the driver name can be the reason for the refusal.
    QTest::newRow("outro driver") << u"IB"_s << u"banco"_s
                                  << u"Driver do banco de dados móvel não suportado"_s;
}

void TstMobile::abreSoArquivoExistente()
{
    QFETCH(QString, driver);
    QFETCH(QString, arquivo);
    QFETCH(QString, mensagem);

    // "banco" stands for the database made by init() and an empty text stays empty; other names
    // are taken inside the temporary directory.
    const QString alvo = arquivo.isEmpty()     ? QString()
                         : arquivo == u"banco" ? m_banco
                                               : caminho(arquivo);
    MobileConnection conexao;
    conexao.setParam(QStringLiteral("driverid"), driver);
    conexao.setParam(QStringLiteral("Database"), alvo);
    try {
        conexao.open();
        QFAIL("abriu");
    } catch (const Erro &e) {
        // QFAIL leaves the function when open() succeeds, so this point is reached only through
        // the Erro thrown by open().
        QVERIFY2(e.mensagem().startsWith(mensagem), qPrintable(e.mensagem()));
        if (mensagem.endsWith(u": "))
            QVERIFY(e.mensagem().endsWith(alvo));
    }
    QVERIFY(!conexao.connected());
    // SQLite can create a missing file on opening. A refused open must leave none behind, or a
    // mistyped path would turn into an empty database.
    if (arquivo == u"nao_existe.db")
        QVERIFY(!QFile::exists(alvo));
}

void TstMobile::comandoInvalidoTrazMensagem_data()
{
    // Chooses the call under test: open() when true, execSql() when false.
    QTest::addColumn<bool>("abre");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("mensagem");

    // The expected text stops where the command has a blank and a line break; it is compared with
    // contains(), so the rest of the command is left open.
    QTest::newRow("coluna") << true << u"select p.nada \nfrom t p "_s
                            << u"no such column: p.nada\nComando: select p.nada"_s;
    QTest::newRow("tabela") << false << u"alter table falta add [x] text;"_s
                            << u"no such table: falta\nComando: alter table falta add [x] text;"_s;
    // An insert is valid SQL but returns no rows, so open() has to refuse it, and the count in the
    // test shows that it inserted nothing.
    QTest::newRow("insert aberto")
        << true << u"insert into t (a) values ('x')"_s << u"O comando não devolve registros"_s;
    // A text that holds just a comment counts as an empty command.
    QTest::newRow("vazio") << false << u"  -- nada"_s << u"Comando SQL vazio."_s;
    QTest::newRow("script com parâmetro")
        << false << u"insert into t (a) values (:p); insert into t (a) values (:p)"_s
        << u"Comando com mais de uma instrução não aceita parâmetros"_s;
    // The file may grow no more, as on a full disk: said so, not taken for a bad file.
    QTest::newRow("sem espaço") << false
                                << u"pragma max_page_count = 1; insert into t (a) values "
                                   u"(randomblob(100000))"_s
                                << u"disco cheio: não há espaço livre em "_s;
}

// Each row ends in an error, and the table must still be empty afterwards. In the row about space,
// SQLite does not lower the page limit below the file's present size, so the limit becomes that
// size and the 100000 bytes have nowhere to go.
void TstMobile::comandoInvalidoTrazMensagem()
{
    QFETCH(bool, abre);
    QFETCH(QString, sql);
    QFETCH(QString, mensagem);

    MobileConnection conexao;
    MobileQuery q(&conexao);
    // The statement is valid on its own, so the failure can come only from the connection not
    // being open yet. The same query is used after the connection opens.
    q.sql() << QStringLiteral("select 1");
    QVERIFY_THROWS_EXCEPTION(Erro, q.open()); // not connected
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();

    // Assigning the list replaces the whole text, where << would add a line to the previous one.
    q.sql() = QStringList{sql};
    try {
        abre ? q.open() : q.execSql();
        QFAIL("executou");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(mensagem), qPrintable(e.mensagem()));
    }
    QVERIFY(!q.active());
    // Counted through another handle, so it covers what reached the file, not what the query
    // reports.
    QCOMPARE(Arquivo(m_banco).conta("select count(*) from t"), 0);

    // The query is still good for the next statement.
    q.sql() = QStringList{QStringLiteral("select count(*) as n from t")};
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("N")), u"0"_s);
}

void TstMobile::parametrosPorNome()
{
    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();
    MobileQuery q(&conexao);
    // :pValor and :PVALOR are one parameter, while ':nao' inside quotes and :comentario inside a
    // comment are none. The lines must be joined by a line break: on a single line the comment
    // would swallow the closing :pN).
    q.sql() << QStringLiteral("insert into t (a, b, c, n)")
            << QStringLiteral("values (:pValor, ':nao' || :PVALOR, :outro, -- :comentario")
            << QStringLiteral(":pN)");
    q.paramByName(QStringLiteral("pvalor")).setAsText(QStringLiteral("x"));
    q.paramByName(QStringLiteral("PN")).setAsString(QStringLiteral("7"));
    // outro has not been set yet, so the first row gets NULL in c.
    q.execSql();
    QCOMPARE(q.rowsAffected(), 1);

    // A cleared parameter binds NULL again; the others keep their values.
    q.paramByName(QStringLiteral("Outro")).setAsText(QStringLiteral("y"));
    q.paramByName(QStringLiteral("pn")).clear();
    // The second row has y in c and NULL in n, and still x in a, as pvalor was not set again.
    q.execSql();

    MobileQuery s(&conexao);
    // NULL and empty text read the same, so "c is null" is selected as a column of its own: 1 for
    // the first row, 0 for the second.
    s.sql() << QStringLiteral("select a, b, c, n, c is null as cnulo from t")
            << QStringLiteral("where a = :PVALOR and b = ':nao' || :pvalor order by rowid");
    s.paramByName(QStringLiteral("pValor")).setAsText(QStringLiteral("x"));
    s.open();
    s.fetchAll();
    QCOMPARE(s.recordCount(), 2);
    // Reads the first row, since fetchAll() does not move the position. Its value joins the
    // literal :nao with x.
    QCOMPARE(s.fieldByName(QStringLiteral("B")), u":naox"_s);
    QCOMPARE(coluna(s, QStringLiteral("c")), (QStringList{QString(), u"y"_s}));
    QCOMPARE(coluna(s, QStringLiteral("cnulo")), (QStringList{u"1"_s, u"0"_s}));
    QCOMPARE(coluna(s, QStringLiteral("n")), (QStringList{u"7"_s, QString()}));

    // Names beyond ASCII match in any case too, parameters and columns alike; of columns of
    // one name the first wins, with or without such names among them.
    MobileQuery acento(&conexao);
    acento.sql() << QStringLiteral("select :pAção as Situação, 'b' as situação, 'c' as N, "
                                   "'d' as n");
    // Matching PAÇÃO with pAção needs case folding that knows Ç and Ã, not just the letters A to
    // Z.
    acento.paramByName(QStringLiteral("PAÇÃO")).setAsText(QStringLiteral("ok"));
    acento.open();
    QCOMPARE(acento.fieldByName(QStringLiteral("SITUAÇÃO")), u"ok"_s);
    QCOMPARE(acento.fieldByName(QStringLiteral("n")), u"c"_s);
    // The same rule with plain ASCII names only: Codigo comes before CODIGO, so "a" is the value
    // read.
    MobileQuery ascii(&conexao);
    ascii.sql() << QStringLiteral("select 'a' as Codigo, 'b' as CODIGO, 'c' as nome");
    ascii.open();
    QCOMPARE(ascii.fieldByName(QStringLiteral("codigo")), u"a"_s);
    QCOMPARE(ascii.fieldByName(QStringLiteral("NOME")), u"c"_s);
    // A name has to match in full; "nom" is merely the beginning of nome.
    QVERIFY_THROWS_EXCEPTION(Erro, ascii.fieldByName(QStringLiteral("nom")));
}

void TstMobile::valoresLidosComoTexto_data()
{
    QTest::addColumn<QString>("expressao");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("null") << u"null"_s << QString();
    QTest::newRow("inteiro") << u"-42"_s << u"-42"_s;
    // One more than 2^53, so reading it through a double would lose the last digit.
    QTest::newRow("inteiro grande") << u"9007199254740993"_s << u"9007199254740993"_s;
    QTest::newRow("real") << u"1.5"_s << u"1.5"_s;
    // A real keeps its decimal part even when it is zero, so 2.0 does not read as the integer 2.
    QTest::newRow("real inteiro") << u"2.0"_s << u"2.0"_s;
    // The read gives the short form, not the longer digits of the nearest binary fraction.
    QTest::newRow("real dízima") << u"0.1"_s << u"0.1"_s;
    QTest::newRow("texto") << u"'São Luís'"_s << u"São Luís"_s;
    // Same expectation as the null row: once read as text, the two cannot be told apart.
    QTest::newRow("texto vazio") << u"''"_s << QString();
}

void TstMobile::valoresLidosComoTexto()
{
    QFETCH(QString, expressao);
    QFETCH(QString, esperado);

    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();
    MobileQuery q(&conexao);
    // The expression becomes part of the SQL, so SQLite gives the value its type; a value set with
    // setAsText() would not test integers and reals.
    q.sql() << QStringLiteral("select %1 as valor").arg(expressao);
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("VALOR")), esperado);
}

void TstMobile::navegacao()
{
    Arquivo(m_banco).executa("insert into t (a) values ('1'), ('2'), ('3')");
    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();
    MobileQuery q(&conexao);
    // Both sides of the comparison are text, so '0' lets all three rows through and '9', used
    // later, none.
    q.sql() << QStringLiteral("select a from t where a > :p order by a");
    q.paramByName(QStringLiteral("p")).setAsText(QStringLiteral("0"));
    q.open();
    QVERIFY(q.active());
    QCOMPARE(q.recordCount(), 1); // only the first row fetched so far
    QCOMPARE(q.recNo(), 1);
    q.next();
    // Rows are read from the file as the cursor needs them, so the count grows by one with this
    // step.
    QCOMPARE(q.recordCount(), 2);
    QCOMPARE(q.fieldByName(QStringLiteral("a")), u"2"_s);
    q.fetchAll();
    QCOMPARE(q.recordCount(), 3);
    QCOMPARE(q.recNo(), 2); // fetching all does not move
    q.next();
    // Standing on the last row is not yet the end; eof() becomes true only with the next() that
    // finds no further row.
    QVERIFY(!q.eof());
    q.next();
    QVERIFY(q.eof());
    QCOMPARE(q.recNo(), 3);
    QCOMPARE(q.fieldByName(QStringLiteral("a")), u"3"_s); // the last row stays current
    // Going back also leaves eof(), and the rows are still held after the end was reached.
    q.first();
    QCOMPARE(q.recNo(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("a")), u"1"_s);
    QCOMPARE(q.fieldNames(), QStringList{u"a"_s});

    // The query is opened again without a close(), and the new parameter value takes effect.
    q.paramByName(QStringLiteral("p")).setAsText(QStringLiteral("9"));
    q.open();
    QVERIFY(q.isEmpty());
    QVERIFY(q.eof());
    QCOMPARE(q.recNo(), 0);
    QCOMPARE(q.recordCount(), 0);
    // The column is known even without a row, so it reads as empty, whereas an unknown name is an
    // error in the same state.
    QCOMPARE(q.fieldByName(QStringLiteral("A")), QString());
    try {
        q.fieldByName(QStringLiteral("nada"));
        QFAIL("campo desconhecido aceito");
    } catch (const Erro &e) {
        QCOMPARE(e.mensagem(), u"Campo não encontrado: nada"_s);
    }

    // Closing discards the result: the count returns to zero and eof() is true.
    q.close();
    QVERIFY(!q.active());
    QVERIFY(q.eof());
    QCOMPARE(q.recordCount(), 0);
}

void TstMobile::comandoPreparadoReutilizado()
{
    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();
    // The query is not told about this transaction. In SQLite a transaction belongs to the
    // connection, so the statements that q runs on the same connection fall inside it.
    MobileTransaction tr(&conexao);
    tr.startTransaction(); // one write to the disk, not one per row
    MobileQuery q(&conexao);
    // The text stays the same for all 500 rows and only the two values change.
    q.sql() << QStringLiteral("insert into t (a, n)") << QStringLiteral("values (:pa, :pn)");
    for (int i = 1; i <= 500; ++i) {
        q.paramByName(QStringLiteral("pa")).setAsText(QStringLiteral("linha %1").arg(i));
        q.paramByName(QStringLiteral("pn")).setAsText(QString::number(i));
        q.execSql();
    }
    tr.commit();

    MobileQuery s(&conexao);
    s.sql() << QStringLiteral("select count(*) as q, sum(n) as soma,")
            << QStringLiteral("sum(a = 'linha ' || n) as iguais from t");
    s.open();
    QCOMPARE(s.fieldByName(QStringLiteral("q")), u"500"_s);
    // 500 * 501 / 2 = 125250.
    QCOMPARE(s.fieldByName(QStringLiteral("soma")), u"125250"_s);
    QCOMPARE(s.fieldByName(QStringLiteral("iguais")), u"500"_s);

    // A changed text is prepared anew, and "select *" sees a column added meanwhile.
    s.sql() = QStringList{QStringLiteral("select * from t where n = :pn")};
    s.paramByName(QStringLiteral("pn")).setAsText(QStringLiteral("3"));
    s.open();
    // The five columns created by init(): a, b, c, n and r.
    QCOMPARE(s.fieldNames().size(), 5);
    q.sql() = QStringList{QStringLiteral("alter table t add [extra] text;")};
    q.execSql();
    // A change to the table touches no rows, and the count of the last insert must not show
    // through here.
    QCOMPARE(q.rowsAffected(), 0);
    // The text of s has not changed, so the sixth column can appear only if the statement follows
    // the new table layout.
    s.open();
    QCOMPARE(s.fieldNames().size(), 6);
    QCOMPARE(s.fieldByName(QStringLiteral("a")), u"linha 3"_s);

    q.sql() = QStringList{QStringLiteral("update t set extra = 'x' where n <= :pn")};
    q.paramByName(QStringLiteral("pn")).setAsText(QStringLiteral("10"));
    q.execSql();
    // The rows numbered 1 to 10.
    QCOMPARE(q.rowsAffected(), 10);
}

void TstMobile::roteiroDeVariosComandos()
{
    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();
    MobileQuery q(&conexao);
    // The statements are separated by semicolons, but the one inside 'a;b' is data, and the colon
    // in the trailing comment introduces no parameter.
    q.sql() << QStringLiteral("CREATE TABLE [Cep](") << QStringLiteral("[CodCep] TEXT(8),")
            << QStringLiteral("[Descricao] TEXT(70));")
            << QStringLiteral("insert into Cep values ('01', 'a;b'); -- fim: não é parâmetro")
            << QStringLiteral("insert into Cep values ('02', 'c');");
    q.execSql();
    // The total over the script: one row from each insert and none from the create.
    QCOMPARE(q.rowsAffected(), 2);
    QCOMPARE(Arquivo(m_banco).conta("select count(*) from cep where descricao = 'a;b'"), 1);
    // Several statements can be executed but not opened as one result.
    QVERIFY_THROWS_EXCEPTION(Erro, q.open());
}

void TstMobile::listaAbertaNaoPrendeOArquivo()
{
    Arquivo(m_banco).executa("insert into t (a) values ('1'), ('2'), ('3')");
    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();
    MobileQuery lista(&conexao);
    lista.sql() << QStringLiteral("select a from t");
    // The position after open() is the critical one: a read left unfinished in SQLite would hold a
    // shared lock and keep other connections from committing.
    lista.open(); // left on its first row, as a reader walking a list is

    // Another program may write the file meanwhile (it has no busy timeout: no waiting).
    Arquivo(m_banco).executa("insert into t (a) values ('4')");
    lista.fetchAll();
    // The result is the one that existed at open(), so the fourth row does not appear in it.
    QCOMPARE(lista.recordCount(), 3);
}

void TstMobile::transacao()
{
    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    // The transaction object may be created before the connection opens; it is simply not active
    // yet.
    MobileTransaction tr(&conexao);
    QVERIFY(!tr.active());
    conexao.open();
    MobileQuery q(&conexao);
    q.sql() << QStringLiteral("insert into t (a) values (:pa)");
    // Runs the same insert with another value, inside or outside a transaction, whichever is
    // current.
    auto insere = [&](const QString &valor) {
        q.paramByName(QStringLiteral("pa")).setAsText(valor);
        q.execSql();
    };
    // A second connection kept open through the test, to see what other programs would see.
    Arquivo outro(m_banco);

    tr.startTransaction();
    QVERIFY(tr.active());
    // Transactions do not nest: a second start is refused and the first one stays usable.
    QVERIFY_THROWS_EXCEPTION(Erro, tr.startTransaction());
    insere(QStringLiteral("desfeito"));
    tr.rollback();
    QVERIFY(!tr.active());
    // Ending a transaction that is not active is an error for rollback and commit alike.
    QVERIFY_THROWS_EXCEPTION(Erro, tr.rollback());
    QVERIFY_THROWS_EXCEPTION(Erro, tr.commit());

    tr.startTransaction();
    insere(QStringLiteral("um"));
    insere(QStringLiteral("dois"));
    QCOMPARE(outro.conta("select count(*) from t"), 0); // not yet visible
    tr.commit();
    QVERIFY(!tr.active());
    QCOMPARE(outro.conta("select count(*) from t"), 2);

    // A transaction still open when the connection closes keeps its work.
    tr.startTransaction();
    insere(QStringLiteral("tres"));
    conexao.close();
    QVERIFY(!tr.active());
    // "um" and "dois" from the commit, plus "tres", which close() committed.
    QCOMPARE(outro.conta("select count(*) from t"), 3);
    // The row that was rolled back did not return with any later commit.
    QCOMPARE(outro.conta("select count(*) from t where a = 'desfeito'"), 0);
}

void TstMobile::fechaComConsultasAbertasEReabre()
{
    const QString segundo = caminho(QStringLiteral("segundo.db"));
    // The name is fixed and does not come from the test function, so init() does not remove this
    // file.
    QFile::remove(segundo);
    Arquivo(m_banco).executa("insert into t (a) values ('primeiro')");
    Arquivo(segundo).executa("create table t (a text); insert into t values ('segundo')");

    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();
    MobileQuery leitura(&conexao);
    leitura.sql() << QStringLiteral("select a from t where a <> :p");
    // An empty text, not NULL: a <> NULL is never true, so the query would then return nothing,
    // while a <> '' accepts each non-empty value.
    leitura.paramByName(QStringLiteral("p")).setAsText(QString());
    leitura.open();
    MobileQuery escrita(&conexao);
    escrita.sql() << QStringLiteral("insert into t (a) values (:pa)");
    escrita.paramByName(QStringLiteral("pa")).setAsText(QStringLiteral("novo"));
    escrita.execSql(); // leaves its statement prepared

    // leitura is open and escrita still has its statement prepared. SQLite does not finish closing
    // while statements remain, so the connection has to release both first.
    conexao.close();
    QVERIFY(!conexao.connected());
    QVERIFY(!leitura.active());
    conexao.close(); // closing a closed connection does nothing
    // With no statement left behind, the file is free: it can be replaced and reopened.
    QVERIFY(QFile::remove(m_banco));
    // QFile::copy() does not overwrite, so the removal above has to come first.
    QVERIFY(QFile::copy(segundo, m_banco));

    conexao.open();
    // The query keeps its text and its value "novo" across the close and prepares again on the
    // replaced file.
    escrita.execSql();
    leitura.open();
    leitura.fetchAll();
    // The row "primeiro" is gone with the old file; what remains is the copied row and the one
    // just written.
    QCOMPARE(coluna(leitura, QStringLiteral("a")), (QStringList{u"segundo"_s, u"novo"_s}));

    // Re-pointed at another file, the same queries work there.
    conexao.close();
    conexao.setParam(QStringLiteral("DATABASE"), segundo);
    // Parameter names ignore case, so DATABASE replaces the value set as Database instead of
    // adding a second entry.
    QCOMPARE(conexao.param(QStringLiteral("database")), segundo);
    conexao.open();
    leitura.open();
    // The insert above went into the copy, so this file still has its single row.
    QCOMPARE(coluna(leitura, QStringLiteral("a")), QStringList{u"segundo"_s});

    conexao.close();
    conexao.clearParams();
    // With the parameters cleared there is no path left to open.
    QVERIFY_THROWS_EXCEPTION(Erro, conexao.open());
}

void TstMobile::textoIntactoPorParametro()
{
    // Gathers what a parser of the statement might react to: quotes, a comment mark, a semicolon,
    // line breaks and each style of SQLite parameter. As a bound value none of it may be
    // interpreted.
    QString texto =
        QStringLiteral("O'Brien \"aspas\" -- não é comentário; ;\r\n\t fim :pa ? ?1 $x @y");
    // Adds the control characters 0x01 to 0x1F; zero follows separately, with text after it, so a
    // value cut at the first null character would be noticed.
    for (char16_t c = 1; c < 0x20; ++c)
        texto += QChar(c);
    texto += QChar(u'\0') + QStringLiteral("após o nulo ção 😀 \u007f");

    MobileConnection conexao;
    conexao.setParam(QStringLiteral("Database"), m_banco);
    conexao.open();
    MobileQuery q(&conexao);
    q.sql() << QStringLiteral("insert into t (a, b) values (:pa, 'x')");
    q.paramByName(QStringLiteral("pa")).setAsText(texto);
    q.execSql();

    // length() of a text stops at the first null character in SQLite, so the value is cast to a
    // blob to count all its bytes.
    q.sql() = QStringList{QStringLiteral("select a, length(cast(a as blob)) as bytes from t")};
    q.open();
    QCOMPARE(q.fieldByName(QStringLiteral("a")), texto);
    QCOMPARE(q.fieldByName(QStringLiteral("bytes")), QString::number(texto.toUtf8().size()));

    // A lone surrogate (a text cut in the middle of a character) is stored as it always was.
    const QString cortado = QStringLiteral("ab") + QChar(0xD83D) + QStringLiteral("ção");
    q.sql() = QStringList{QStringLiteral("insert into t (a, b) values (:pa, 'y')")};
    q.paramByName(QStringLiteral("pa")).setAsText(cortado);
    q.execSql();
    // The stored bytes are compared in hexadecimal, as the text read back would already have been
    // converted again. The value 'y' in b sets this row apart from the first one.
    q.sql() = QStringList{QStringLiteral("select hex(cast(a as blob)) as h from t where b = 'y'")};
    q.open();
    // The expected bytes are those Qt's own toUtf8() gives. SQLite's hex() writes capitals and
    // toHex() small letters, hence toUpper().
    QCOMPARE(q.fieldByName(QStringLiteral("h")),
             QString::fromLatin1(cortado.toUtf8().toHex()).toUpper());
}

// The tests need no window system, so the main() made here uses a QCoreApplication.
QTEST_GUILESS_MAIN(TstMobile)
#include "tst_mobile.moc"
