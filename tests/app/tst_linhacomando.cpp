/*
 * Starts the built program as a child process with different arguments and checks its exit status,
 * output and effect on disk. Each test goes through one helper that waits for the process to end
 * and hands back status, standard output and standard error. One table of argument lists covers
 * help, version and usage errors, and a separate test runs the same command twice on one file. The
 * help test also reads the command table linked into the test and compares it with what the
 * separate process printed.
 */
#include "app/LinhaComando.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The program as an operator's script runs it: exit status and what it prints.
class TstLinhaComando : public QObject
{
    Q_OBJECT

private slots:
    void comandos_data();
    void comandos();
    void criarModeloNaoSobrescreve();
    void ajudaNomeiaCadaComando();

private:
    struct Saida
    {
        int status;
        QString saida;
        QString erros;
    };
    // Blocks until the child ends, for at most 60 seconds. A program that cannot start also makes
    // the wait return false, so both cases reach qFatal, which aborts the whole test run. QVERIFY
    // would not compile here, since it leaves through a plain return and this function returns a
    // value.
    static Saida roda(const QStringList &argumentos)
    {
        QProcess p;
        p.start(QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile"), argumentos);
        if (!p.waitForFinished(60000))
            qFatal("the program did not finish");
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

// Qt Test pairs this with comandos() by the _data suffix and runs that slot once per row. The text
// is a fragment to find, not the whole output: "1." accepts any 1.x version.
void TstLinhaComando::comandos_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("texto");
    QTest::newRow("ajuda") << QStringList{u"--help"_s} << 0 << u"criar-modelo ARQUIVO"_s;
    QTest::newRow("ajuda curta") << QStringList{u"-h"_s} << 0 << u"criar-modelo ARQUIVO"_s;
    QTest::newRow("versão") << QStringList{u"--version"_s} << 0 << u"Quelo Integrador Mobile 1."_s;
    QTest::newRow("comando desconhecido")
        << QStringList{u"apagar-tudo"_s} << 2
        << u"Comando desconhecido: apagar-tudo. Veja os comandos e as opções com --help."_s;
    QTest::newRow("opção desconhecida")
        << QStringList{u"--depressa"_s} << 2 << u"Opção desconhecida: --depressa. Veja"_s;
    QTest::newRow("pasta inexistente")
        << QStringList{u"--config"_s, u"/nao/existe"_s, u"sincronizar"_s} << 2
        << u"A pasta de configuração não existe"_s;
    QTest::newRow("--config sem pasta")
        << QStringList{u"--config"_s} << 2 << u"precisa de uma pasta"_s;
    QTest::newRow("criar-modelo sem arquivo")
        << QStringList{u"criar-modelo"_s} << 2 << u"Uso: criar-modelo ARQUIVO"_s;
}

void TstLinhaComando::comandos()
{
    QFETCH(QStringList, argumentos);
    QFETCH(int, status);
    QFETCH(QString, texto);
    const Saida s = roda(argumentos);
    QCOMPARE(s.status, status);
    // Both streams are joined, so a row does not fix which one carries its text.
    QVERIFY2((s.saida + s.erros).contains(texto), qPrintable(s.saida + s.erros));
    // A usage error is one line that points to the help, not the whole help.
    if (status == 2)
        QVERIFY2(!s.erros.contains(u"Comandos:"_s), qPrintable(s.erros));
}

void TstLinhaComando::criarModeloNaoSobrescreve()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"quelo_modelo.db"_s);
    QCOMPARE(roda({u"criar-modelo"_s, arquivo}).status, 0);
    const qint64 tamanho = QFileInfo(arquivo).size();
    // Without a non-empty first file, the size comparison at the end could not show that the
    // second run emptied it.
    QVERIFY(tamanho > 0);
    const Saida segunda = roda({u"criar-modelo"_s, arquivo});
    QCOMPARE(segunda.status, 2);
    QVERIFY2(segunda.erros.contains(arquivo), qPrintable(segunda.erros));
    QCOMPARE(QFileInfo(arquivo).size(), tamanho);
}

void TstLinhaComando::ajudaNomeiaCadaComando()
{
    const Saida s = roda({u"--help"_s});
    QCOMPARE(s.status, 0);
    const QStringList linhas = s.saida.split(u'\n');
    QStringList nomes;
    // Starting at -1 makes a usage that is not found fail even for the first command, because
    // indexOf then returns -1 too.
    qsizetype anterior = -1;
    for (const Comando &comando : LinhaComando::comandos()) {
        nomes << comando.nome;
        // Each on a line of its own in the list of commands, as it is typed, in the table's
        // order, with its whole description after it.
        QVERIFY2(comando.uso == comando.nome || comando.uso.startsWith(comando.nome + u' '),
                 qPrintable(comando.uso));
        // indexOf with an expression must match the whole line, hence the optional tail for a
        // description. The usage is escaped so that its punctuation is taken literally.
        const qsizetype linha = linhas.indexOf(
            QRegularExpression(u"^  "_s + QRegularExpression::escape(comando.uso) + u"( .*)?"_s));
        QVERIFY2(linha > anterior, qPrintable(comando.uso + u" is not in the help:\n"_s + s.saida));
        anterior = linha;
        QVERIFY(!comando.descricao.isEmpty());
        // A long usage stands alone, the description below it.
        const qsizetype primeira = linhas.at(linha).trimmed() == comando.uso ? linha + 1 : linha;
        const QStringList seguintes = linhas.mid(primeira, comando.descricao.size());
        for (qsizetype i = 0; i < comando.descricao.size(); ++i)
            QVERIFY2(seguintes.value(i).endsWith(u' ' + comando.descricao.at(i)),
                     qPrintable(comando.descricao.at(i) + u" is not in the help:\n"_s + s.saida));
    }
    // removeDuplicates returns how many entries it dropped, so 0 means that no two commands share
    // a name.
    QCOMPARE(nomes.removeDuplicates(), 0);
    for (const QString &opcao :
         {u"--config PASTA"_s, u"--arquivo CAMINHO"_s, u"--de DD/MM/AAAA"_s, u"--ate DD/MM/AAAA"_s,
          u"--json"_s, u"--usuario USUARIO"_s, u"--detalhes"_s, u"--help"_s})
        QVERIFY2(s.saida.contains(opcao), qPrintable(opcao));
    // Without a command the window opens (the tray icon is where it hides, not what opens).
    QVERIFY2(s.saida.contains(u"Sem comando, abre a janela"_s), qPrintable(s.saida));
    QVERIFY(!s.saida.contains(u"abre o Integrador Mobile na área de notificação"_s));
}

QTEST_GUILESS_MAIN(TstLinhaComando)
#include "tst_linhacomando.moc"
