#include "context/DM.h"
#include "fixtures/CenarioJanela.h"

#include <csignal>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Whether the process has a handler of its own for SIGTERM: the host database engine installs
// one on its first connection, so the window has shown and reached the host.
bool conectouAoHost(qint64 pid)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &linha : status.readAll().split('\n')) {
        if (linha.startsWith("SigCgt:")) {
            bool ok = false;
            const qulonglong mascara = linha.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mascara & (1ULL << (SIGTERM - 1)));
        }
    }
    return false;
}

// The window program on the scenario's deployment, in a logon of its own.
void iniciaJanela(QProcess &programa, CenarioJanela &c, const QTemporaryDir &runtime,
                  const QStringList &ambiente)
{
    // The embedded engine lets one process at a time have the host database open.
    c.dm().IBDatabase.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
    for (const QString &par : ambiente)
        env.insert(par.section(u'=', 0, 0), par.section(u'=', 1));
    programa.setProcessEnvironment(env);
    programa.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    programa.start(QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile"),
                   {u"--config"_s, c.configuracao().pasta()});
    QVERIFY(programa.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(conectouAoHost(programa.processId()), 60000);
    // The protection of exit() is put in place right after that first showing.
    QTest::qWait(1000);
}

} // namespace

// The program ends when the system asks it to or its display goes away, although the host
// database engine inside it takes the termination signals for itself.
class TstEncerramento : public QObject
{
    Q_OBJECT

private slots:
    void sigtermEncerraAJanela();
    void perdaDoVideoEncerraAJanela();
};

void TstEncerramento::sigtermEncerraAJanela()
{
    CenarioJanela c;
    QTemporaryDir runtime;
    QProcess programa;
    iniciaJanela(programa, c, runtime, {u"QT_QPA_PLATFORM=offscreen"_s});
    if (QTest::currentTestFailed())
        return;

    ::kill(static_cast<pid_t>(programa.processId()), SIGTERM);
    QVERIFY2(programa.waitForFinished(30000), "the program ignored SIGTERM");
    QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
    QCOMPARE(programa.exitCode(), 0);
}

void TstEncerramento::perdaDoVideoEncerraAJanela()
{
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    QVERIFY2(!xvfb.isEmpty(), "Xvfb is missing (scripts/setup installs it)");
    QProcess video;
    video.start(xvfb, {u"-displayfd"_s, u"1"_s, u"-nolisten"_s, u"tcp"_s});
    QVERIFY(video.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(video.canReadLine(), 30000);
    const QString tela = u":"_s + QString::fromLatin1(video.readLine().trimmed());

    CenarioJanela c;
    QTemporaryDir runtime;
    QProcess programa;
    iniciaJanela(programa, c, runtime, {u"QT_QPA_PLATFORM=xcb"_s, u"DISPLAY="_s + tela});
    if (QTest::currentTestFailed())
        return;

    // The display library ends the program with exit(); the engine's own shutdown then must
    // not keep it alive.
    video.kill();
    video.waitForFinished();
    QVERIFY2(programa.waitForFinished(30000), "the program outlived its display");
    QCOMPARE(programa.exitStatus(), QProcess::NormalExit);
}

QTEST_GUILESS_MAIN(TstEncerramento)
#include "tst_encerramento.moc"
