/*
 * Checks on an embedded host database that a rollback to a savepoint undoes only the later work,
 * and that doValor() on the raised Erro separates a bad value from other failures. Each run builds
 * its own Banco, so no rows carry over. The helpers reuse its single query, clearing the text
 * before each statement, and codigos() turns the table into one sorted list that shows at once
 * which rows remain.
 */
#include "base/Erro.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"
#include "fixtures/BancoHostTeste.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Savepoints of the host transaction, and which failures of the server are about a value
// (a record may be set aside for them) and which about the work.
class TstPontoSalvamento : public QObject
{
    Q_OBJECT

private slots:
    void desfazSoOQueVeioDepois();
    void naturezaDaFalha_data();
    void naturezaDaFalha();

private:
    // A fresh host database, its connection and a transaction on it.
    struct Banco
    {
        // Runs after all the members exist, so the transaction and the query are made on a
        // connection that is not open yet.
        Banco()
        {
            db.setDatabaseName(banco.caminho());
            db.setParam(u"user_name"_s, BancoHostTeste::usuario());
            db.open();
        }
        // The order matters: members are destroyed from the last to the first, so the query and
        // transaction go before the connection, and the connection before its database.
        BancoHostTeste banco;
        HostDatabase db;
        HostTransaction tr{&db};
        HostQuery q{&db, &tr};
    };

    // Both values are pasted into the text, the code without quotes, so nome must not contain an
    // apostrophe.
    static void insere(HostQuery &q, const QString &codigo, const QString &nome)
    {
        q.clearSql();
        q.sql() << u"insert into bairros (codigo, nome) values (%1, '%2')"_s.arg(codigo, nome);
        q.execSql();
    }
    static QString codigos(HostQuery &q)
    {
        q.clearSql();
        q.sql() << u"select list(codigo, ',') as c from (select codigo from bairros order by 1)"_s;
        q.open();
        const QString c = q.fieldByName(u"c"_s);
        q.close();
        return c;
    }
};

void TstPontoSalvamento::desfazSoOQueVeioDepois()
{
    Banco b;
    HostTransaction &tr = b.tr;
    HostQuery &q = b.q;

    insere(q, u"1"_s, u"antes"_s);
    // Undone alone, and the same name serves the next record.
    tr.savepoint("registro");
    // Rows 2 and 3 fall between the savepoint and the rollback, so only 1 and the later 4 remain.
    insere(q, u"2"_s, u"desfeito"_s);
    insere(q, u"3"_s, u"desfeito"_s);
    tr.rollbackToSavepoint("registro");
    tr.releaseSavepoint("registro");
    tr.savepoint("registro");
    insere(q, u"4"_s, u"mantido"_s);
    tr.releaseSavepoint("registro");
    QCOMPARE(codigos(q), u"1,4"_s);
    tr.commit();
    QCOMPARE(codigos(q), u"1,4"_s);
}

void TstPontoSalvamento::naturezaDaFalha_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("doValor");
    QTest::newRow("texto que não é número")
        << u"insert into bairros (codigo, nome) values ('3A', 'x')"_s << true;
    QTest::newRow("texto maior que a coluna")
        << u"insert into bairros (codigo, nome) values (5, '%1')"_s.arg(QString(300, u'x')) << true;
    QTest::newRow("número grande demais")
        << u"insert into bairros (codigo, nome) values (cast('99999999999999999999' as integer), 'x')"_s
        << true;
    // Collides with code 1, which the test inserts before running the row's statement.
    QTest::newRow("chave repetida")
        << u"insert into bairros (codigo, nome) values (1, 'x')"_s << true;
    QTest::newRow("tabela que não existe") << u"insert into nada (codigo) values (1)"_s << false;
}

void TstPontoSalvamento::naturezaDaFalha()
{
    QFETCH(QString, sql);
    QFETCH(bool, doValor);
    Banco b;
    HostQuery &q = b.q;
    insere(q, u"1"_s, u"um"_s);
    q.clearSql();
    q.sql() << sql;
    try {
        q.execSql();
        QFAIL("the server should refuse it");
    } catch (const Erro &e) {
        // The message is printed on a mismatch, to show which error was classed wrongly.
        QVERIFY2(e.doValor() == doValor, qPrintable(e.mensagem()));
    }
    // The transaction goes on after a refused statement.
    QCOMPARE(codigos(q), u"1"_s);
}

QTEST_GUILESS_MAIN(TstPontoSalvamento)
#include "tst_pontosalvamento.moc"
