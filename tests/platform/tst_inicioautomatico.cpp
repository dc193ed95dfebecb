/*
 * Writes the autostart entry, reads it back from disk and compares it with the exact text
 * expected. One test goes through the default folder under a temporary HOME and repeats both
 * writing and removing; the other passes the folders explicitly and concentrates on the quoting of
 * the Exec line. That line is checked twice, as raw text and again after argumentosExec has split
 * it into arguments, so a mistake in the expected text does not go unnoticed.
 */
#include "fixtures/Arquivos.h"
#include "platform/InicioAutomatico.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Nome = u"Quelo Integrador Mobile"_s;
// The entry on Linux runs the program without the ".exe" ending, and its file name is the
// program's name in lower case with hyphens for the blanks, as the expected values below show.
const QString Arquivo = u"QueloIntegradorMobile.exe"_s;

// The arguments of an Exec value as a launcher reads them: first the string escapes of the
// desktop entry format, then the quoting (a backslash before ", `, $ and itself), "%%" for "%".
QStringList argumentosExec(const QString &valor)
{
    // First pass: two backslashes become one and a lone backslash stays. A quote inside a folder
    // name is stored as two backslashes and a quote, which leaves one backslash and the quote for
    // the second pass to reduce to the quote itself. A real backslash is stored as four, then read
    // as two, then as one.
    QString texto;
    for (qsizetype i = 0; i < valor.size(); ++i) {
        if (valor.at(i) == u'\\' && i + 1 < valor.size() && valor.at(i + 1) == u'\\')
            ++i;
        texto += valor.at(i);
    }
    QStringList argumentos;
    QString atual;
    bool dentro = false;
    // Tells an argument that is present but empty from no argument at all: an opening quote sets
    // it, so "" counts as an argument, while several blanks in a row add nothing.
    bool tem = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        // A backslash escapes the next character only inside quotes; outside them it is an
        // ordinary character.
        if (dentro && c == u'\\' && i + 1 < texto.size()) {
            atual += texto.at(++i);
        } else if (c == u'"') {
            dentro = !dentro;
            tem = true;
        } else if (c == u'%' && i + 1 < texto.size() && texto.at(i + 1) == u'%') {
            atual += texto.at(++i);
        } else if (c == u' ' && !dentro) {
            if (tem)
                argumentos << atual;
            atual.clear();
            tem = false;
        } else {
            atual += c;
            tem = true;
        }
    }
    if (tem)
        argumentos << atual;
    return argumentos;
}

} // namespace

// Start at logon on Linux: the XDG autostart entry, written and removed in a home of the
// test's own.
class TstInicioAutomatico : public QObject
{
    Q_OBJECT

private slots:
    void gravaDuasVezesApagaDuasVezes();
    void caminhoDoPrograma_data();
    void caminhoDoPrograma();
};

void TstInicioAutomatico::gravaDuasVezesApagaDuasVezes()
{
    QTemporaryDir casa;
    // HOME is changed for the whole process and XDG_CONFIG_HOME is removed because it would take
    // precedence over HOME/.config. This must come before the first call that looks up the folder.
    qputenv("HOME", casa.path().toUtf8());
    qunsetenv("XDG_CONFIG_HOME");
    const QString pasta = casa.filePath(u".config/autostart"_s);
    const QString entrada = QDir(pasta).filePath(u"quelo-integrador-mobile.desktop"_s);
    QCOMPARE(PastaAutostart(), pasta);

    // Removing what is not there changes nothing and raises nothing.
    PararDeIniciarComWindows(Nome);
    QVERIFY(!QFile::exists(pasta));

    IniciarComWindows(Nome, Arquivo);
    const QByteArray primeira = LeArquivo(entrada);
    QVERIFY(QDir(pasta).mkpath(u"."_s));
    // An entry of some other program in the same folder, which must survive both the second write
    // and the removals.
    QFile outro(QDir(pasta).filePath(u"outro.desktop"_s));
    QVERIFY(outro.open(QIODevice::WriteOnly));
    outro.close();
    IniciarComWindows(Nome, Arquivo);

    // One entry, the same both times, running the program's folder's executable.
    QCOMPARE(LeArquivo(entrada), primeira);
    QCOMPARE(QDir(pasta).entryList(QDir::Files),
             (QStringList{u"outro.desktop"_s, u"quelo-integrador-mobile.desktop"_s}));
    const QString programa = QCoreApplication::applicationDirPath() + u"/QueloIntegradorMobile"_s;
    // The text expected below puts the path in unescaped, which is right only when it holds none
    // of the characters that the entry has to escape. A build folder with one of them stops here
    // with a clear message instead of a confusing difference.
    QVERIFY2(!programa.contains(u'"') && !programa.contains(u'%') && !programa.contains(u'$') &&
                 !programa.contains(u'\\') && !programa.contains(u'`'),
             "the build folder needs no escapes here");
    QCOMPARE(QString::fromUtf8(primeira),
             u"[Desktop Entry]\nType=Application\nName=Quelo Integrador Mobile\n"
             u"Exec=\"%1\"\nIcon=quelo-integrador-mobile\nTerminal=false\n"
             u"X-GNOME-Autostart-enabled=true\n"_s.arg(programa));

    PararDeIniciarComWindows(Nome);
    PararDeIniciarComWindows(Nome);
    QCOMPARE(QDir(pasta).entryList(QDir::Files), QStringList{u"outro.desktop"_s});
}

void TstInicioAutomatico::caminhoDoPrograma_data()
{
    QTest::addColumn<QString>("pastaPrograma");
    QTest::addColumn<QString>("pastaConfig");
    QTest::addColumn<QString>("exec");
    QTest::newRow("simples") << u"/opt/quelo"_s << QString()
                             << u"Exec=\"/opt/quelo/QueloIntegradorMobile\""_s;
    QTest::newRow("espaços") << u"/opt/Quelo Mobile"_s << QString()
                             << u"Exec=\"/opt/Quelo Mobile/QueloIntegradorMobile\""_s;
    QTest::newRow("reservados") << u"/opt/a\"b`c$d\\e 100%"_s << QString()
                                << u"Exec=\"/opt/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e 100%%/"
                                   u"QueloIntegradorMobile\""_s;
    // A copy started with --config starts on its folder again.
    QTest::newRow("--config com espaço")
        << u"/opt/quelo"_s << u"/srv/quelo dados"_s
        << u"Exec=\"/opt/quelo/QueloIntegradorMobile\" --config \"/srv/quelo dados\""_s;
    QTest::newRow("--config reservados")
        << u"/opt/Quelo Mobile"_s << u"/srv/a\"b $c 100%"_s
        << u"Exec=\"/opt/Quelo Mobile/QueloIntegradorMobile\" --config "
           u"\"/srv/a\\\\\"b \\\\$c 100%%\""_s;
}

void TstInicioAutomatico::caminhoDoPrograma()
{
    QFETCH(QString, pastaPrograma);
    QFETCH(QString, pastaConfig);
    QFETCH(QString, exec);
    QTemporaryDir pasta;
    IniciarComWindows(Nome, Arquivo, pasta.path(), pastaPrograma, pastaConfig);
    const QStringList linhas =
        QString::fromUtf8(
            LeArquivo(QDir(pasta.path()).filePath(u"quelo-integrador-mobile.desktop"_s)))
            .split(u'\n');
    // Comparing the whole filtered list, not just its first item, also proves that there is
    // exactly one Exec line.
    const QStringList execs = linhas.filter(QRegularExpression(u"^Exec="_s));
    QCOMPARE(execs, QStringList{exec});

    // Read back as a launcher reads it: the program, then --config and the folder as given.
    QStringList esperados{pastaPrograma + u"/QueloIntegradorMobile"_s};
    if (!pastaConfig.isEmpty())
        esperados << u"--config"_s << pastaConfig;
    // The five characters skipped are "Exec=".
    QCOMPARE(argumentosExec(execs.first().mid(5)), esperados);
}

QTEST_GUILESS_MAIN(TstInicioAutomatico)
#include "tst_inicioautomatico.moc"
