#include "app/LinhaComando.h"
#include "context/OperacaoEmAndamento.h"
#include "context/TravaPasta.h"
#include "fixtures/Arquivos.h"
#include "fixtures/CenarioLote.h"
#include "transfer/ContaConexao.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Cns = u"700000000000011"_s;
const QString Programa = QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile");

struct Execucao
{
    int status = -1;
    QString saida;
    QString erros;
};

Execucao roda(const QString &pasta, const QStringList &argumentos)
{
    QProcess p;
    p.start(Programa, QStringList{u"--config"_s, pasta} + argumentos);
    if (!p.waitForFinished(120000))
        qFatal("the program did not finish");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// One agent with work on its tablet, the FTP account saved: a run of any command here would
// log in to the server, replace the agent's file and write the new person into the host.
void prepara(CenarioLote &c)
{
    c.agente(1, u"Ana"_s, Cns);
    c.arquivoTablet(1, Cns, u"NOVA DA ANA"_s);
    c.executa(u"insert into ParametrosMobile (Lancamento, CartaoSusTodos, CartaoSusBloqInc) "
              "values (1, 'Sim', 'Sim')"_s);
    const ContaFtp conta = c.servidor().conta();
    GravaContaFtp(c.ambiente().configuracao(), conta.usuario, conta.senha, conta.host);
}

QString novas(CenarioLote &c)
{
    return c.valorHost(u"select count(*) from pessoas where nome starting with 'NOVA'"_s);
}

} // namespace

// One operation per settings folder across processes: a second process of the program on the
// same folder is refused at once while another one works it, and a process that dies lets
// the folder go.
class TstTravaPasta : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        QVERIFY(!OperacaoEmAndamento::ativa());
        TravaPasta::definePasta(QString());
    }
    void outroProcessoRecusado_data();
    void outroProcessoRecusado();
    void processoMortoLibera();
    void mesmoProcessoTomaDeNovo();
};

void TstTravaPasta::outroProcessoRecusado_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::newRow("sincronizar") << QStringList{u"sincronizar"_s};
    QTest::newRow("exportar") << QStringList{u"exportar"_s, u"1"_s};
    QTest::newRow("importar") << QStringList{u"importar"_s, u"1"_s};
    QTest::newRow("importar --arquivo")
        << QStringList{u"importar"_s, u"1"_s, u"--arquivo"_s, u"COPIA"_s};
    QTest::newRow("publicar-conexao") << QStringList{u"publicar-conexao"_s};
}

void TstTravaPasta::outroProcessoRecusado()
{
    QFETCH(QStringList, argumentos);
    CenarioLote c;
    prepara(c);
    const QString pasta = c.ambiente().pasta();
    const QString copia = c.ambiente().arquivo(u"copia.db"_s);
    QVERIFY(QFile::copy(c.servidor().caminho(ServidorFtp::arquivoDoAgente(Cns)), copia));
    argumentos.replaceInStrings(u"COPIA"_s, copia);
    const QByteArray noServidor = c.servidor().le(ServidorFtp::arquivoDoAgente(Cns));

    // This test process exports on the folder, as the window would.
    TravaPasta::definePasta(pasta);
    const OperacaoEmAndamento exportacao(u"exportação"_s, OperacaoEmAndamento::Alcance::Pasta);
    const QByteArray trava = LeArquivo(TravaPasta::arquivo(pasta));
    QCOMPARE(trava, u"exportação\n%1\n"_s.arg(QCoreApplication::applicationPid()).toUtf8());

    QElapsedTimer relogio;
    relogio.start();
    const Execucao e = roda(pasta, argumentos);

    QCOMPARE(e.status, 2);
    QCOMPARE(e.erros,
             u"Aguarde: já há uma operação em andamento (exportação, processo %1).\n"_s.arg(
                 QCoreApplication::applicationPid()));
    QCOMPARE(e.saida, QString());
    // Refused at once, not after a connection's timeout.
    QVERIFY2(relogio.elapsed() < 30000, qPrintable(QString::number(relogio.elapsed())));
    // Nothing started: no connection to the server, its file as it was, nothing in the host,
    // and the holder's line still the holder's.
    QCOMPARE(c.servidor().comandos(), QStringList());
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(Cns)), noServidor);
    QCOMPARE(novas(c), u"0"_s);
    QVERIFY(!QFile::exists(c.ambiente().arquivo(u"TabletsConexao.txt"_s)));
    QCOMPARE(LeArquivo(TravaPasta::arquivo(pasta)), trava);
}

void TstTravaPasta::processoMortoLibera()
{
    // The connection file's upload crawls: its process holds the folder for minutes.
    CenarioLote c({ServidorFtp::lento(1)});
    prepara(c);
    const QString pasta = c.ambiente().pasta();
    const QByteArray noServidor = c.servidor().le(ServidorFtp::arquivoDoAgente(Cns));

    QProcess primeiro;
    primeiro.start(Programa, {u"--config"_s, pasta, u"publicar-conexao"_s});
    QVERIFY(primeiro.waitForStarted());
    const QByteArray linha =
        u"envio do arquivo de conexão\n%1\n"_s.arg(primeiro.processId()).toUtf8();
    QDeadlineTimer prazo(60000);
    while (LeArquivo(TravaPasta::arquivo(pasta)) != linha && !prazo.hasExpired() &&
           primeiro.state() == QProcess::Running)
        QTest::qWait(20);
    QCOMPARE(LeArquivo(TravaPasta::arquivo(pasta)), linha);
    // Still under way: its upload has not ended.
    QTest::qWait(200);
    QCOMPARE(primeiro.state(), QProcess::Running);

    const Execucao recusado = roda(pasta, {u"sincronizar"_s});
    QCOMPARE(recusado.status, 2);
    QCOMPARE(recusado.erros,
             u"Aguarde: já há uma operação em andamento (envio do arquivo de conexão, processo "
             u"%1).\n"_s.arg(primeiro.processId()));
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(Cns)), noServidor);
    QCOMPARE(novas(c), u"0"_s);

    // Killed in the middle, with no chance to clean up: its lock goes with it.
    primeiro.kill();
    QVERIFY(primeiro.waitForFinished(30000));
    QCOMPARE(primeiro.exitStatus(), QProcess::CrashExit);
    c.servidor().defineFalhas({});

    // Run here: the host database of the test is embedded, one process's at a time.
    QCOMPARE(
        LinhaComando::executa({u"QueloIntegradorMobile"_s, u"--config"_s, pasta, u"sincronizar"_s}),
        0);
    // The command line set the folder for its own run only.
    QCOMPARE(TravaPasta::pasta(), QString());
    QCOMPARE(novas(c), u"1"_s);
    QCOMPARE(c.agenteNoArquivo(Cns), u"1"_s);
    // A run that ended leaves no holder's line behind.
    QCOMPARE(LeArquivo(TravaPasta::arquivo(pasta)), QByteArray());
}

void TstTravaPasta::mesmoProcessoTomaDeNovo()
{
    // A command takes the folder before it opens anything, and its run takes it again with its
    // mark: within one process that is no refusal, and the folder is free once both are done.
    CenarioLote c;
    prepara(c);
    const QString pasta = c.ambiente().pasta();
    TravaPasta::definePasta(pasta);
    {
        const TravaPasta comando(u"sincronização"_s);
        const OperacaoEmAndamento lote(u"sincronização"_s, OperacaoEmAndamento::Alcance::Pasta);
        const Execucao e = roda(pasta, {u"exportar"_s, u"1"_s});
        QCOMPARE(e.status, 2);
        QVERIFY2(e.erros.contains(u"(sincronização, processo"_s), qPrintable(e.erros));
    }
    QCOMPARE(LeArquivo(TravaPasta::arquivo(pasta)), QByteArray());
}

QTEST_GUILESS_MAIN(TstTravaPasta)
#include "tst_travapasta.moc"
