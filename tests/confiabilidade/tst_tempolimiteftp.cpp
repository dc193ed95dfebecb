/*
 * Makes a test FTP server go silent at a chosen step and checks that the export, the import and
 * the batch run give up in time and can be repeated. passos supplies one table of faults to all
 * three tests, and a test skips the rows its run does not meet. Each test sets a short limit, arms
 * the fault, times the run through cronometra, checks the reported step and the untouched server
 * file, then clears the fault and runs again on the same data. cleanup checks after every row that
 * no transfer or operation is still marked as active.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "fixtures/Arquivos.h"
#include "fixtures/CenarioExportacao.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/FtpClient.h"

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Small, so that a hanging server costs the test little; [Ftp] TempoLimite in seconds.
constexpr int Limite = 2;
// What a run may take besides the wait itself: the host's work, the cleanup on the server.
constexpr qint64 Folga = 10000;

const QString CnsAna = u"700000000000011"_s;
const QString NovaDaAna = u"NOVA DA ANA"_s;
// The texts expected in passos name this file, so the export and import scenarios have to work on
// it. lote uses another card and swaps the name.
const QString Arquivo = u"12345678_700000000000001.db"_s;

QStringList arquivos(const ServidorFtp &servidor, const QString &pasta)
{
    return QDir(servidor.caminho(pasta)).entryList(QDir::Files);
}

QString esgotado(const QString &passo)
{
    // With a limit of 2 this gives "O servidor FTP não respondeu por 2 segundos", then the step
    // and a full stop. Callers cut that stop off when the real message goes on after the step.
    return u"O servidor FTP não respondeu por %1 segundos %2."_s.arg(Limite).arg(passo);
}

// Whether some line holds the text.
bool temLinha(const QStringList &linhas, const QString &texto)
{
    for (const QString &l : linhas) {
        if (l.contains(texto))
            return true;
    }
    return false;
}

// Runs `execucao`, checks it ended after the server was silent for the limit but not much
// later, and returns the message of the error it raised ("" when none).
QString cronometra(const std::function<void()> &execucao)
{
    QElapsedTimer relogio;
    relogio.start();
    QString erro;
    try {
        execucao();
    } catch (const Erro &e) {
        erro = e.mensagem();
    }
    const qint64 duracao = relogio.elapsed();
    // QVERIFY2 leaves its function with a plain return, which does not compile in one that returns
    // a QString, so the checks sit in a void lambda. A failure leaves only that lambda, which is
    // why callers ask QTest::currentTestFailed() afterwards.
    [&] {
        // With a limit of 2 seconds the run must take at least 1900 ms, which shows it really
        // waited for the server, and less than 12000 ms. The 100 ms taken off allow for timer
        // rounding.
        QVERIFY2(duracao >= Limite * 1000 - 100, qPrintable(u"%1 ms"_s.arg(duracao)));
        QVERIFY2(duracao < Limite * 1000 + Folga, qPrintable(u"%1 ms"_s.arg(duracao)));
    }();
    return erro;
}

} // namespace

// The FTP server hanging, its connection kept open and silent, at each step of the export, the
// import and the batch run: with [Ftp] TempoLimite the run ends soon after the limit, with a
// text that names the step, leaves the old complete file alone on the server, and the next
// run, with the server answering again, succeeds.
class TstTempoLimiteFtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }
    // Runs after each row, including one that returned early on a failure, so a fault still armed
    // on the shared server cannot reach the next row.
    void cleanup()
    {
        m_servidor->defineFalhas({});
        QVERIFY(!FtpClient::emAndamento());
        QVERIFY(!OperacaoEmAndamento::ativa());
    }

    void exportacao_data() { passos(); }
    void exportacao();
    void importacao_data() { passos(); }
    void importacao();
    void lote_data() { passos(); }
    void lote();

private:
    void passos();

    std::unique_ptr<ServidorFtp> m_servidor;
};

void TstTempoLimiteFtp::passos()
{
    // The step the export and the import name when the server hangs there ("" where that run
    // does not meet the fault); a hang at connecting ends the run with an error instead.
    QTest::addColumn<QString>("falha");
    QTest::addColumn<QString>("exporta");
    QTest::addColumn<QString>("importa");
    QTest::addColumn<bool>("aoConectar");

    const QString agente = Arquivo;
    // The expected text stops before the address, which the real message adds, so the tests
    // compare only its beginning.
    QTest::newRow("sem saudação") << ServidorFtp::paraConexao() << u"ao conectar a "_s
                                  << u"ao conectar a "_s << true;
    QTest::newRow("pasta Quelo/AgenteSaude")
        << ServidorFtp::para(u"CWD"_s, u"/Quelo/AgenteSaude"_s)
        << u"ao entrar na pasta \"Quelo/AgenteSaude\""_s
        << u"ao entrar na pasta \"Quelo/AgenteSaude\""_s << false;
    QTest::newRow("SIZE") << ServidorFtp::para(u"SIZE"_s) << QString()
                          << u"ao informar o tamanho de \"%1\""_s.arg(agente) << false;
    QTest::newRow("meio do download") << ServidorFtp::paraDownload(16384) << QString()
                                      << u"ao baixar o arquivo \"%1\""_s.arg(agente) << false;
    // The upload goes to a name ending in ".enviando" and is renamed once complete. A hang halfway
    // therefore leaves the old file whole under its final name.
    QTest::newRow("meio do upload")
        << ServidorFtp::paraUpload(100) << u"ao enviar o arquivo \"%1.enviando\""_s.arg(agente)
        << QString() << false;
    // RNTO is the second half of an FTP rename. The new file is already complete on the server by
    // then, but still under its temporary name.
    QTest::newRow("renomear: RNTO")
        << ServidorFtp::para(u"RNTO"_s) << u"ao renomear \"%1.enviando\" para \"%1\""_s.arg(agente)
        << QString() << false;
}

void TstTempoLimiteFtp::exportacao()
{
    QFETCH(QString, falha);
    QFETCH(QString, exporta);
    QFETCH(bool, aoConectar);
    if (exporta.isEmpty())
        QSKIP("a exportação não passa por este passo");
    CenarioExportacao c;
    c.ambiente().gravaImplantacao(u"Ftp"_s, u"TempoLimite"_s, QString::number(Limite));
    c.municipio();
    c.pessoa(1, u"Alguém"_s);
    const QByteArray antigo = "o arquivo que os tablets têm agora"_ba;
    c.servidor().grava(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns), antigo);
    // The server and guardaEnviado get the same name and bytes, so the file on the server matches
    // the one recorded as sent and does not look like work a tablet has added.
    c.ambiente().guardaEnviado(
        QFileInfo(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)).fileName(), antigo);
    c.servidor().defineFalhas({falha});

    QString resultado;
    const QString erro = cronometra([&] { resultado = c.exporta(); });
    if (QTest::currentTestFailed())
        return;

    if (aoConectar) {
        QVERIFY2(erro.startsWith(esgotado(exporta).chopped(1)), qPrintable(erro));
    } else {
        // After the connection is made, a hang raises no error: the export returns a failure text
        // and the step is found only in the log.
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(resultado, u"problemas ao enviar base de dados"_s);
        QVERIFY2(temLinha(c.painel.log, esgotado(exporta)), qPrintable(c.painel.log.join(u'\n')));
    }
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)), antigo);
    // The listing must hold the final name alone, so a leftover ".enviando" file would fail here
    // even with the old file intact.
    QCOMPARE(
        arquivos(c.servidor(), ServidorFtp::PastaAgentes),
        QStringList{QFileInfo(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)).fileName()});

    c.servidor().defineFalhas({});
    c.painel.mensagens.clear();
    QCOMPARE(c.exporta(), u"ok"_s);
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)),
             LeArquivo(c.modelo()));
}

void TstTempoLimiteFtp::importacao()
{
    QFETCH(QString, falha);
    QFETCH(QString, importa);
    QFETCH(bool, aoConectar);
    if (importa.isEmpty())
        QSKIP("a importação não passa por este passo");
    ImportacaoTeste t(*m_servidor);
    t.ambiente().gravaImplantacao(u"Ftp"_s, u"TempoLimite"_s, QString::number(Limite));
    {
        // The block ends the tablet's work before the file is read below, so doTablet holds its
        // finished content.
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, NovaDaAna}, {u"DtNascimentoT"_s, u"1990/04/02"_s}});
    }
    const QByteArray doTablet = LeArquivo(t.arquivoTablet());
    m_servidor->defineFalhas({falha});

    QString resultado;
    const QString erro = cronometra([&] { resultado = t.importa(); });
    m_servidor->defineFalhas({});
    if (QTest::currentTestFailed())
        return;

    if (aoConectar) {
        QVERIFY2(erro.startsWith(esgotado(importa).chopped(1)), qPrintable(erro));
    } else {
        QVERIFY2(erro.isEmpty(), qPrintable(erro));
        QCOMPARE(resultado, u"Problemas ao baixar Base de Dados! "_s + Arquivo);
        QVERIFY2(temLinha(t.painel.log, esgotado(importa)), qPrintable(t.painel.log.join(u'\n')));
    }
    // A download cut off halfway must bring nothing into the host. The tablet's file also stays on
    // the server, and that is what lets the second import fetch the person.
    QCOMPARE(t.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             u"0"_s);
    QCOMPARE(m_servidor->le(ServidorFtp::naPastaAgentes(Arquivo)), doTablet);
    QCOMPARE(arquivos(*m_servidor, ServidorFtp::PastaAgentes), QStringList{Arquivo});

    QCOMPARE(t.importa(), u"ok"_s);
    QCOMPARE(t.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             u"1"_s);
}

void TstTempoLimiteFtp::lote()
{
    QFETCH(QString, falha);
    QFETCH(QString, exporta);
    QFETCH(QString, importa);
    QFETCH(bool, aoConectar);
    CenarioLote c;
    c.ambiente().gravaImplantacao(u"Ftp"_s, u"TempoLimite"_s, QString::number(Limite));
    c.agente(1, u"Ana"_s, CnsAna);
    const QByteArray doTablet = c.arquivoTablet(1, CnsAna, NovaDaAna);
    const QString noServidor = ServidorFtp::arquivoDoAgente(CnsAna);
    const QString nome = QFileInfo(noServidor).fileName();
    c.servidor().defineFalhas({falha});

    // The batch run meets the fault in its download, or else in its upload.
    const QString passo = QString(importa.isEmpty() ? exporta : importa).replace(Arquivo, nome);
    FimSincronizacao fim{};
    const QString erro = cronometra([&] { fim = c.sincroniza(); });
    c.servidor().defineFalhas({});
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(erro.isEmpty(), qPrintable(erro));
    // A hang at connecting stops the whole batch with a single message on the panel. At a later
    // step the batch still finishes, and the agent gets a problem line instead.
    if (aoConectar) {
        QCOMPARE(fim, FimSincronizacao::Interrompida);
        QCOMPARE(c.painel.mensagens.size(), 1);
        QVERIFY2(c.painel.mensagens[0].texto.contains(esgotado(passo).chopped(1)),
                 qPrintable(c.painel.mensagens[0].texto));
    } else {
        QCOMPARE(fim, FimSincronizacao::Concluida);
        QVERIFY2(temLinha(c.painel.log, esgotado(passo)), qPrintable(c.painel.log.join(u'\n')));
        QVERIFY(temLinha(c.painel.problemas, u"     -->> "_s));
    }
    // When the fault lies in the upload, the download and import are already done and the person
    // is in the host (1). Otherwise the run never got that far (0).
    QCOMPARE(c.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             importa.isEmpty() ? u"1"_s : u"0"_s);
    QCOMPARE(c.servidor().le(noServidor), doTablet);
    QCOMPARE(arquivos(c.servidor(), ServidorFtp::PastaAgentes), QStringList{nome});

    // Emptied so that the check after the second run sees only what that run reported.
    c.painel.mensagens.clear();
    c.painel.problemas.clear();
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QVERIFY(c.painel.mensagens.isEmpty());
    QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    // Still exactly 1 in the upload rows, where the first run had already imported the person:
    // repeating the batch must not create a duplicate.
    QCOMPARE(c.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             u"1"_s);
}

QTEST_GUILESS_MAIN(TstTempoLimiteFtp)
#include "tst_tempolimiteftp.moc"
