#include "base/Ini.h"
#include "fixtures/AmbienteTeste.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The settings as the commands meet them: checked before a command touches anything, relative
// paths taken from the settings folder whatever the current one, and the default settings folder
// made on first use.
class TstConfiguracaoComando : public QObject
{
    Q_OBJECT

private slots:
    void valorRecusadoNaoTocaEmNada_data();
    void valorRecusadoNaoTocaEmNada();
    void caminhoRelativoDeOutraPasta();
    void pastaPadraoNoPrimeiroUso();

private:
    struct Saida
    {
        int status;
        QString saida;
        QString erros;
    };
    static Saida
    roda(const QStringList &argumentos, const QString &pastaAtual = QString(),
         const QProcessEnvironment &ambiente = QProcessEnvironment::systemEnvironment())
    {
        QProcess p;
        p.setProcessEnvironment(ambiente);
        if (!pastaAtual.isEmpty())
            p.setWorkingDirectory(pastaAtual);
        p.start(QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile"), argumentos);
        if (!p.waitForFinished(60000))
            qFatal("the program did not finish");
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
                QString::fromUtf8(p.readAllStandardError())};
    }
};

void TstConfiguracaoComando::valorRecusadoNaoTocaEmNada_data()
{
    QTest::addColumn<QStringList>("comando");
    QTest::newRow("exportar") << QStringList{u"exportar"_s, u"1"_s};
    QTest::newRow("importar") << QStringList{u"importar"_s, u"1"_s};
    QTest::newRow("sincronizar") << QStringList{u"sincronizar"_s};
    QTest::newRow("publicar-conexao") << QStringList{u"publicar-conexao"_s};
    QTest::newRow("situacao") << QStringList{u"situacao"_s};
}

void TstConfiguracaoComando::valorRecusadoNaoTocaEmNada()
{
    QFETCH(QStringList, comando);
    AmbienteTeste amb;
    // Saved as a Linux editor saves it: UTF-8, read as such.
    QFile implantacao(amb.configuracao().arquivoImplantacao());
    QVERIFY(implantacao.open(QIODevice::WriteOnly));
    implantacao.write("[Banco]\nUsuario=SYSDBA\nEsperaBloqueio=abc\n[Ftp]\nTLS=Não\n"
                      "[Recebidos]\nDias=noventa\n");
    implantacao.close();
    const QStringList antes = QDir(amb.pasta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Saida s = roda(QStringList{u"--config"_s, amb.pasta()} + comando);
    QCOMPARE(s.status, 2);
    QVERIFY2(s.erros.contains(u"Implantacao.ini [Banco] EsperaBloqueio = \"abc\": use um número "
                              u"inteiro de segundos, 0 ou mais.\n"
                              u"Implantacao.ini [Recebidos] Dias = \"noventa\": use um número "
                              u"inteiro de dias, 0 ou mais."_s),
             qPrintable(s.erros));
    QVERIFY2(!s.erros.contains(u"TLS"_s), qPrintable(s.erros));
    // No lock, no history, no connection file, no template: nothing was started.
    QCOMPARE(QDir(amb.pasta()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), antes);
}

void TstConfiguracaoComando::caminhoRelativoDeOutraPasta()
{
    AmbienteTeste amb;
    QTemporaryDir pasta;
    QVERIFY(QFile::copy(amb.host().caminho(), pasta.filePath(u"QUELO.FDB"_s)));
    QFile config(pasta.filePath(u"Config.ini"_s));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[GERAL]\r\nDatabase=QUELO.FDB\r\nDatabaseMobile=quelo.db\r\n");
    config.close();
    GravaIni(pasta.filePath(u"Implantacao.ini"_s), u"Banco"_s, u"Usuario"_s, u"SYSDBA"_s);

    // The same command from the settings folder and from another one.
    QTemporaryDir outra;
    for (const QString &atual : {pasta.path(), outra.path()}) {
        const Saida s = roda({u"--config"_s, pasta.path(), u"situacao"_s}, atual);
        QVERIFY2(s.status == 0, qPrintable(s.erros));
        QVERIFY2(!s.erros.contains(u"Sem acesso ao banco"_s), qPrintable(s.erros));
    }
    QVERIFY(!QFile::exists(outra.filePath(u"QUELO.FDB"_s)));
}

void TstConfiguracaoComando::pastaPadraoNoPrimeiroUso()
{
    QTemporaryDir casa;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(u"XDG_CONFIG_HOME"_s, casa.filePath(u"config"_s));
    const QString pasta = casa.filePath(u"config/QueloIntegradorMobile"_s);

    const Saida s = roda({u"sincronizar"_s}, casa.path(), ambiente);
    QCOMPARE(s.status, 2);
    // Past the folder's lock, to the setting that is missing: where to put it.
    QVERIFY2(s.erros.contains(u"o arquivo Config.ini não foi encontrado na pasta de "
                              u"configuração "_s +
                              pasta),
             qPrintable(s.erros));
    QVERIFY(QFileInfo(pasta).isDir());
    QCOMPARE(QFileInfo(pasta).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());

    // A folder given with --config that is not there stays an error.
    const Saida dada = roda({u"--config"_s, casa.filePath(u"nao-existe"_s), u"sincronizar"_s});
    QCOMPARE(dada.status, 2);
    QVERIFY(!QFileInfo::exists(casa.filePath(u"nao-existe"_s)));
}

QTEST_GUILESS_MAIN(TstConfiguracaoComando)
#include "tst_configuracaocomando.moc"
