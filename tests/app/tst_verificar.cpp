/*
 * Each row of the data table builds its own CenarioLote, plants the mistake named by erro (none
 * for the empty name), runs the "verificar" command through verifica and judges the printed lines.
 * The table pairs each mistake with the check that must report it and with words its fix must
 * contain. The order inside the test matters: the mistake is planted first, then retrato records
 * the settings folder and the FTP root, then the command runs, and last the same two records are
 * taken again. A difference between the records can therefore only come from after the planting.
 */
#include "base/Ini.h"
#include "fixtures/Captura.h"
#include "fixtures/CenarioLote.h"
#include "transfer/ContaConexao.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Saida
{
    // Starts at -1, which neither expected result (0 for a sound deployment, 1 for a mistake) can
    // match.
    int status = -1;
    QStringList linhas;
    QString erros;
};

Saida verifica(const QString &pasta)
{
    // The output is split into lines without the empty ones, so each remaining line can be held to
    // the OK or FALHA prefix.
    const ResultadoComando e = ExecutaComando({u"--config"_s, pasta, u"verificar"_s});
    return {e.status, e.saida.split(u'\n', Qt::SkipEmptyParts), e.erros};
}

// Every file under a folder with its size and time: what "nothing written" is checked by. The
// host database is left out: the engine's own attachment bookkeeping is no write of ours.
QStringList retrato(const QString &pasta)
{
    QStringList linhas;
    QDirIterator it(pasta, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        if (f.suffix().compare(u"fdb"_s, Qt::CaseInsensitive) == 0)
            continue;
        // Paths are relative to the folder, and a directory gets -1 because its size depends on
        // the file system. The time, to the millisecond, shows a rewrite that leaves the size
        // unchanged.
        linhas << QDir(pasta).relativeFilePath(f.filePath()) + u'|' +
                      QString::number(f.isDir() ? -1 : f.size()) + u'|' +
                      f.lastModified().toString(Qt::ISODateWithMs);
    }
    // QDirIterator promises no order, so without sorting two records of an untouched folder could
    // differ.
    linhas.sort();
    return linhas;
}

} // namespace

// "verificar" on a real deployment (host database, template, FTP server): every check OK on a
// sound one, and for each single mistake a FALHA naming the fix, with nothing written anywhere.
class TstVerificar : public QObject
{
    Q_OBJECT

private slots:
    void umErroDeCadaVez_data();
    void umErroDeCadaVez();
};

void TstVerificar::umErroDeCadaVez_data()
{
    QTest::addColumn<QString>("erro");
    QTest::addColumn<QString>("falha");
    // Text that must appear in the FALHA line: a command to run, a setting to correct or the SQL
    // to execute.
    QTest::addColumn<QString>("conserto");
    QTest::newRow("nenhum") << QString() << QString() << QString();
    QTest::newRow("senha do FTP") << u"senha-ftp"_s << u"Servidor FTP"_s << u"conta-ftp"_s;
    QTest::newRow("pasta do FTP") << u"pasta-ftp"_s << u"Pasta Quelo/AgenteSaude do FTP"_s
                                  << u"crie a pasta Quelo/AgenteSaude"_s;
    QTest::newRow("modelo") << u"modelo"_s << u"Banco modelo"_s << u"criar-modelo"_s;
    QTest::newRow("caminho do banco")
        << u"banco"_s << u"Banco do Quelo"_s << u"Config.ini [GERAL] Database"_s;
    QTest::newRow("sem Config.ini") << u"config"_s << u"Config.ini"_s << u"[GERAL]"_s;
    // The expected fix is the whole statement, with the index named ixm_pessoas_codtitular, while
    // the test drops ix_pessoas_codtitular.
    QTest::newRow("índice") << u"indice"_s << u"Índices do banco do Quelo"_s
                            << u"create index ixm_pessoas_codtitular on pessoas (codtitular);"_s;
    QTest::newRow("valor do Implantacao.ini")
        << u"valor"_s << u"Implantacao.ini"_s << u"[Banco] EsperaBloqueio = \"abc\""_s;
}

void TstVerificar::umErroDeCadaVez()
{
    QFETCH(QString, erro);
    QFETCH(QString, falha);
    QFETCH(QString, conserto);

    CenarioLote c;
    c.agente(1, u"Ana"_s, u"700000000000001"_s);
    const Configuracao cfg = c.ambiente().configuracao();
    const ContaFtp conta = c.servidor().conta();
    // The account is saved for every row, with a wrong password only for "senha-ftp", so in the
    // others the FTP checks have a working login.
    GravaContaFtp(cfg, conta.usuario, erro == u"senha-ftp" ? u"errada"_s : conta.senha, conta.host);
    if (erro == u"pasta-ftp")
        QVERIFY(QDir(c.servidor().caminho(u"Quelo"_s)).removeRecursively());
    if (erro == u"modelo") {
        // The template's path is known only from Config.ini, so it is read from there before the
        // file is deleted.
        const QString modelo =
            LeIni(cfg.arquivoConfig(), u"GERAL"_s, u"DatabaseMobile_modelo"_s, QString());
        QVERIFY(QFile::remove(modelo));
    }
    if (erro == u"banco")
        c.ambiente().gravaConfig(u"GERAL"_s, u"Database"_s, c.ambiente().arquivo(u"nao.fdb"_s));
    if (erro == u"valor")
        c.ambiente().gravaImplantacao(u"Banco"_s, u"EsperaBloqueio"_s, u"abc"_s);
    // The index the household's address is taken to its people by.
    if (erro == u"indice")
        c.executa(u"drop index ix_pessoas_codtitular"_s);
    if (erro == u"config")
        QVERIFY(QFile::remove(cfg.arquivoConfig()));
    // Taken after the mistake is planted, or the test's own changes would count as writes by the
    // command.
    const QStringList pastaAntes = retrato(cfg.pasta());
    const QStringList ftpAntes = retrato(c.servidor().raiz());

    const Saida s = verifica(cfg.pasta());

    const QString todas = s.linhas.join(u'\n');
    if (qEnvironmentVariableIsSet("QUELO_MOSTRA"))
        qInfo().noquote() << todas;
    QVERIFY2(s.erros.isEmpty(), qPrintable(s.erros));
    for (const QString &linha : s.linhas)
        QVERIFY2(linha.startsWith(u"OK     "_s) || linha.startsWith(u"FALHA  "_s),
                 qPrintable(linha));
    if (erro.isEmpty()) {
        QCOMPARE(s.status, 0);
        for (const QString &item : {u"Config.ini"_s, u"Banco do Quelo"_s, u"Banco modelo"_s,
                                    u"Índices do banco do Quelo"_s, u"Servidor FTP"_s,
                                    u"Pasta Quelo/AgenteSaude do FTP"_s,
                                    u"Pasta downloads do FTP"_s, u"Pastas do programa"_s})
            QVERIFY2(s.linhas.filter(u"OK     "_s + item + u':').size() == 1, qPrintable(todas));
        QVERIFY2(todas.contains(u"1 ACS marcados para tablet"_s), qPrintable(todas));
    } else {
        QCOMPARE(s.status, 1);
        // The one mistake, and only it, with its fix.
        const QStringList falhas = s.linhas.filter(u"FALHA  "_s);
        // Exactly one, even when Config.ini is gone and with it settings such as the template's
        // path: a check that cannot run because of the mistake must not add a FALHA of its own.
        QCOMPARE(falhas.size(), 1);
        QVERIFY2(falhas.first().startsWith(u"FALHA  "_s + falha + u':'), qPrintable(todas));
        QVERIFY2(falhas.first().contains(conserto), qPrintable(todas));
    }
    QVERIFY2(!todas.contains(conta.senha), "a password was printed");
    QCOMPARE(retrato(cfg.pasta()), pastaAntes);
    QCOMPARE(retrato(c.servidor().raiz()), ftpAntes);
}

QTEST_GUILESS_MAIN(TstVerificar)
#include "tst_verificar.moc"
