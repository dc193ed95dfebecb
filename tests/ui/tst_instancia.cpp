#include "JanelaTeste.h"
#include "context/Configuracao.h"
#include "fixtures/CenarioJanela.h"
#include "platform/InstanciaUnica.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/Programa.h"

#include <csignal>

#include <QApplication>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// This program started again as another copy of the integrator: the start-up that the real
// program runs, with the boxes written to standard output instead of shown.
int segundaCopia(const QStringList &argumentos)
{
    CaixaMensagem::Gravador caixas;
    InstanciaUnica guarda(argumentos.value(0), argumentos.value(1));
    const int status = ExecutaPrograma(Configuracao(argumentos.value(2)), guarda);
    QTextStream(stdout) << caixas.textos().join(u'\n') << Qt::endl;
    return status;
}

// A copy that takes the guard and stays, until it is killed.
int copiaQueSegura(const QStringList &argumentos)
{
    InstanciaUnica guarda(argumentos.value(0), argumentos.value(1));
    QTextStream(stdout) << (guarda.tenta() ? "segura" : "recusada") << Qt::endl;
    return QApplication::exec();
}

// A copy that is refused and asks the holder to show itself.
int copiaQuePede(const QStringList &argumentos)
{
    InstanciaUnica guarda(argumentos.value(0), argumentos.value(1));
    QTextStream saida(stdout);
    saida << (guarda.tenta() ? "segura" : "recusada") << Qt::endl;
    saida << (guarda.pedeParaMostrar() ? "chamada" : "sem resposta") << Qt::endl;
    return 0;
}

QProcess *inicia(const QString &modo, const QStringList &argumentos, QObject *dono)
{
    auto *p = new QProcess(dono);
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), QStringList{modo} + argumentos);
    return p;
}

} // namespace

// One copy per logon, with real processes: the guard's lock and channel in a folder of the
// test's own, under a name of its own.
class TstInstancia : public QObject
{
    Q_OBJECT

private slots:
    void segundaCopiaTrazAPrimeira_data();
    void segundaCopiaTrazAPrimeira();
    void outraSessaoETravaAbandonada();
};

void TstInstancia::segundaCopiaTrazAPrimeira_data()
{
    QTest::addColumn<bool>("escondida");
    QTest::newRow("minimizada") << false;
    QTest::newRow("escondida") << true;
}

void TstInstancia::segundaCopiaTrazAPrimeira()
{
    QFETCH(bool, escondida);
    QTemporaryDir pasta;
    const QString nome = u"Quelo Integrador Mobile-teste"_s;
    CenarioJanela c;
    InstanciaUnica guarda(nome, pasta.path());
    QVERIFY(guarda.tenta());
    JanelaTeste t(c.configuracao());
    t.programa().atende(guarda);
    auto &j = t.janela();
    t.abre();
    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    if (escondida)
        j.hide();
    else
        j.showMinimized();
    QTRY_VERIFY(escondida ? !j.isVisible() : j.isMinimized());

    QProcess *segunda =
        inicia(u"--segunda-copia"_s, {nome, pasta.path(), c.ambiente().pasta()}, this);
    // The first copy answers while the second waits: the event loop must run meanwhile.
    QTRY_COMPARE_WITH_TIMEOUT(segunda->state(), QProcess::NotRunning, 30000);
    QCOMPARE(segunda->exitStatus(), QProcess::NormalExit);
    QCOMPARE(segunda->exitCode(), 0);
    QCOMPARE(QString::fromUtf8(segunda->readAllStandardOutput()),
             u"Este programa já está em execução!\n"_s);

    QTRY_VERIFY(j.isVisible() && !j.isMinimized());
    // Shown again from hidden, the window went through its show handler: logged out.
    QCOMPARE(controle<QLineEdit>(j, "ECodProfissional")->isEnabled(), !escondida);
}

void TstInstancia::outraSessaoETravaAbandonada()
{
    QTemporaryDir pasta;
    const QString nome = u"Quelo Integrador Mobile-usuario1"_s;
    QProcess *primeira = inicia(u"--segura"_s, {nome, pasta.path()}, this);
    QVERIFY(primeira->waitForReadyRead(30000));
    QCOMPARE(primeira->readLine(), QByteArray("segura\n"));

    // Held by a living copy: refused here.
    InstanciaUnica mesma(nome, pasta.path());
    QVERIFY(!mesma.tenta());
    // Another logon of the machine runs its own copy.
    InstanciaUnica outraSessao(u"Quelo Integrador Mobile-usuario2"_s, pasta.path());
    QVERIFY(outraSessao.tenta());

    // A copy that ended without releasing its lock (killed, a power cut) leaves it behind,
    // socket and all; the next start takes it over and can be called to the front.
    ::kill(static_cast<pid_t>(primeira->processId()), SIGKILL);
    QVERIFY(primeira->waitForFinished(30000));
    InstanciaUnica nova(nome, pasta.path());
    QVERIFY(nova.tenta());
    QSignalSpy pedidos(&nova, &InstanciaUnica::mostrarPedido);
    QProcess *chamada = inicia(u"--pede"_s, {nome, pasta.path()}, this);
    QTRY_COMPARE_WITH_TIMEOUT(pedidos.size(), 1, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(chamada->state(), QProcess::NotRunning, 30000);
    QCOMPARE(chamada->readAllStandardOutput(), QByteArray("recusada\nchamada\n"));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList argumentos = QCoreApplication::arguments().mid(2);
    const QString modo = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (modo == u"--segunda-copia")
        return segundaCopia(argumentos);
    if (modo == u"--segura")
        return copiaQueSegura(argumentos);
    if (modo == u"--pede")
        return copiaQuePede(argumentos);
    TstInstancia teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_instancia.moc"
