#include "app/LinhaComando.h"
#include "fixtures/ConferenciaImportacao.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "transfer/ContaConexao.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

// "importar CODIGO" on the command line: the card number looked up from the code, and the
// exit status of each kind of ending.
class TstComandoImportar : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }

    void saida_data();
    void saida();
    void reimportaCopiaRecebida();

private:
    std::unique_ptr<ServidorFtp> m_servidor;
};

void TstComandoImportar::saida_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<bool>("noServidor");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("pessoas");

    QTest::newRow("ok") << QStringList{u"7"_s} << true << QString() << 0 << 1;
    // Only a clean "ok" is 0: records set aside want the operator's eyes.
    QTest::newRow("registro separado: outro resultado")
        << QStringList{u"7"_s} << true << QString() << 1 << 1;
    QTest::newRow("arquivo ausente no servidor: outro resultado")
        << QStringList{u"7"_s} << false << QString() << 1 << 0;
    QTest::newRow("senha errada: erro") << QStringList{u"7"_s} << true << u"errada"_s << 2 << 0;
    QTest::newRow("profissional desconhecido")
        << QStringList{u"8"_s} << true << QString() << 2 << 0;
    QTest::newRow("sem código") << QStringList() << true << QString() << 2 << 0;
    QTest::newRow("código que não é número")
        << QStringList{u"7;1"_s} << true << QString() << 2 << 0;
}

void TstComandoImportar::saida()
{
    QFETCH(QStringList, argumentos);
    QFETCH(bool, noServidor);
    QFETCH(QString, senha);
    QFETCH(int, status);
    QFETCH(int, pessoas);

    ImportacaoTeste t(*m_servidor);
    const ContaFtp conta = m_servidor->conta();
    GravaContaFtp(t.ambiente().configuracao(), conta.usuario, senha.isEmpty() ? conta.senha : senha,
                  conta.host);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        if (QByteArray(QTest::currentDataTag()).startsWith("registro separado"))
            tablet.pessoa({{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1990/02/30"_s}});
    }
    const QString remoto = ServidorFtp::arquivoDoAgente(ImportacaoTeste::Cns());
    QFile::remove(m_servidor->caminho(remoto));
    if (noServidor) {
        QFile f(t.arquivoTablet());
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_servidor->grava(remoto, f.readAll());
    }

    const int obtido = LinhaComando::executa(QStringList{u"QueloIntegradorMobile"_s, u"--config"_s,
                                                         t.ambiente().pasta(), u"importar"_s} +
                                             argumentos);

    QCOMPARE(obtido, status);
    QCOMPARE(t.conta(u"pessoas"_s), pessoas);
}

// "importar CODIGO --arquivo" on a copy kept in Recebidos: no FTP, no new copy, the same rules,
// nothing doubled; a second time changes nothing more in the host (only the audit gains the
// run's lines).
void TstComandoImportar::reimportaCopiaRecebida()
{
    ImportacaoTeste t(*m_servidor);
    const ContaFtp conta = m_servidor->conta();
    GravaContaFtp(t.ambiente().configuracao(), conta.usuario, conta.senha, conta.host);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int ana =
            tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        tablet.pessoa({{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1990/02/30"_s}});
        tablet.domicilio(ana, {{u"Nomelogradouro"_s, u"das Flores"_s}, {u"bairro"_s, u"Centro"_s}});
        tablet.visita(ana, {{u"Data"_s, u"2024/03/02"_s}}, {1});
    }
    const QString remoto = ServidorFtp::arquivoDoAgente(ImportacaoTeste::Cns());
    QFile f(t.arquivoTablet());
    QVERIFY(f.open(QIODevice::ReadOnly));
    m_servidor->grava(remoto, f.readAll());
    const auto importar = [&](const QStringList &mais) {
        return LinhaComando::executa(QStringList{u"QueloIntegradorMobile"_s, u"--config"_s,
                                                 t.ambiente().pasta(), u"importar"_s, u"7"_s} +
                                     mais);
    };
    QCOMPARE(importar({}), 1);
    const QDir recebidos(t.ambiente().arquivo(u"Recebidos"_s));
    const QStringList copias = recebidos.entryList(QDir::Files);
    QCOMPARE(copias.size(), 1);
    const QString copia = recebidos.filePath(copias.first());
    const QByteArray copiaAntes = [&] {
        QFile c(copia);
        return c.open(QIODevice::ReadOnly) ? c.readAll() : QByteArray();
    }();
    // The server is not asked again.
    QFile::remove(m_servidor->caminho(remoto));

    LeitorHost leitor(t.ambiente().host().caminho());
    RetratoHost retratos[3];
    retratos[0] = RetratoHost::de(leitor);
    QCOMPARE(importar({u"--arquivo"_s, copia}), 1);
    retratos[1] = RetratoHost::de(leitor);
    QCOMPARE(importar({u"--arquivo"_s, copia}), 1);
    retratos[2] = RetratoHost::de(leitor);

    // The first one finds everyone already there (a household updated takes the agent as its
    // professional, as an update does); the second one has nothing left to change.
    for (const QString &tabela : RetratoHost::tabelas()) {
        if (tabela == u"logs")
            continue;
        QCOMPARE(retratos[1].linhas.value(tabela).size(), retratos[0].linhas.value(tabela).size());
        QCOMPARE(retratos[2].linhas.value(tabela), retratos[1].linhas.value(tabela));
    }
    QCOMPARE(t.conta(u"pessoas"_s), 1);
    QCOMPARE(t.conta(u"faa"_s), 1);
    QCOMPARE(recebidos.entryList(QDir::Files), copias);
    QFile c(copia);
    QVERIFY(c.open(QIODevice::ReadOnly));
    QCOMPARE(c.readAll(), copiaAntes);

    // A file from elsewhere is kept in Recebidos as a download is: once, when it holds the
    // bytes of the agent's last copy already; one that is not there is refused.
    QCOMPARE(importar({u"--arquivo"_s, t.arquivoTablet()}), 1);
    QCOMPARE(recebidos.entryList(QDir::Files), copias);
    const QString outro = t.ambiente().arquivo(u"outro.db"_s);
    {
        QFile arquivo(outro);
        QVERIFY(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("outro arquivo");
    }
    QCOMPARE(importar({u"--arquivo"_s, outro}), 1);
    QCOMPARE(recebidos.entryList(QDir::Files).size(), 2);
    QCOMPARE(importar({u"--arquivo"_s, t.ambiente().arquivo(u"nao_existe.db"_s)}), 1);
    QCOMPARE(importar({u"--arquivo"_s}), 2);
}

QTEST_GUILESS_MAIN(TstComandoImportar)
#include "tst_comandoimportar.moc"
