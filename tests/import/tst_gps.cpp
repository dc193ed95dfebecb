#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"

#include <memory>

#include <QTest>

using namespace Qt::StringLiterals;

// The positions kept in host gps with each imported record: what a row holds, the rows
// already there, and a record without a position or without a known professional.
class TstGps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }

    void posicoesDoCadastro_data();
    void posicoesDoCadastro();

private:
    std::unique_ptr<ServidorFtp> m_servidor;
};

void TstGps::posicoesDoCadastro_data()
{
    QTest::addColumn<QString>("gpsinsert");
    QTest::addColumn<QString>("gpsupdate");
    QTest::addColumn<QString>("usuario");
    // The same tablet file imported twice; the rows afterwards, as codprofissional, operacao,
    // posicao, posicao1, posicao2, sorted.
    QTest::addColumn<QStringList>("linhas");

    const QString conhecido = TrabalhoTablet::usuario();
    const QString p = ImportacaoTeste::CodProfissional();
    // An empty position writes no row at all.
    QTest::newRow("sem posição") << QString() << QString() << conhecido << QStringList();
    // The text is split at the space into posicao1 and posicao2. The second import finds both rows
    // and adds none.
    QTest::newRow("posições gravadas uma vez")
        << u"-23.55 -46.63"_s << u"-23.56 -46.64"_s << conhecido
        << QStringList{p + u"|Atualização|-23.56 -46.64|-23.56|-46.64"_s,
                       p + u"|Inserção|-23.55 -46.63|-23.55|-46.63"_s};
    QTest::newRow("Localização é -- -- e se repete")
        << u"Localização"_s << QString() << conhecido
        << QStringList{p + u"|Inserção|-- --|--|--"_s, p + u"|Inserção|-- --|--|--"_s};
    // With no space to split at, both halves take the whole word; unlike "-- --", it is found
    // again, so one row remains.
    QTest::newRow("posição de uma palavra")
        << u"desconhecida"_s << QString() << conhecido
        << QStringList{p + u"|Inserção|desconhecida|desconhecida|desconhecida"_s};
    // The user matches no professional, so codprofissional stays empty in both rows.
    QTest::newRow("profissional desconhecido: nunca se acha, repete")
        << u"-23.55 -46.63"_s << QString() << u"acs.joana"_s
        << QStringList{u"|Inserção|-23.55 -46.63|-23.55|-46.63"_s,
                       u"|Inserção|-23.55 -46.63|-23.55|-46.63"_s};
}

void TstGps::posicoesDoCadastro()
{
    QFETCH(QString, gpsinsert);
    QFETCH(QString, gpsupdate);
    QFETCH(QString, usuario);
    QFETCH(QStringList, linhas);

    ImportacaoTeste t(*m_servidor);
    int codigo = 0;
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        codigo = tablet.pessoa({{u"nome"_s, u"ANA"_s},
                                {u"DtNascimentoT"_s, u"1990/01/01"_s},
                                {u"DataLanc"_s, u"2024/03/05"_s},
                                {u"usuario"_s, usuario},
                                {u"gpsinsert"_s, gpsinsert},
                                {u"gpsupdate"_s, gpsupdate}});
    }

    QCOMPARE(t.importa(), u"ok"_s);
    // Saved again on the same day, with a change (the same work again would land once).
    TrabalhoTablet(t.arquivoTablet())
        .alteraPessoa(codigo, {{u"fone"_s, u"3333-0000"_s},
                               {u"DataLanc"_s, u"2024/03/05"_s},
                               {u"usuario"_s, usuario}});
    QCOMPARE(t.importa(), u"ok"_s);

    QCOMPARE(t.linhasHost(u"select codprofissional, operacao, posicao, posicao1, posicao2 from gps "
                          "order by 1, 2, 3"_s),
             linhas);
    // Of the one person, on the day of the record.
    if (!linhas.isEmpty())
        QCOMPARE(t.linhasHost(u"select distinct codpessoa, data, tipo from gps"_s),
                 QStringList{u"0|05/03/2024|Cad. Pessoa"_s});
}

QTEST_GUILESS_MAIN(TstGps)
#include "tst_gps.moc"
