/*
 * Checks what one command-line synchronization leaves behind: its exit status and the agent's file
 * on the FTP server. The runs go through LinhaComando::executa inside the test process, against a
 * scenario whose host rows, tablet file and FTP account were set up first. The settings folder
 * passed with --config links the steps, since an account saved there is the one the run logs in
 * with. One test saves that account directly, the other by starting the built program.
 */
#include "app/LinhaComando.h"
#include "fixtures/CenarioLote.h"
#include "transfer/ContaConexao.h"

#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// "sincronizar" on the command line: one batch run with the options saved in the host, and the
// exit status of each kind of ending.
class TstComandoSincronizar : public QObject
{
    Q_OBJECT

private slots:
    void saida_data();
    void saida();
    void contaGravadaPeloComando();
};

void TstComandoSincronizar::saida_data()
{
    // An empty "senha" stands for the server's real password, and "semCartao" adds a second agent
    // without a card number.
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("enviado");
    QTest::addColumn<bool>("semCartao");

    QTest::newRow("todos recebidos e enviados") << QStringList() << QString() << 0 << true << false;
    // An agent without a card number is listed, and the run still reaches its final line.
    QTest::newRow("até a linha final, com ACS listado")
        << QStringList() << QString() << 1 << true << true;
    // The agent without a card is present here too, yet the status is 2 and not 1: an error
    // outranks a listed problem.
    QTest::newRow("senha errada: erro") << QStringList() << u"errada"_s << 2 << false << true;
    QTest::newRow("argumento a mais") << QStringList{u"7"_s} << QString() << 2 << false << true;
}

void TstComandoSincronizar::saida()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, senha);
    QFETCH(int, status);
    QFETCH(bool, enviado);
    QFETCH(bool, semCartao);

    CenarioLote c;
    c.agente(1, u"Ana"_s, u"700000000000011"_s);
    if (semCartao)
        c.agente(2, u"Bruno"_s, QString());
    // The tablet's file names no agent, so an empty result from agenteNoArquivo afterwards means
    // it was not replaced, while "1" means Ana's export took its place.
    c.arquivoTablet(1, u"700000000000011"_s, u"NOVA DA ANA"_s);
    c.executa(u"insert into ParametrosMobile (Lancamento, CartaoSusTodos, CartaoSusBloqInc) "
              "values (1, 'Sim', 'Sim')"_s);
    const ContaFtp conta = c.servidor().conta();
    GravaContaFtp(c.ambiente().configuracao(), conta.usuario, senha.isEmpty() ? conta.senha : senha,
                  conta.host);

    // The program name comes first, as in argv, and the row's arguments follow the command:
    // "sincronizar 7" in the last row.
    const int obtido = LinhaComando::executa(QStringList{u"QueloIntegradorMobile"_s, u"--config"_s,
                                                         c.ambiente().pasta(), u"sincronizar"_s} +
                                             argumentos);

    QCOMPARE(obtido, status);
    QCOMPARE(c.agenteNoArquivo(u"700000000000011"_s), enviado ? u"1"_s : u""_s);
    if (enviado) {
        // The options as saved in the host.
        ArquivoSqlite arquivo(
            c.servidor().caminho(ServidorFtp::arquivoDoAgente(u"700000000000011"_s)));
        QCOMPARE(arquivo.valor(u"select SusBloqInc from profissionais"_s), u"Sim"_s);
    }
}

void TstComandoSincronizar::contaGravadaPeloComando()
{
    CenarioLote c;
    c.agente(1, u"Ana"_s, u"700000000000011"_s);
    c.arquivoTablet(1, u"700000000000011"_s, u"NOVA DA ANA"_s);
    c.executa(u"insert into ParametrosMobile (Lancamento, CartaoSusTodos, CartaoSusBloqInc) "
              "values (1, 'Sim', 'Sim')"_s);
    // Under the default key, the "g" of "agentes" scrambles into a line break.
    c.servidor().defineConta(u"novo"_s, u"agentes"_s);
    const QString pasta = c.ambiente().pasta();

    QProcess conta;
    conta.start(QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile"),
                {u"--config"_s, pasta, u"conta-ftp"_s, u"--usuario"_s, u"novo"_s, u"--host"_s,
                 c.servidor().conta().host});
    // The password goes in as one line on standard input, and closing the channel gives the child
    // its end of input.
    conta.write("agentes\n");
    conta.closeWriteChannel();
    QVERIFY(conta.waitForFinished(60000));
    QVERIFY2(conta.exitCode() == 0, conta.readAllStandardError().constData());

    const int obtido =
        LinhaComando::executa({u"QueloIntegradorMobile"_s, u"--config"_s, pasta, u"sincronizar"_s});

    QCOMPARE(obtido, 0);
    // Shows that the run used the saved user.
    QVERIFY(c.servidor().comandos().contains(u"USER novo"_s));
    // Received and sent again: the login went through.
    QCOMPARE(c.agenteNoArquivo(u"700000000000011"_s), u"1"_s);
}

QTEST_GUILESS_MAIN(TstComandoSincronizar)
#include "tst_comandosincronizar.moc"
