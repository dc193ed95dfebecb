#include "base/Erro.h"
#include "context/Agente.h"
#include "context/DM.h"
#include "fixtures/AmbienteTeste.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The agent look-up that the commands and the window share.
class TstAgente : public QObject
{
    Q_OBJECT

private slots:
    void localiza();
};

void TstAgente::localiza()
{
    AmbienteTeste ambiente;
    TDM &dm = ambiente.dm();
    dm.IBQuery2.clearSql();
    dm.IBQuery2.sql() << u"insert into profissionais (codigo, nome, cns) "
                         u"values (7, 'ANA', '700000000000007')"_s;
    dm.IBQuery2.execSql();
    dm.IBQuery2.clearSql();
    dm.IBQuery2.sql() << u"insert into profissionais (codigo, nome) values (8, 'BIA')"_s;
    dm.IBQuery2.execSql();

    const std::optional<Agente> ana = LocalizaAgente(dm.IBQLivre, u"7"_s);
    QVERIFY(ana);
    QCOMPARE(ana->codigo, u"7"_s);
    QCOMPARE(ana->nome, u"ANA"_s);
    QCOMPARE(ana->cns, u"700000000000007"_s);

    // Found without a card: the callers decide what that means.
    const std::optional<Agente> bia = LocalizaAgente(dm.IBQLivre, u"8"_s);
    QVERIFY(bia);
    QVERIFY(bia->cns.isEmpty());

    QVERIFY(!LocalizaAgente(dm.IBQLivre, u"9"_s));
    // Typed text never becomes part of the statement.
    QVERIFY_THROWS_EXCEPTION(Erro, LocalizaAgente(dm.IBQLivre, u"7 or 1=1"_s));
    QVERIFY(!dm.IBQLivre.active());
}

QTEST_GUILESS_MAIN(TstAgente)
#include "tst_agente.moc"
