#include "context/DM.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "sql/NumeracaoFaa.h"

#include <memory>

#include <QTest>

using namespace Qt::StringLiterals;

// The greatest person code and visit number are kept from one import to the next (each import
// looks only from them upward): what the host holds when the next import starts is what counts,
// whoever wrote it meanwhile, and a host that holds less than what was kept is read again whole.
class TstSequencias : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void entreDuasImportacoes_data();
    void entreDuasImportacoes();
    void primeiraDoPrograma_data();
    void primeiraDoPrograma();

private:
    std::unique_ptr<ServidorFtp> m_servidor;
};

void TstSequencias::initTestCase()
{
    m_servidor = std::make_unique<ServidorFtp>();
}

void TstSequencias::entreDuasImportacoes_data()
{
    QTest::addColumn<QStringList>("entre");
    // The host code and the visit sequence the second import's person and visit get.
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("sequencia");

    const QString prefixo = PrefixoNumFaa(QDate::currentDate());
    QTest::newRow("nada entre elas") << QStringList{} << u"11"_s << u"00002"_s;
    // Another integrator (or the host's own users) wrote the next code and number.
    QTest::newRow("outro computador gravou depois")
        << QStringList{u"insert into pessoas (codigo, nome) values (11, 'DE OUTRO PC')"_s,
                       u"insert into faa (numfaa, codunidade) values ('%1' || '00002', 1)"_s.arg(
                           prefixo)}
        << u"12"_s << u"00003"_s;
    QTest::newRow("bem mais acima")
        << QStringList{u"insert into pessoas (codigo, nome) values (500, 'DE OUTRO PC')"_s,
                       u"insert into faa (numfaa, codunidade) values ('%1' || '00400', 1)"_s.arg(
                           prefixo)}
        << u"501"_s << u"00401"_s;
    // What the first import wrote is gone, the host holding less than what was kept: Ana comes
    // back under the code that is free again, Bia after her.
    QTest::newRow("apagados depois")
        << QStringList{u"delete from pessoas where codigo = 10"_s, u"delete from faa"_s} << u"11"_s
        << u"00001"_s;
}

void TstSequencias::entreDuasImportacoes()
{
    QFETCH(QStringList, entre);
    QFETCH(QString, codigo);
    QFETCH(QString, sequencia);

    ImportacaoTeste t(*m_servidor);
    t.executa(u"insert into pessoas (codigo, nome) values (9, 'DO QUELO')"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int ana =
            tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        tablet.visita(ana, {});
    }
    QCOMPARE(t.importa(), u"ok"_s);
    const QString prefixo = PrefixoNumFaa(QDate::currentDate());
    QCOMPARE(t.linhasHost(u"select codigo from pessoas where nome = 'ANA'"_s),
             QStringList{u"10"_s});
    QCOMPARE(t.linhasHost(u"select numfaa from faa"_s), QStringList{prefixo + u"00001"_s});

    for (const QString &sql : entre)
        t.executa(sql);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int bia =
            tablet.pessoa({{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1991/01/01"_s}});
        tablet.visita(bia, {});
    }
    t.painel.problemas.clear();
    const QString resultado = t.importa();
    QVERIFY2(resultado == u"ok", qPrintable(resultado + t.painel.problemas.join(u'\n')));
    QCOMPARE(t.linhasHost(u"select codigo from pessoas where nome = 'BIA'"_s), QStringList{codigo});
    QCOMPARE(t.linhasHost(u"select f.numfaa from faa f join pessoas p on p.codigo = f.codpessoa "
                          u"where p.nome = 'BIA'"_s),
             QStringList{prefixo + sequencia});
}

void TstSequencias::primeiraDoPrograma_data()
{
    // Host codes of people, and visit numbers of this month given by their sequence (a text
    // given whole is written as it is, after this month's prefix).
    QTest::addColumn<QList<qint64>>("codigos");
    QTest::addColumn<QStringList>("numeros");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("sequencia");

    QTest::newRow("vazio") << QList<qint64>{} << QStringList{} << u"0"_s << u"00001"_s;
    QTest::newRow("um só") << QList<qint64>{0} << QStringList{u"00041"_s} << u"1"_s << u"00042"_s;
    QTest::newRow("espalhados") << QList<qint64>{-7, -3, 0, 7, 1000, 65536, 65537, 1048575}
                                << QStringList{u"00001"_s, u"00002"_s, u"00999"_s, u"01024"_s,
                                               u"40000"_s}
                                << u"1048576"_s << u"40001"_s;
    QTest::newRow("no limite do inteiro")
        << QList<qint64>{1, 2147483646} << QStringList{u"99998"_s} << u"2147483647"_s << u"99999"_s;
    // Numbers of other lengths do not count; blanks around eleven characters do.
    QTest::newRow("outros comprimentos")
        << QList<qint64>{5} << QStringList{u"00017 "_s, u"000170"_s, u"0001"_s, u"99999999"_s}
        << u"6"_s << u"00018"_s;
}

// The first import of the program on a host finds the greatest code and number by look-ups on
// the keys' indexes: the same as the maximum of every row.
void TstSequencias::primeiraDoPrograma()
{
    QFETCH(QList<qint64>, codigos);
    QFETCH(QStringList, numeros);
    QFETCH(QString, codigo);
    QFETCH(QString, sequencia);

    ImportacaoTeste t(*m_servidor);
    const QString prefixo = PrefixoNumFaa(QDate::currentDate());
    for (const qint64 c : std::as_const(codigos))
        t.executa(u"insert into pessoas (codigo, nome) values (%1, 'DO QUELO')"_s.arg(c));
    for (const QString &n : std::as_const(numeros))
        t.executa(u"insert into faa (numfaa, codunidade) values ('%1', 1)"_s.arg(prefixo + n));
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int ana =
            tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        tablet.visita(ana, {});
    }
    QCOMPARE(t.importa(), u"ok"_s);
    QCOMPARE(t.linhasHost(u"select codigo from pessoas where nome = 'ANA'"_s), QStringList{codigo});
    QCOMPARE(t.linhasHost(u"select f.numfaa from faa f join pessoas p on p.codigo = f.codpessoa "
                          u"where p.nome = 'ANA'"_s),
             QStringList{prefixo + sequencia});
}

QTEST_GUILESS_MAIN(TstSequencias)
#include "tst_sequencias.moc"
