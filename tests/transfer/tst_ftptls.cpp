/*
 * Follows the [Ftp] settings of Implantacao.ini from the file to the finished transfer. Each test
 * writes its settings into a deployment of its own, then either reads them with LeOpcoesFtp or
 * runs the program's operations, which read them for themselves. Results are judged by the error
 * text, the panel and the server's command log, where the order of AUTH TLS and USER shows what
 * was sent before encryption. After each row, cleanup() checks that no FTP session or operation is
 * still marked as running.
 */
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "export/ExportaParaMobile.h"
#include "fixtures/AmbienteTeste.h"
#include "fixtures/Arquivos.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/PainelGravado.h"
#include "fixtures/ServidorFtp.h"
#include "import/ImportaDoMobile.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/ArquivoConexao.h"
#include "transfer/FtpClient.h"

#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString CnsAna = u"700000000000011"_s;
const QString NovaDaAna = u"NOVA DA ANA"_s;
// Relative to the server's root, as the fixture's le() and caminho() expect it.
const QString Conexao = u"downloads/TabletsConexao.txt"_s;
// Has to match the start of the program's log line exactly, or the notices go uncounted.
const QString AvisoPassivo = u"FTP com TLS no modo passivo: "_s;
// A well-formed pin of no key of the test server.
const QString OutraChave = u"sha256//"_s + QString::fromLatin1(QByteArray(32, 'x').toBase64());

// The message of the Erro that `execucao` raised ("" when none).
QString erroDe(const std::function<void()> &execucao)
{
    // Only Erro is turned into text; an exception of another type goes on to the test framework.
    try {
        execucao();
    } catch (const Erro &e) {
        return e.mensagem();
    }
    // An empty result thus stands for success, which is how callers read it.
    return {};
}

QStringList comecaCom(const QStringList &comandos, const QString &prefixo)
{
    // `prefixo` goes into the pattern unescaped, so callers can pass alternatives such as
    // "(PORT|EPRT) ".
    return comandos.filter(QRegularExpression(u"^"_s + prefixo));
}

} // namespace

// FTP over TLS end to end, against the test server requiring TLS on the control connection
// and on every data connection: each operation in both modes with each way of trusting the
// server, each refusal before the user name and password go out, and a TLS setting the program
// does not know ending the run before it does anything.
class TstFtpTls : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, so a mark left set is reported on the row that left
    // it and not on a later one.
    void cleanup()
    {
        QVERIFY(!FtpClient::emAndamento());
        QVERIFY(!OperacaoEmAndamento::ativa());
    }

    void opcoesDaImplantacao_data();
    void opcoesDaImplantacao();
    void operacoes_data();
    void operacoes();
    void recusadoAntesDoLogin_data();
    void recusadoAntesDoLogin();
    void tlsDesconhecidoEncerraNoInicio();
};

void TstFtpTls::opcoesDaImplantacao_data()
{
    // In the first three columns a null string leaves the key out of the ini altogether.
    QTest::addColumn<QString>("tls");
    QTest::addColumn<QString>("certificado"); // made in the settings folder, but "falta.pem"
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("erro"); // part of the message; empty: accepted

    // A pin is "sha256//" and the base64 of a 32-byte hash. This one only has to be well formed,
    // since nothing connects here.
    const QString pino = u"sha256//"_s + QString::fromLatin1(QByteArray(32, '\1').toBase64());
    QTest::newRow("ausente") << QString() << QString() << QString() << QString();
    QTest::newRow("Não") << u"Não"_s << QString() << QString() << QString();
    // Under Exigir both values would be refused; with TLS off neither is looked at.
    QTest::newRow("nao, certificado que falta: sem TLS, não importa")
        << u"nao"_s << u"falta.pem"_s << u"abc"_s << QString();
    QTest::newRow("EXIGIR, autoridades do sistema")
        << u"EXIGIR"_s << QString() << QString() << QString();
    QTest::newRow("Exigir, certificado relativo à pasta")
        << u"Exigir"_s << u"ca.pem"_s << QString() << QString();
    // Two pins joined by ';' are accepted and kept as one string.
    QTest::newRow("Exigir, duas chaves")
        << u"Exigir"_s << QString() << pino + u';' + OutraChave << QString();
    // "Sim" turns on Passivo, but TLS takes only Nao or Exigir, and a value it does not know must
    // not count as either.
    QTest::newRow("Sim") << u"Sim"_s << QString() << QString()
                         << u"Implantacao.ini [Ftp] TLS = \"Sim\": use Nao"_s;
    QTest::newRow("certificado que falta")
        << u"Exigir"_s << u"falta.pem"_s << QString() << u"falta.pem de [Ftp] CertificadoCA"_s;
    // mid(8) cuts off exactly the eight characters of "sha256//".
    QTest::newRow("chave sem sha256//")
        << u"Exigir"_s << QString() << pino.mid(8) << u"[Ftp] ChavePublica"_s;
    // The base64 of 32 bytes has 44 characters; the 40 left decode to 30 bytes, too few for a
    // SHA-256.
    QTest::newRow("chave curta") << u"Exigir"_s << QString() << pino.chopped(4)
                                 << u"[Ftp] ChavePublica"_s;
}

void TstFtpTls::opcoesDaImplantacao()
{
    QFETCH(QString, tls);
    QFETCH(QString, certificado);
    QFETCH(QString, chave);
    QFETCH(QString, erro);
    QTemporaryDir pasta;
    // A new folder for each row, so that no key of an earlier row is left in the ini.
    const Configuracao configuracao(pasta.path());
    const auto grava = [&](const QString &chaveIni, const QString &valor) {
        if (!valor.isNull())
            GravaIni(configuracao.arquivoImplantacao(), u"Ftp"_s, chaveIni, valor);
    };
    grava(u"TLS"_s, tls);
    grava(u"CertificadoCA"_s, certificado);
    grava(u"ChavePublica"_s, chave);
    // An empty file is enough: reading the settings asks only that it exists, and its contents
    // matter when a connection is made.
    if (certificado == u"ca.pem")
        QFile(pasta.filePath(certificado)).open(QIODevice::WriteOnly);

    // Declared outside the lambda so that the values read can be checked after erroDe() returns.
    OpcoesFtp opcoes;
    const QString mensagem = erroDe([&] { opcoes = LeOpcoesFtp(configuracao); });
    // A refused row ends inside this block, because `opcoes` was never filled.
    if (!erro.isEmpty()) {
        QVERIFY2(mensagem.contains(erro), qPrintable(mensagem));
        return;
    }
    QVERIFY2(mensagem.isEmpty(), qPrintable(mensagem));
    // The spelling in capitals counts too; the other accepted values, an absent key included, must
    // give TlsFtp::Nao.
    const bool exige = tls.compare(u"exigir"_s, Qt::CaseInsensitive) == 0;
    QCOMPARE(opcoes.tls, exige ? TlsFtp::Exigir : TlsFtp::Nao);
    // A relative name comes back as an absolute path in the settings folder. Without TLS,
    // certificate and key come back empty even when the ini has them, as in the "falta.pem" row.
    QCOMPARE(opcoes.certificadoCA, exige && !certificado.isEmpty()
                                       ? QDir(pasta.path()).absoluteFilePath(certificado)
                                       : QString());
    QCOMPARE(opcoes.chavePublica, exige ? chave : QString());
}

void TstFtpTls::operacoes_data()
{
    // The other texts are markers that the test turns into one setting, not values for the ini.
    QTest::addColumn<QString>("confianca"); // empty: no TLS
    QTest::addColumn<bool>("passivo");

    QTest::newRow("sem TLS, modo ativo") << QString() << false;
    QTest::newRow("CertificadoCA da autoridade, modo ativo") << u"CertificadoCA"_s << false;
    QTest::newRow("CertificadoCA da autoridade, modo passivo") << u"CertificadoCA"_s << true;
    // Here the server's own certificate is the trusted one, with no authority named.
    QTest::newRow("CertificadoCA do próprio servidor, modo passivo")
        << u"CertificadoServidor"_s << true;
    QTest::newRow("ChavePublica, modo ativo") << u"ChavePublica"_s << false;
    QTest::newRow("ChavePublica, modo passivo") << u"ChavePublica"_s << true;
}

// The batch run, one agent's import and export and the connection file's upload, one after the
// other on one deployment, each in FTP sessions of its own.
void TstFtpTls::operacoes()
{
    QFETCH(QString, confianca);
    QFETCH(bool, passivo);
    const bool tls = !confianca.isEmpty();
    std::unique_ptr<CenarioLote> cenario =
        tls ? std::make_unique<CenarioLote>(ServidorFtp::Tls{}) : std::make_unique<CenarioLote>();
    CenarioLote &c = *cenario;
    AmbienteTeste &amb = c.ambiente();
    // Written only for passive rows; the others rely on active mode being the default.
    if (passivo)
        amb.gravaImplantacao(u"Ftp"_s, u"Passivo"_s, u"Sim"_s);
    // Just one way of trusting the server is set, so a row that passes shows that this way is
    // enough alone.
    if (tls) {
        amb.gravaImplantacao(u"Ftp"_s, u"TLS"_s, u"Exigir"_s);
        if (confianca == u"CertificadoCA")
            amb.gravaImplantacao(u"Ftp"_s, u"CertificadoCA"_s, c.servidor().certificadoCA());
        else if (confianca == u"CertificadoServidor")
            amb.gravaImplantacao(u"Ftp"_s, u"CertificadoCA"_s, c.servidor().certificadoServidor());
        else
            amb.gravaImplantacao(u"Ftp"_s, u"ChavePublica"_s, c.servidor().chavePublica());
    } else {
        amb.gravaImplantacao(u"Ftp"_s, u"TLS"_s, u"Nao"_s);
    }
    c.agente(1, u"Ana"_s, CnsAna);
    // The tablet's file brings a person the host does not have yet; finding that name in the
    // database later proves the download and import.
    c.arquivoTablet(1, CnsAna, NovaDaAna);
    // The log is emptied as runs start; every line is counted as it comes.
    QStringList avisos;
    c.painel.aoRegistrar = [&](const QString &linha) {
        if (linha.startsWith(AvisoPassivo))
            avisos << linha;
    };

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    // Any message on the panel fails the row, and failing from inside the loop puts its text in
    // the report.
    for (const auto &m : std::as_const(c.painel.mensagens))
        QFAIL(qPrintable(m.texto));
    QCOMPARE(c.painel.problemas.filter(u"     -->> "_s), QStringList());
    // "0" would mean the person never arrived, and "2" that they were imported twice.
    QCOMPARE(c.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             u"1"_s);
    QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    // Taken now, to separate the batch run's notices from those of the three operations that
    // follow.
    const qsizetype avisosDoLote = avisos.size();

    const Resultado importado = ImportaDoMobile(c.dm(), c.painel, CnsAna);
    QVERIFY2(importado.ok(), qPrintable(importado.texto()));
    // As a file this deployment sent: the export may replace it.
    c.servidor().grava(ServidorFtp::arquivoDoAgente(CnsAna), "substituído pela exportação"_ba);
    // The local copy gets the same bytes as the server's file, under the bare file name without
    // the server's folders.
    c.ambiente().guardaEnviado(QFileInfo(ServidorFtp::arquivoDoAgente(CnsAna)).fileName(),
                               "substituído pela exportação"_ba);
    const Resultado exportado = ExportaParaMobile(c.dm(), c.painel, u"1"_s, CnsAna, u"01/01/2024"_s,
                                                  u"31/01/2024"_s, c.controles.opcoes);
    QVERIFY2(exportado.ok(), qPrintable(exportado.texto()));
    QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    QVERIFY(PublicaArquivoConexao(c.dm(), c.painel));
    // Compared byte for byte with the local file of the same name.
    QCOMPARE(c.servidor().le(Conexao), LeArquivo(amb.arquivo(u"TabletsConexao.txt"_s)));
    QVERIFY(c.painel.mensagens.isEmpty());

    // Four sessions: the batch run's one for its download and upload, the import, the export,
    // the file.
    const QStringList comandos = c.servidor().comandos();
    QCOMPARE(comecaCom(comandos, u"USER "_s).size(), 4);
    if (tls) {
        // Each session asks for TLS before the login, and for protected data after it.
        bool pediuTls = false;
        // AUTH TLS sets the flag and USER uses it up, so one request cannot cover two logins:
        // AUTH, USER, USER fails at the second USER.
        for (const QString &comando : comandos) {
            if (comando == u"AUTH TLS")
                pediuTls = true;
            else if (comando.startsWith(u"USER ")) {
                QVERIFY2(pediuTls, qPrintable(comandos.join(u'\n')));
                pediuTls = false;
            }
        }
        // PROT P asks for encrypted data connections; one for each of the four sessions.
        QCOMPARE(comandos.count(u"PROT P"_s), 4);
    } else {
        // PBSZ goes with PROT in setting up protected data, so a plain session sends none of the
        // three.
        QCOMPARE(comecaCom(comandos, u"(AUTH|PBSZ|PROT)"_s), QStringList());
    }
    const bool ativo = !comecaCom(comandos, u"(PORT|EPRT) "_s).isEmpty();
    const bool pasv = !comecaCom(comandos, u"(PASV|EPSV)"_s).isEmpty();
    // The log covers all four sessions, so one of them in a different mode from the rest fails
    // here.
    QVERIFY(ativo != pasv);
    // Taken when the mode used must be the configured one: passive rows, plain rows, and active
    // TLS rows where the log does show PORT or EPRT. Only active TLS that went out as passive
    // reaches the other branch.
    if (passivo || !tls || ativo) {
        QCOMPARE(ativo, !passivo);
        QCOMPARE(avisos, QStringList());
    } else {
        // Where libcurl leaves the data connections of active mode in the clear, an active
        // deployment still transfers, in passive mode, and each run says so once.
        QCOMPARE(avisosDoLote, 1);
        // One from the batch run plus one each from the import, the export and the connection
        // file.
        QCOMPARE(avisos.size(), 4);
    }
}

void TstFtpTls::recusadoAntesDoLogin_data()
{
    QTest::addColumn<bool>("servidorTls");
    QTest::addColumn<QStringList>("nomes"); // of the certificate; empty: 127.0.0.1
    // "CertificadoCA" and "arquivo binário" are markers, empty sets no trust at all, and any other
    // text is written as the pin itself.
    QTest::addColumn<QString>("confianca");
    QTest::addColumn<QStringList>("mensagem"); // parts of it

    QTest::newRow("servidor sem TLS")
        << false << QStringList() << QString()
        << QStringList{u"não aceitou TLS"_s, u"AUTH TLS"_s,
                       u"O usuário e a senha não foram enviados sem TLS."_s};
    QTest::newRow("certificado de outro nome")
        << true << QStringList{u"outro.exemplo"_s} << u"CertificadoCA"_s
        << QStringList{u"não é para o nome 127.0.0.1 "_s, u"host da conta FTP"_s,
                       u"[Ftp] ChavePublica"_s, u"O usuário e a senha não foram enviados."_s};
    // No trust is set, so the system's authorities decide, and they do not know the one that
    // signed the test certificate.
    QTest::newRow("autoridade desconhecida")
        << true << QStringList() << QString()
        << QStringList{u"não foi confirmado por uma autoridade confiável"_s,
                       u"[Ftp] CertificadoCA"_s, u"[Ftp] ChavePublica"_s,
                       u"O usuário e a senha não foram enviados."_s};
    // A certificate exported from Windows in its binary form (DER) is a likely mistake.
    QTest::newRow("CertificadoCA que não é PEM")
        << true << QStringList() << u"arquivo binário"_s
        << QStringList{u"de [Ftp] CertificadoCA do Implantacao.ini não tem um certificado PEM"_s,
                       u"O usuário e a senha não foram enviados."_s};
    // Only the pin is configured, so its mismatch alone has to stop the login.
    QTest::newRow("chave que não confere")
        << true << QStringList() << OutraChave
        << QStringList{u"não é a de [Ftp] ChavePublica"_s,
                       u"O usuário e a senha não foram enviados."_s};
}

// Through the connection file's upload, the shortest operation: every FTP operation connects
// the same way.
void TstFtpTls::recusadoAntesDoLogin()
{
    QFETCH(bool, servidorTls);
    QFETCH(QStringList, nomes);
    QFETCH(QString, confianca);
    QFETCH(QStringList, mensagem);
    AmbienteTeste amb;
    std::unique_ptr<ServidorFtp> servidor =
        servidorTls ? std::make_unique<ServidorFtp>(ServidorFtp::Tls{nomes})
                    : std::make_unique<ServidorFtp>();
    amb.gravaContaTablet();
    amb.gravaImplantacao(u"Ftp"_s, u"TLS"_s, u"Exigir"_s);
    if (confianca == u"CertificadoCA") {
        amb.gravaImplantacao(u"Ftp"_s, u"CertificadoCA"_s, servidor->certificadoCA());
    } else if (confianca == u"arquivo binário") {
        QFile der(amb.arquivo(u"servidor.cer"_s));
        QVERIFY(der.open(QIODevice::WriteOnly));
        // A PEM file is the DER bytes in base64 between two marker lines. Without the markers,
        // fromBase64() skips the line breaks and returns the DER.
        der.write(QByteArray::fromBase64(LeArquivo(servidor->certificadoServidor())
                                             .replace("-----BEGIN CERTIFICATE-----", "")
                                             .replace("-----END CERTIFICATE-----", "")));
        // Closed before the run so that the bytes are on disk when the certificate is read.
        der.close();
        amb.gravaImplantacao(u"Ftp"_s, u"CertificadoCA"_s, u"servidor.cer"_s);
    } else if (!confianca.isEmpty())
        amb.gravaImplantacao(u"Ftp"_s, u"ChavePublica"_s, confianca);
    PainelGravado painel;
    // The account comes from the panel, and its host and password are the ones looked for in the
    // message below.
    painel.conta = servidor->conta();

    // The return value is not needed: a run that raised no Erro gives an empty text, and the first
    // expected part is then missing.
    const QString erro = erroDe([&] { PublicaArquivoConexao(amb.dm(), painel); });
    for (const QString &parte : std::as_const(mensagem))
        QVERIFY2(erro.contains(parte), qPrintable(erro));
    QVERIFY2(erro.contains(u"servidor FTP "_s + painel.conta.host), qPrintable(erro));
    // The message may name the server, but must not show the password.
    QVERIFY(!erro.contains(painel.conta.senha));
    const QStringList comandos = servidor->comandos();
    // The log is the proof that neither user name nor password went out, while AUTH TLS in it
    // shows that the client did reach the server and was not stopped earlier.
    QCOMPARE(comecaCom(comandos, u"(USER|PASS)"_s), QStringList());
    QVERIFY(comandos.contains(u"AUTH TLS"_s));
    QVERIFY(!QFile::exists(servidor->caminho(Conexao)));
}

// Every run that uses the FTP server reads the setting first and ends before it does anything:
// no connection, no file written, no agent touched.
void TstFtpTls::tlsDesconhecidoEncerraNoInicio()
{
    CenarioLote c;
    c.ambiente().gravaImplantacao(u"Ftp"_s, u"TLS"_s, u"Sim"_s);
    c.agente(1, u"Ana"_s, CnsAna);
    // Kept to compare with the server's file at the end.
    const QByteArray doTablet = c.arquivoTablet(1, CnsAna, NovaDaAna);
    // All four runs must give this same sentence, naming the file, the key, the value found and
    // the two accepted ones.
    const QString aceitos = u"Implantacao.ini [Ftp] TLS = \"Sim\": use Nao (o padrão: FTP sem TLS) "
                            u"ou Exigir (FTP só com TLS)."_s;

    const QString exportacao = erroDe([&] {
        ExportaParaMobile(c.dm(), c.painel, u"1"_s, CnsAna, u"01/01/2024"_s, u"31/01/2024"_s,
                          c.controles.opcoes);
    });
    QVERIFY2(exportacao.contains(aceitos), qPrintable(exportacao));
    const QString importacao = erroDe([&] { ImportaDoMobile(c.dm(), c.painel, CnsAna); });
    QVERIFY2(importacao.contains(aceitos), qPrintable(importacao));
    const QString conexao = erroDe([&] { PublicaArquivoConexao(c.dm(), c.painel); });
    QVERIFY2(conexao.contains(aceitos), qPrintable(conexao));
    // The upload makes this local file before sending it, so its absence shows that the run
    // stopped ahead of that step.
    QVERIFY(!QFile::exists(c.ambiente().arquivo(u"TabletsConexao.txt"_s)));

    // Unlike the three operations above, which throw, the batch run ends by itself: it returns
    // Interrompida and puts the reason on the panel as its only message.
    QCOMPARE(c.sincroniza(), FimSincronizacao::Interrompida);
    QCOMPARE(c.painel.mensagens.size(), 1);
    QVERIFY2(c.painel.mensagens[0].texto.contains(aceitos),
             qPrintable(c.painel.mensagens[0].texto));
    QCOMPARE(c.painel.lsituacao, QStringList());
    // The agent's flag in the database still has the value that lets the agent be sent.
    QCOMPARE(c.valorHost(u"select PodeEnviarTablet from profissionais where codigo = 1"_s),
             u"Sim"_s);

    // A run empties the log as it starts; 0 means that it did not get even that far.
    QCOMPARE(c.painel.logsLimpos, 0);
    // Covers all four runs, since they share this server: none of them opened a session.
    QCOMPARE(c.servidor().comandos(), QStringList());
    // The tablet's file is still the one placed at the beginning, neither replaced nor removed.
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CnsAna)), doTablet);
}

QTEST_GUILESS_MAIN(TstFtpTls)
#include "tst_ftptls.moc"
