#include "base/Ini.h"
#include "fixtures/BancoHostTeste.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/ServidorFtp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Programa = QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile");
const QString Exemplos = QStringLiteral(QUELO_TESTS_DIR "/../docs/exemplos");
const QString Cns = u"700000000000011"_s;

struct Saida
{
    int status = -1;
    QString texto;
};

// The program as the person setting it up runs it, from a folder that is not the settings
// folder; `entrada` is what is typed or piped in (a password).
Saida roda(const QStringList &argumentos, const QString &entrada = QString())
{
    QProcess p;
    p.setWorkingDirectory(QDir::rootPath());
    p.start(Programa, argumentos);
    if (!entrada.isNull())
        p.write((entrada + u'\n').toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(180000))
        qFatal("the program did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

} // namespace

// The README's steps, one by one, on a fresh settings folder: from nothing to a first clean
// batch run, with the check passing before it. The program runs in processes of its own, on a
// host database on the Firebird server (an embedded one is held by this process).
class TstPrimeiraImplantacao : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void doZeroAoPrimeiroLote();
};

void TstPrimeiraImplantacao::initTestCase()
{
    const ServidorFirebird servidor = ServidorFirebird::doAmbiente();
    if (!servidor.disponivel())
        QSKIP("no Firebird server configured (QUELO_FB_SERVIDOR)");
    BancoHostTeste::criaNoServidor(servidor);
}

void TstPrimeiraImplantacao::doZeroAoPrimeiroLote()
{
    // The department's side: a host with an agent marked for tablets and the export options
    // saved, and an FTP server where his tablet left its work.
    CenarioLote c;
    c.agente(1, u"Ana"_s, Cns);
    c.arquivoTablet(1, Cns, u"NOVA DA ANA"_s);
    c.executa(u"insert into ParametrosMobile (Lancamento, CartaoSusTodos) values (1, 'Sim')"_s);
    const ContaFtp conta = c.servidor().conta();

    QTemporaryDir dir;
    const QString pasta = dir.filePath(u"quelo"_s);
    const QStringList config{u"--config"_s, pasta};
    const auto passo = [&](const QStringList &argumentos, const QString &entrada = QString()) {
        const Saida s = roda(config + argumentos, entrada);
        if (s.status != 0)
            qWarning().noquote() << argumentos.join(u' ') << s.status << s.texto;
        return s.status;
    };

    // 1. The examples, with the host database filled in.
    QVERIFY(QDir().mkpath(pasta));
    for (const QString &nome : {u"Config.ini"_s, u"Implantacao.ini"_s})
        QVERIFY(QFile::copy(Exemplos + u'/' + nome, pasta + u'/' + nome));
    GravaIni(pasta + u"/Config.ini"_s, u"GERAL"_s, u"Database"_s, c.ambiente().host().caminho());
    // Not ready yet, and it says what is missing.
    const Saida antes = roda(config + QStringList{u"verificar"_s});
    QCOMPARE(antes.status, 1);
    QVERIFY2(antes.texto.contains(u"criar-modelo"_s), qPrintable(antes.texto));

    // 2. to 5.: the template, the host account, the FTP account, a tablet account.
    QCOMPARE(passo({u"criar-modelo"_s, pasta + u"/quelo_modelo.db"_s}), 0);
    QCOMPARE(passo({u"senha"_s, u"Banco"_s}, ServidorFirebird::doAmbiente().senha), 0);
    QCOMPARE(passo({u"conta-ftp"_s, u"--usuario"_s, conta.usuario, u"--host"_s, conta.host},
                   conta.senha),
             0);
    GravaIni(pasta + u"/Implantacao.ini"_s, u"Tablet1"_s, u"User"_s, u"tablet1"_s);
    GravaIni(pasta + u"/Implantacao.ini"_s, u"Tablet1"_s, u"Host"_s, conta.host);
    QCOMPARE(passo({u"senha"_s, u"Tablet1"_s}, u"senha do tablet"_s), 0);
    QCOMPARE(passo({u"publicar-conexao"_s}), 0);
    QVERIFY(!c.servidor().le(u"downloads/TabletsConexao.txt"_s).isEmpty());

    // 6. The check passes, every line OK.
    const Saida verificacao = roda(config + QStringList{u"verificar"_s});
    QCOMPARE(verificacao.status, 0);
    for (const QString &linha : verificacao.texto.split(u'\n', Qt::SkipEmptyParts))
        QVERIFY2(linha.startsWith(u"OK     "_s), qPrintable(verificacao.texto));

    // 8. The first batch run: Ana's work in the host, a fresh file for her on the server.
    QCOMPARE(passo({u"sincronizar"_s}), 0);
    QCOMPARE(c.valorHost(u"select count(*) from pessoas where nome = 'NOVA DA ANA'"_s), u"1"_s);
    QCOMPARE(c.agenteNoArquivo(Cns), u"1"_s);
    // The relative paths of the examples were taken from the settings folder.
    QVERIFY(QFile::exists(pasta + u"/quelo.db"_s));
}

QTEST_GUILESS_MAIN(TstPrimeiraImplantacao)
#include "tst_primeiraimplantacao.moc"
