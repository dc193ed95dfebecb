#include "base/Erro.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"
#include "fixtures/BancoHostTeste.h"

#include <memory>

#include <QTest>

using namespace Qt::StringLiterals;

// The host query read forward only (one row held at a time) and read by column position,
// on an embedded database.
class TstHostAvanco : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void percorreSoParaFrente();
    void resultadoVazio();
    void posicaoDoCampo();
    void modoSoMudaFechada();

private:
    std::unique_ptr<BancoHostTeste> m_banco;
    std::unique_ptr<HostDatabase> m_db;
    std::unique_ptr<HostTransaction> m_tr;
    std::unique_ptr<HostQuery> m_q;
};

void TstHostAvanco::init()
{
    m_banco = std::make_unique<BancoHostTeste>();
    m_db = std::make_unique<HostDatabase>();
    m_db->setDatabaseName(m_banco->caminho());
    m_db->setParam(u"user_name"_s, BancoHostTeste::usuario());
    m_db->open();
    m_tr = std::make_unique<HostTransaction>(m_db.get());
    m_q = std::make_unique<HostQuery>(m_db.get(), m_tr.get());
    m_q->sql() << u"insert into bairros (codigo, nome) values (:pcodigo, :pnome)"_s;
    for (int i = 1; i <= 5; ++i) {
        m_q->paramByName(u"pcodigo"_s).setAsText(QString::number(i));
        m_q->paramByName(u"pnome"_s).setAsText(u"b%1"_s.arg(i));
        m_q->execSql();
    }
    m_q->clearSql();
}

void TstHostAvanco::cleanup()
{
    m_q.reset();
    m_tr.reset();
    m_db.reset();
    m_banco.reset();
}

void TstHostAvanco::percorreSoParaFrente()
{
    m_q->setUniDirectional(true);
    m_q->sql() << u"select codigo, nome from bairros order by codigo"_s;
    m_q->open();
    QStringList lidos;
    for (; !m_q->eof(); m_q->next()) {
        // The count grows with the rows read, as the position does.
        QCOMPARE(m_q->recordCount(), m_q->recNo());
        lidos << m_q->fieldByName(u"nome"_s) + u'@' + QString::number(m_q->recNo());
    }
    QCOMPARE(lidos, (QStringList{u"b1@1"_s, u"b2@2"_s, u"b3@3"_s, u"b4@4"_s, u"b5@5"_s}));
    // Going back or holding every row would need what was let go.
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->first());
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->fetchAll());

    // Opened again, it starts over from the first row.
    m_q->open();
    QCOMPARE(m_q->recNo(), 1);
    QCOMPARE(m_q->fieldByName(u"codigo"_s), u"1"_s);
    m_q->first(); // still on the first row: allowed
    QCOMPARE(m_q->fieldByName(u"nome"_s), u"b1"_s);
}

void TstHostAvanco::resultadoVazio()
{
    m_q->setUniDirectional(true);
    m_q->sql() << u"select codigo, nome from bairros where codigo > 99"_s;
    m_q->open();
    QVERIFY(m_q->eof());
    QVERIFY(m_q->isEmpty());
    QCOMPARE(m_q->recordCount(), 0);
    QCOMPARE(m_q->recNo(), 0);
    QCOMPARE(m_q->field(m_q->fieldIndex(u"nome"_s)), QString());
    m_q->next();
    QVERIFY(m_q->eof());
}

void TstHostAvanco::posicaoDoCampo()
{
    m_q->sql() << u"select b.codigo, b.nome, c.nome from bairros b"_s
               << u"left outer join bairros c on c.codigo = b.codigo + 1 order by b.codigo"_s;
    m_q->open();
    // The first column of a repeated name, without regard to case, as fieldByName reads it.
    QCOMPARE(m_q->fieldIndex(u"NOME"_s), 1);
    QCOMPARE(m_q->field(1), u"b1"_s);
    QCOMPARE(m_q->field(2), u"b2"_s);
    QCOMPARE(m_q->field(m_q->fieldIndex(u"nome"_s)), m_q->fieldByName(u"nome"_s));
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->fieldIndex(u"inexistente"_s));
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->field(3));
    m_q->close();
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->field(0));
}

void TstHostAvanco::modoSoMudaFechada()
{
    m_q->sql() << u"select codigo from bairros order by codigo"_s;
    m_q->open();
    QVERIFY_THROWS_EXCEPTION(Erro, m_q->setUniDirectional(true));
    m_q->close();
    m_q->setUniDirectional(true);
    m_q->open();
    m_q->next();
    m_q->close();
    // Back to buffered: every row is held again.
    m_q->setUniDirectional(false);
    m_q->open();
    m_q->fetchAll();
    QCOMPARE(m_q->recordCount(), 5);
    m_q->first();
    QCOMPARE(m_q->fieldByName(u"codigo"_s), u"1"_s);
}

QTEST_GUILESS_MAIN(TstHostAvanco)
#include "tst_hostavanco.moc"
