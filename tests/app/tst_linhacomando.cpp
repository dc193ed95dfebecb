#include <QFileInfo>
#include <QProcess>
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

private:
    struct Saida
    {
        int status;
        QString saida;
        QString erros;
    };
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

void TstLinhaComando::comandos_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("texto");
    QTest::newRow("ajuda") << QStringList{u"--help"_s} << 0 << u"criar-modelo ARQUIVO"_s;
    QTest::newRow("comando desconhecido")
        << QStringList{u"apagar-tudo"_s} << 2 << u"Comando desconhecido: apagar-tudo"_s;
    QTest::newRow("opção desconhecida")
        << QStringList{u"--depressa"_s} << 2 << u"Opção desconhecida: --depressa"_s;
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
    QVERIFY2((s.saida + s.erros).contains(texto), qPrintable(s.saida + s.erros));
}

void TstLinhaComando::criarModeloNaoSobrescreve()
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(u"quelo_modelo.db"_s);
    QCOMPARE(roda({u"criar-modelo"_s, arquivo}).status, 0);
    const qint64 tamanho = QFileInfo(arquivo).size();
    QVERIFY(tamanho > 0);
    const Saida segunda = roda({u"criar-modelo"_s, arquivo});
    QCOMPARE(segunda.status, 2);
    QVERIFY2(segunda.erros.contains(arquivo), qPrintable(segunda.erros));
    QCOMPARE(QFileInfo(arquivo).size(), tamanho);
}

QTEST_GUILESS_MAIN(TstLinhaComando)
#include "tst_linhacomando.moc"
