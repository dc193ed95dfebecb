/*
 * Loads and saves a ParametrosMobile value against the host table of that name, where the three
 * hours and the eight options share one row but are saved by separate calls. Tests shape the table
 * with executa, run a load or a save, and read the row back through linhaGravada, which bypasses
 * the code being tested. Loads start from valorAnterior(), so a field the load never reached keeps
 * a recognisable value. The helpers and the tests share IBQuery2 and one host transaction, so each
 * helper ends its transaction before returning. The last test needs no database and checks only
 * how ticking CartaoSusTodos affects the other cards.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "context/ParametrosMobile.h"
#include "context/ParametrosMobileHost.h"
#include "fixtures/AmbienteTeste.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Lets the struct be a column type in the data tables below.
Q_DECLARE_METATYPE(ParametrosMobile)

// Readable failures of QCOMPARE on the settings value.
char *toString(const ParametrosMobile &p)
{
    const auto b = [](bool v) { return v ? "1" : "0"; };
    // QCOMPARE frees the text with delete[], so it has to be the heap copy that QTest::toString
    // makes. The first arg call fills %1 to %3, the second the eight flags from %4 to %11.
    return QTest::toString(
        u"horas [%1|%2|%3] areas %4 micro %5 todos %6 7:%7 8:%8 "
        "branco %9 bloqAlt %10 bloqInc %11"_s
            .arg(p.HoraAgendamento1, p.HoraAgendamento2, p.HoraAgendamento3)
            .arg(QLatin1String(b(p.IncluirTodasAreas)), QLatin1String(b(p.IncluirTodasMicro)),
                 QLatin1String(b(p.CartaoSusTodos)), QLatin1String(b(p.CartaoSus7)),
                 QLatin1String(b(p.CartaoSus8)), QLatin1String(b(p.CartaoSusBranco)),
                 QLatin1String(b(p.CartaoSusBloqAlt)), QLatin1String(b(p.CartaoSusBloqInc))));
}

// The schedule and export options loaded from and saved to the host table
// ParametrosMobile, on a fresh embedded host database per test.
class TstParametros : public QObject
{
    Q_OBJECT

private slots:
    void carregaTabelaVazia();
    void carregaSoSimExato();
    void colunaDeCartaoAusenteTomaPadrao_data();
    void colunaDeCartaoAusenteTomaPadrao();
    void falhaNaCargaGuardaOQueLeu_data();
    void falhaNaCargaGuardaOQueLeu();
    void gravaUmGrupoMantemOOutro_data();
    void gravaUmGrupoMantemOOutro();
    void gravacaoSemColunaFalha();
    void descartaTrabalhoPendente_data();
    void descartaTrabalhoPendente();
    void cartaoSusTodos_data();
    void cartaoSusTodos();

private:
    // Commits because loads and saves begin with a rollback, which would otherwise throw away the
    // prepared rows and table changes.
    static void executa(TDM &dm, const QString &sql)
    {
        dm.IBQuery2.clearSql();
        dm.IBQuery2.sql() << sql;
        dm.IBQuery2.execSql();
        dm.IBTransaction.commit();
    }

    // The stored row as texts, null shown as "<null>", after a check that it is the only
    // row and its key is 1.
    static QStringList linhaGravada(TDM &dm)
    {
        // The order matters: three hours first, then the eight options, as the expected lists in
        // gravaUmGrupoMantemOOutro are put together.
        static const QStringList colunas = {
            u"HoraAgendamento1"_s,  u"HoraAgendamento2"_s,  u"HoraAgendamento3"_s,
            u"IncluirTodasAreas"_s, u"IncluirTodasMicro"_s, u"CartaoSusTodos"_s,
            u"CartaoSus7"_s,        u"CartaoSus8"_s,        u"CartaoSusBranco"_s,
            u"CartaoSusBloqAlt"_s,  u"CartaoSusBloqInc"_s};
        QStringList expr;
        // A null read through fieldByName looks like an empty text, so the statement itself turns
        // nulls into "<null>" to keep the two apart.
        for (const QString &c : colunas)
            expr << u"coalesce(%1, '<null>') as %1"_s.arg(c);
        HostQuery &q = dm.IBQuery2;
        q.clearSql();
        q.sql() << u"select Lancamento, "_s + expr.join(u", "_s) + u" from ParametrosMobile"_s;
        q.open();
        // Fetches the whole result first, so that recordCount covers every row and not just those
        // read so far.
        q.fetchAll();
        QStringList linha;
        // A wrong row count or key gives a one-item list such as "2 linhas, Lancamento 1", which
        // cannot equal the eleven expected texts and shows the cause in the failure message.
        if (q.recordCount() != 1 || q.fieldByName(u"Lancamento"_s) != u"1"_s) {
            linha << u"%1 linhas, Lancamento %2"_s.arg(q.recordCount())
                         .arg(q.fieldByName(u"Lancamento"_s));
        } else {
            for (const QString &c : colunas)
                linha << q.fieldByName(c);
        }
        q.close();
        // Ends the transaction that the reading opened.
        dm.IBTransaction.rollback();
        return linha;
    }

    // Hour texts that no test stores and every box unchecked, so that the fields a load
    // leaves alone can be told from the ones it read.
    static ParametrosMobile valorAnterior()
    {
        ParametrosMobile p;
        p.HoraAgendamento1 = u"antes1"_s;
        p.HoraAgendamento2 = u"antes2"_s;
        p.HoraAgendamento3 = u"antes3"_s;
        return p;
    }
};

void TstParametros::carregaTabelaVazia()
{
    AmbienteTeste amb;
    TDM &dm = amb.dm();
    ParametrosMobile p = valorAnterior();
    // Boxes ticked beforehand show that loading from an empty table clears them and does not
    // simply leave the value alone.
    p.IncluirTodasAreas = p.CartaoSusTodos = p.CartaoSus7 = p.CartaoSusBloqInc = true;
    CarregaParametrosMobile(dm, p);
    // No row: blank hour boxes and every box unchecked, the card defaults included.
    QCOMPARE(p, ParametrosMobile{});
    QVERIFY(!dm.IBTransaction.inTransaction());
    QVERIFY(!dm.IBQuery1.active());
}

// A box loads as checked only when the stored text is exactly "Sim", in that case and spelling.
void TstParametros::carregaSoSimExato()
{
    AmbienteTeste amb;
    TDM &dm = amb.dm();
    // After the key and the hours, "sim", "S", "Não", null, the empty text and "SIM" must all read
    // as unchecked. Only CartaoSusTodos and CartaoSusBranco hold "Sim".
    executa(dm, u"insert into ParametrosMobile values (1, '07:30', '  :  ', null, "
                "'sim', 'S', 'Sim', 'Não', null, 'Sim', '', 'SIM')"_s);
    ParametrosMobile p = valorAnterior();
    // Every box expected to come out unchecked starts checked, so a load that skipped one would be
    // noticed.
    p.IncluirTodasAreas = p.IncluirTodasMicro = p.CartaoSus7 = p.CartaoSus8 = true;
    p.CartaoSusBloqAlt = p.CartaoSusBloqInc = true;
    CarregaParametrosMobile(dm, p);

    ParametrosMobile esperado;
    esperado.HoraAgendamento1 = u"07:30"_s;
    esperado.HoraAgendamento2 = u"  :  "_s;
    esperado.HoraAgendamento3 = QString(); // null reads as a blank box
    // "Todos os Cartões" stored checked with 7 stored unchecked: the stored 7 wins.
    esperado.CartaoSusTodos = true;
    esperado.CartaoSusBranco = true;
    QCOMPARE(p, esperado);
}

void TstParametros::colunaDeCartaoAusenteTomaPadrao_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<ParametrosMobile>("esperado");

    // Stored: every card flag the opposite of its default.
    ParametrosMobile gravado;
    // Must mirror the row that the test inserts; changing one means changing the other.
    gravado.HoraAgendamento1 = u"06:00"_s;
    gravado.HoraAgendamento2 = u"12:00"_s;
    gravado.HoraAgendamento3 = u"18:00"_s;
    gravado.IncluirTodasAreas = true;
    gravado.CartaoSusTodos = true;

    // Expects the stored row with a single field replaced by its default. Without CartaoSus7, for
    // example, that flag loads as true although the stored flags around it are "Não".
    auto sem = [&](const char *coluna, bool ParametrosMobile::*campo, bool padrao) {
        ParametrosMobile e = gravado;
        e.*campo = padrao;
        QTest::newRow(coluna) << QString::fromLatin1(coluna) << e;
    };
    sem("CartaoSusTodos", &ParametrosMobile::CartaoSusTodos, false);
    sem("CartaoSus7", &ParametrosMobile::CartaoSus7, true);
    sem("CartaoSus8", &ParametrosMobile::CartaoSus8, true);
    sem("CartaoSusBranco", &ParametrosMobile::CartaoSusBranco, true);
    sem("CartaoSusBloqAlt", &ParametrosMobile::CartaoSusBloqAlt, true);
    sem("CartaoSusBloqInc", &ParametrosMobile::CartaoSusBloqInc, true);
}

void TstParametros::colunaDeCartaoAusenteTomaPadrao()
{
    QFETCH(QString, coluna);
    QFETCH(ParametrosMobile, esperado);

    AmbienteTeste amb;
    TDM &dm = amb.dm();
    executa(dm, u"insert into ParametrosMobile values (1, '06:00', '12:00', '18:00', "
                "'Sim', 'Não', 'Sim', 'Não', 'Não', 'Não', 'Não', 'Não')"_s);
    // Dropped after the insert, since an insert without a column list has to supply all twelve
    // values.
    executa(dm, u"alter table ParametrosMobile drop "_s + coluna);

    ParametrosMobile p = valorAnterior();
    CarregaParametrosMobile(dm, p);
    QCOMPARE(p, esperado);
    QVERIFY(!dm.IBTransaction.inTransaction());
}

// Unlike the card columns, a missing hour or area column makes the load fail, and the fields read
// before the failure keep their new values.
void TstParametros::falhaNaCargaGuardaOQueLeu_data()
{
    QTest::addColumn<QString>("ddl");
    QTest::addColumn<QString>("citado");
    QTest::addColumn<ParametrosMobile>("esperado");

    const ParametrosMobile antes = valorAnterior();
    // Grows from row to row in the order the load reads its columns. Without HoraAgendamento2, the
    // first hour is already "06:00" while the second is still "antes2" and no box is checked.
    // newRow stores a copy, so later changes leave earlier rows as they were.
    ParametrosMobile e = antes;
    QTest::newRow("sem tabela") << u"drop table ParametrosMobile"_s << u"PARAMETROSMOBILE"_s << e;
    e.HoraAgendamento1 = u"06:00"_s;
    QTest::newRow("sem HoraAgendamento2")
        << u"alter table ParametrosMobile drop HoraAgendamento2"_s << u"HoraAgendamento2"_s << e;
    e.HoraAgendamento2 = u"12:00"_s;
    e.HoraAgendamento3 = u"18:00"_s;
    QTest::newRow("sem IncluirTodasAreas")
        << u"alter table ParametrosMobile drop IncluirTodasAreas"_s << u"IncluirTodasAreas"_s << e;
    e.IncluirTodasAreas = true;
    QTest::newRow("sem IncluirTodasMicro")
        << u"alter table ParametrosMobile drop IncluirTodasMicro"_s << u"IncluirTodasMicro"_s << e;
}

void TstParametros::falhaNaCargaGuardaOQueLeu()
{
    QFETCH(QString, ddl);
    QFETCH(QString, citado);
    QFETCH(ParametrosMobile, esperado);

    AmbienteTeste amb;
    TDM &dm = amb.dm();
    // Every option is stored as "Sim", so a field read past the failing column would turn true and
    // break the comparison.
    executa(dm, u"insert into ParametrosMobile values (1, '06:00', '12:00', '18:00', "
                "'Sim', 'Sim', 'Sim', 'Sim', 'Sim', 'Sim', 'Sim', 'Sim')"_s);
    executa(dm, ddl);

    ParametrosMobile p = valorAnterior();
    try {
        CarregaParametrosMobile(dm, p);
        QFAIL("the load should have failed");
    } catch (const Erro &e) {
        // The operator is shown which table or column is wrong.
        QVERIFY2(e.mensagem().contains(citado, Qt::CaseInsensitive), qPrintable(e.mensagem()));
    }
    QCOMPARE(p, esperado);
    // The failed load must end its transaction too, or the next operation would start inside it.
    QVERIFY(!dm.IBTransaction.inTransaction());
}

void TstParametros::gravaUmGrupoMantemOOutro_data()
{
    QTest::addColumn<bool>("agendamentoPrimeiro");
    QTest::newRow("agendamento, depois opções") << true;
    QTest::newRow("opções, depois agendamento") << false;
}

// Both orders of the first two saves must lead to the same single row, each save leaving the other
// group's columns untouched.
void TstParametros::gravaUmGrupoMantemOOutro()
{
    QFETCH(bool, agendamentoPrimeiro);

    AmbienteTeste amb;
    TDM &dm = amb.dm();
    ParametrosMobile tela;
    tela.HoraAgendamento1 = u"07:30"_s;
    tela.HoraAgendamento2 = u"  :  "_s; // an empty box is stored as its mask
    tela.HoraAgendamento3 = u"18:00"_s;
    tela.IncluirTodasMicro = true;
    tela.CartaoSus8 = true;
    tela.CartaoSusBloqInc = true;

    const QStringList horas = {u"07:30"_s, u"  :  "_s, u"18:00"_s};
    // In the column order of linhaGravada; the three "Sim" stand for IncluirTodasMicro, CartaoSus8
    // and CartaoSusBloqInc, the boxes ticked above.
    const QStringList opcoes = {u"Não"_s, u"Sim"_s, u"Não"_s, u"Não"_s,
                                u"Sim"_s, u"Não"_s, u"Não"_s, u"Sim"_s};
    const QStringList nulos(8, u"<null>"_s);

    // The first save inserts row 1 with the other group null; the second updates it.
    if (agendamentoPrimeiro) {
        GravaAgendamento(dm, tela);
        QCOMPARE(linhaGravada(dm), horas + nulos);
        GravaOpcoesExportacao(dm, tela);
    } else {
        GravaOpcoesExportacao(dm, tela);
        QCOMPARE(linhaGravada(dm), QStringList(3, u"<null>"_s) + opcoes);
        GravaAgendamento(dm, tela);
    }
    QCOMPARE(linhaGravada(dm), horas + opcoes);
    QVERIFY(!dm.IBTransaction.inTransaction());

    // A later save of one group changes only that group.
    ParametrosMobile outra = tela;
    outra.HoraAgendamento1 = u"08:15"_s;
    outra.IncluirTodasMicro = false;
    // The value differs from the stored row in both groups, but only the schedule is saved: the
    // first hour becomes "08:15" while IncluirTodasMicro stays "Sim".
    GravaAgendamento(dm, outra);
    QCOMPARE(linhaGravada(dm), QStringList{u"08:15"_s} + horas.mid(1) + opcoes);

    ParametrosMobile lido = valorAnterior();
    CarregaParametrosMobile(dm, lido);
    // Built from the first value, not from the changed one, because the unticked IncluirTodasMicro
    // was never saved.
    ParametrosMobile esperado = tela;
    esperado.HoraAgendamento1 = u"08:15"_s;
    QCOMPARE(lido, esperado);
}

void TstParametros::gravacaoSemColunaFalha()
{
    AmbienteTeste amb;
    TDM &dm = amb.dm();
    executa(dm, u"alter table ParametrosMobile drop CartaoSusBloqAlt"_s);
    ParametrosMobile tela;
    tela.HoraAgendamento1 = u"07:30"_s;
    // Succeeds despite the dropped column, because this save writes only the hours. It also
    // creates the row that the failing save must leave unchanged.
    GravaAgendamento(dm, tela);

    // An older table loads, with "Bloquear Alteração" at its default...
    ParametrosMobile lido;
    CarregaParametrosMobile(dm, lido);
    QVERIFY(lido.CartaoSusBloqAlt);

    // ...but the options save names all eight columns and fails as a whole.
    try {
        GravaOpcoesExportacao(dm, lido);
        QFAIL("the save should have failed");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(u"CartaoSusBloqAlt"_s, Qt::CaseInsensitive),
                 qPrintable(e.mensagem()));
    }
    QVERIFY(!dm.IBTransaction.inTransaction());
    HostQuery &q = dm.IBQuery2;
    q.clearSql();
    q.sql() << u"select HoraAgendamento1, IncluirTodasAreas from ParametrosMobile"_s;
    q.open();
    q.fetchAll();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(u"HoraAgendamento1"_s), u"07:30"_s);
    // Still null, which reads as an empty text: the failed save stored none of its options, not
    // even those whose columns exist.
    QCOMPARE(q.fieldByName(u"IncluirTodasAreas"_s), QString());
}

void TstParametros::descartaTrabalhoPendente_data()
{
    // Chooses the call made by the test: 0 loads, 1 saves the schedule and any other number saves
    // the options.
    QTest::addColumn<int>("operacao");
    QTest::newRow("carga") << 0;
    QTest::newRow("agendamento") << 1;
    QTest::newRow("opções") << 2;
}

// Each operation starts by rolling back whatever the host transaction held.
void TstParametros::descartaTrabalhoPendente()
{
    QFETCH(int, operacao);

    AmbienteTeste amb;
    TDM &dm = amb.dm();
    // Run directly and not through executa, which would commit the row.
    dm.IBQuery2.sql() << u"insert into unidades (codigo, nome) values (1, 'UBS Centro')"_s;
    dm.IBQuery2.execSql();
    QVERIFY(dm.IBTransaction.inTransaction());

    ParametrosMobile p;
    if (operacao == 0)
        CarregaParametrosMobile(dm, p);
    else if (operacao == 1)
        GravaAgendamento(dm, p);
    else
        GravaOpcoesExportacao(dm, p);

    QVERIFY(!dm.IBTransaction.inTransaction());
    dm.IBQuery2.clearSql();
    dm.IBQuery2.sql() << u"select count(*) as n from unidades"_s;
    dm.IBQuery2.open();
    // The row is gone, so the operation rolled it back; a commit at its start, or the one ending a
    // save, would have kept it.
    QCOMPARE(dm.IBQuery2.fieldByName(u"n"_s), u"0"_s);
}

void TstParametros::cartaoSusTodos_data()
{
    // The first three columns are the boxes before the change, "marcado" is the new state of
    // CartaoSusTodos, and the last two are cards 7 and 8 afterwards.
    QTest::addColumn<bool>("todosAntes");
    QTest::addColumn<bool>("sus7Antes");
    QTest::addColumn<bool>("sus8Antes");
    QTest::addColumn<bool>("marcado");
    QTest::addColumn<bool>("sus7");
    QTest::addColumn<bool>("sus8");

    // Going from unchecked to checked sets both cards, whatever they held before.
    QTest::newRow("marcar marca 7 e 8") << false << false << false << true << true << true;
    QTest::newRow("marcar com 7 já marcado") << false << true << false << true << true << true;
    // Unchecking changes nothing but the box itself: card 7 stays checked and card 8 unchecked.
    QTest::newRow("desmarcar não mexe") << true << true << false << false << true << false;
    QTest::newRow("desmarcar deixa 7 e 8") << true << true << true << false << true << true;
    QTest::newRow("desmarcado de novo") << false << false << true << false << false << true;
    // Only a change to checked fires the rule: 7 unticked by hand under "Todos" stays so.
    QTest::newRow("já marcado") << true << false << false << true << false << false;
}

void TstParametros::cartaoSusTodos()
{
    QFETCH(bool, todosAntes);
    QFETCH(bool, sus7Antes);
    QFETCH(bool, sus8Antes);
    QFETCH(bool, marcado);
    QFETCH(bool, sus7);
    QFETCH(bool, sus8);

    ParametrosMobile antes = valorAnterior();
    antes.CartaoSusTodos = todosAntes;
    antes.CartaoSus7 = sus7Antes;
    antes.CartaoSus8 = sus8Antes;
    antes.CartaoSusBranco = true;

    // Copied from the starting value, so the hours and every other flag, including the
    // CartaoSusBranco set above, must come back unchanged.
    ParametrosMobile esperado = antes;
    esperado.CartaoSusTodos = marcado;
    esperado.CartaoSus7 = sus7;
    esperado.CartaoSus8 = sus8;
    QCOMPARE(DefineCartaoSusTodos(antes, marcado), esperado);
}

QTEST_GUILESS_MAIN(TstParametros)
#include "tst_parametros.moc"
