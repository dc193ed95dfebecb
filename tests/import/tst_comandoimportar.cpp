#include "app/LinhaComando.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "transfer/ContaConexao.h"

#include <memory>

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
    }
    const QString remoto = u"Quelo/AgenteSaude/"_s + ImportacaoTeste::NomeArquivo();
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

QTEST_GUILESS_MAIN(TstComandoImportar)
#include "tst_comandoimportar.moc"
