/*
 * Runs ProximoNumFaa and GravaLog against a host database built anew for each test, and compares
 * what they return, write and leave in their query. The numbering tests insert rows into faa and
 * then ask for the month's next number; the audit tests write one line and read it back from logs.
 * IBQuery1 goes to the function under test while IBQuery2 prepares or reads rows, so neither
 * disturbs the other's statement. No test commits: both queries must see the same open
 * transaction.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "fixtures/AmbienteTeste.h"
#include "sql/LogAuditoria.h"
#include "sql/NumeracaoFaa.h"

#include <memory>

#include <QTest>

using namespace Qt::StringLiterals;

// The audit line and the visit-record numbering against a fresh host database.
class TstLog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void proximoNumFaa_data();
    void proximoNumFaa();
    void proximoNumFaaUsaODiaDeHoje();
    void proximoNumFaaRecusa_data();
    void proximoNumFaaRecusa();

    void gravaLog_data();
    void gravaLog();
    void gravaLogComAHoraAtualSemConfirmar();
    void gravaLogTrazErroDoBanco();

private:
    void insereFaa(const QStringList &numeros);
    HostQuery &livre() { return m_amb->dm().IBQuery2; }

    std::unique_ptr<AmbienteTeste> m_amb;
};

void TstLog::init()
{
    // Qt Test calls init before each data row too, so rows inserted for one case can't raise the
    // maximum, or the count of logs, seen by the next.
    m_amb = std::make_unique<AmbienteTeste>();
}

void TstLog::cleanup()
{
    m_amb.reset();
}

// Sets the statement once and runs it again with a new parameter value for each number. An empty
// list runs nothing and leaves faa without rows.
void TstLog::insereFaa(const QStringList &numeros)
{
    HostQuery &q = livre();
    q.clearSql();
    q.sql() << u"insert into faa (numfaa, codunidade) values (:pnumfaa, 1)"_s;
    for (const QString &numero : numeros) {
        q.paramByName(u"pnumfaa"_s).setAsString(numero);
        q.execSql();
    }
}

void TstLog::proximoNumFaa_data()
{
    QTest::addColumn<QStringList>("existentes");
    QTest::addColumn<QDate>("hoje");
    QTest::addColumn<QString>("esperado");

    const QDate marco(2024, 3, 15);
    QTest::newRow("nenhum numero") << QStringList() << marco << u"20240300001"_s;
    // 20250300001 is larger than the numbers of 2024-03 and 20240200077 is smaller, so the month's
    // prefix must bound the search on both sides.
    QTest::newRow("so de outros meses")
        << QStringList{u"20240200077"_s, u"20230300099"_s, u"20250300001"_s} << marco
        << u"20240300001"_s;
    QTest::newRow("41 para 42") << QStringList{u"20240300007"_s, u"20240300041"_s, u"20240200999"_s}
                                << marco << u"20240300042"_s;
    // Longer and shorter texts of the month would sort above 00041.
    QTest::newRow("outros tamanhos ignorados")
        << QStringList{u"20240300041"_s, u"2024030009999"_s, u"2024030099"_s, u"202403999"_s}
        << marco << u"20240300042"_s;
    // The stored text has 13 characters with its two trailing blanks, so its length counts without
    // them: 00050 is the maximum and 00051 follows.
    QTest::newRow("brancos depois contam")
        << QStringList{u"20240300041"_s, u"20240300050  "_s} << marco << u"20240300051"_s;
    QTest::newRow("janeiro") << QStringList{u"20250100009"_s, u"20241200500"_s}
                             << QDate(2025, 1, 10) << u"20250100010"_s;
    QTest::newRow("janeiro vazio")
        << QStringList{u"20241200500"_s} << QDate(2025, 1, 1) << u"20250100001"_s;
    QTest::newRow("dezembro") << QStringList{u"20241200500"_s} << QDate(2024, 12, 31)
                              << u"20241200501"_s;
    // 99999 is the last sequence that fits in five digits and is still handed out; the refusal
    // starts once it is stored.
    QTest::newRow("ultimo do mes") << QStringList{u"20240399998"_s} << marco << u"20240399999"_s;
}

void TstLog::proximoNumFaa()
{
    QFETCH(QStringList, existentes);
    QFETCH(QDate, hoje);
    QFETCH(QString, esperado);

    // Uncommitted rows of the caller's own transaction count.
    insereFaa(existentes);
    HostQuery &q = m_amb->dm().IBQuery1;
    QCOMPARE(ProximoNumFaa(q, hoje), esperado);
    // Left open on the maximum it read.
    QVERIFY(q.active());
    // An expected 00001 means no row matched, so the field reads as empty text. Otherwise it holds
    // the maximum: 6 characters of year and month plus 5 of sequence, trimmed because a stored
    // number can end in blanks.
    QCOMPARE(q.fieldByName(u"NumFAA"_s).trimmed().size(), esperado.endsWith(u"00001") ? 0 : 11);
}

void TstLog::proximoNumFaaUsaODiaDeHoje()
{
    const QString prefixo = QDate::currentDate().toString(u"yyyyMM");
    insereFaa({prefixo + u"00041"_s});
    QCOMPARE(ProximoNumFaa(m_amb->dm().IBQuery1), prefixo + u"00042"_s);
}

void TstLog::proximoNumFaaRecusa_data()
{
    QTest::addColumn<QString>("maior");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("mes cheio")
        << u"20240399999"_s
        << u"A numeração de atendimentos do mês 03/2024 chegou ao limite (99999)."_s;
    // Has the right 11 characters and sorts above 20240300041, as 'a' comes after '1', so it is
    // picked as the maximum and its sequence fails to convert.
    QTest::newRow("sequencia nao numerica")
        << u"2024030004a"_s << u"'0004a' não é um valor inteiro válido."_s;
}

void TstLog::proximoNumFaaRecusa()
{
    QFETCH(QString, maior);
    QFETCH(QString, mensagem);
    insereFaa({u"20240300041"_s, maior});
    try {
        ProximoNumFaa(m_amb->dm().IBQuery1, QDate(2024, 3, 31));
        QFAIL("no error");
    } catch (const Erro &e) {
        QCOMPARE(e.mensagem(), mensagem);
    }
}

void TstLog::gravaLog_data()
{
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("situacao");
    QTest::addColumn<QString>("outras");
    QTest::addColumn<QDateTime>("agora");
    QTest::addColumn<QString>("literal");
    QTest::addColumn<QString>("datahora");

    // The literal is month first and drops the 59 seconds; the field reads back day first with the
    // seconds at 00.
    QTest::newRow("pessoa incluida")
        << u"maria"_s << u"Pessoas"_s << u"I"_s << u"123-MARIA DA SILVA"_s
        << QDateTime(QDate(2024, 3, 15), QTime(10, 15, 59)) << u"'03/15/2024 10:15',"_s
        << u"15/03/2024 10:15:00"_s;
    // Apostrophes must not end a text early, nor :pnome be taken for a parameter.
    QTest::newRow("apostrofos e dois-pontos")
        << u"d'Ávila"_s << u"faa"_s << u"U"_s << u"45-JOANA D'ARC :pnome"_s
        << QDateTime(QDate(2024, 12, 1), QTime(23, 59, 0)) << u"'12/01/2024 23:59',"_s
        << u"01/12/2024 23:59:00"_s;
    // At exactly midnight the time part is absent from both the literal and the text read back.
    QTest::newRow("meia-noite so a data")
        << u"ana"_s << u"Domicilios"_s << u"I"_s << u"7"_s
        << QDateTime(QDate(2024, 1, 31), QTime(0, 0)) << u"'01/31/2024',"_s << u"31/01/2024"_s;
}

void TstLog::gravaLog()
{
    QFETCH(QString, usuario);
    QFETCH(QString, tabela);
    QFETCH(QString, situacao);
    QFETCH(QString, outras);
    QFETCH(QDateTime, agora);
    QFETCH(QString, literal);
    QFETCH(QString, datahora);

    HostQuery &q = m_amb->dm().IBQuery1;
    GravaLog(q, usuario, tabela, situacao, outras, agora);
    QCOMPARE(q.sql().size(), 6);
    QCOMPARE(q.sql().at(2), literal);

    HostQuery &l = livre();
    l.sql() << u"select usuario, datahora, tabela, situacao, outrasinfo from logs"_s;
    l.open();
    l.fetchAll();
    QCOMPARE(l.recordCount(), 1);
    QCOMPARE(l.fieldByName(u"usuario"_s), usuario);
    QCOMPARE(l.fieldByName(u"datahora"_s), datahora);
    QCOMPARE(l.fieldByName(u"tabela"_s), tabela);
    QCOMPARE(l.fieldByName(u"situacao"_s), situacao);
    QCOMPARE(l.fieldByName(u"outrasinfo"_s), outras);
}

void TstLog::gravaLogComAHoraAtualSemConfirmar()
{
    TDM &dm = m_amb->dm();
    const QDateTime antes = QDateTime::currentDateTime();
    GravaLog(dm.IBQuery1, u"maria"_s, u"Pessoas"_s, u"U"_s, u"1-MARIA"_s);
    const QDateTime depois = QDateTime::currentDateTime();

    HostQuery &l = livre();
    l.sql() << u"select datahora from logs"_s;
    l.open();
    const QDateTime gravada =
        QDateTime::fromString(l.fieldByName(u"datahora"_s).left(16), u"dd/MM/yyyy HH:mm");
    QVERIFY(gravada.isValid());
    // The stored time has no seconds, so the lower bound is cut to the minute: a line written at
    // 10:15:42 is stored as 10:15 and would fall before an uncut start.
    const QTime minuto(antes.time().hour(), antes.time().minute());
    QVERIFY(gravada >= QDateTime(antes.date(), minuto) && gravada <= depois);

    // Written in the caller's transaction and left to it.
    QVERIFY(dm.IBTransaction.inTransaction());
    // The count below is 0 after this only if GravaLog did not commit the line itself.
    dm.IBTransaction.rollback();
    l.clearSql();
    l.sql() << u"select count(*) as n from logs"_s;
    l.open();
    QCOMPARE(l.fieldByName(u"n"_s), u"0"_s);
}

void TstLog::gravaLogTrazErroDoBanco()
{
    // Situacao holds 20 characters.
    QVERIFY_THROWS_EXCEPTION(
        Erro, GravaLog(m_amb->dm().IBQuery1, u"maria"_s, u"Pessoas"_s, QString(21, u'I'), u"1"_s));
}

QTEST_GUILESS_MAIN(TstLog)
#include "tst_log.moc"
