/*
 * Checks how the integrator's FTP account and the tablets' connection file are stored, read and
 * sent. GravaContaFtp and LeContaFtp work on Config.ini, with gaps filled from the deployment's
 * default account; GravaArquivoConexao builds TabletsConexao.txt from the deployment's accounts;
 * PublicaArquivoConexao also uploads it, with the account its panel gives. The tests arrange INI
 * files and a test FTP server, run one of these or the publicar-conexao command, then compare file
 * bytes, error texts and the server's command log. Refusal tests take a copy of the files first,
 * since a refused account or password must leave them byte for byte as they were.
 */
#include "base/Criptografia.h"
#include "base/Erro.h"
#include "base/Ini.h"
#include "base/Windows1252.h"
#include "context/DM.h"
#include "context/SenhaImplantacao.h"
#include "fixtures/AmbienteTeste.h"
#include "fixtures/Arquivos.h"
#include "fixtures/Captura.h"
#include "fixtures/PainelGravado.h"
#include "fixtures/SenhasDificeis.h"
#include "fixtures/ServidorFtp.h"
#include "transfer/ArquivoConexao.h"
#include "transfer/ContaConexao.h"
#include "transfer/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The sections of an INI text in order, each with its key names in order.
QList<QPair<QString, QStringList>> estrutura(const QByteArray &texto)
{
    // Works on the raw text because LeIni gives back one value per key and so would not show a
    // second copy. A repeated section or key appears here as one more entry. Trimming drops the CR
    // that splitting at LF leaves; "[Conexao1]\r" becomes "Conexao1", and "User1=velho\r" under it
    // adds "User1". Keys ahead of the first section are skipped, as there is no entry to hold
    // them.
    QList<QPair<QString, QStringList>> secoes;
    for (const QString &linha : QString::fromLatin1(texto).split(u'\n')) {
        const QString l = linha.trimmed();
        if (l.startsWith(u'['))
            secoes.append({l.mid(1, l.size() - 2), {}});
        else if (l.contains(u'=') && !secoes.isEmpty())
            secoes.last().second.append(l.left(l.indexOf(u'=')));
    }
    return secoes;
}

} // namespace

// The integrator's FTP account in Config.ini and the tablet connection file: written,
// read back, kept as edited by hand, and uploaded; also from the command line.
class TstConexao : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each _data slot with the test of the same name and runs that test once per
    // row. Each test builds its own settings, so none depends on what another left behind.
    void contaGravadaELida_data();
    void contaGravadaELida();
    void contaPadraoOndeFaltaChave();
    void arquivoDeConexaoDuasVezes();
    void semPastaDownloads();
    void semContasNaoPublica();
    void linhaDeComando_data();
    void linhaDeComando();

    void contaRecusadaNaoMudaNada_data();
    void contaRecusadaNaoMudaNada();
    void configAntigo_data();
    void configAntigo();
    void senhaPadraoSemContaPropria_data();
    void senhaPadraoSemContaPropria();
    void arquivoDeConexaoComSenhasDificeis_data();
    void arquivoDeConexaoComSenhasDificeis();
    void senhaRecusadaNaoChegaAoServidor();

private:
    // The five accounts of the deployment, passwords stored scrambled.
    static void gravaContasTablets(AmbienteTeste &amb)
    {
        // The passwords must be scrambled with the key this same environment will read them with,
        // or the accounts would come back garbled.
        const QString chave = amb.configuracao().chaveCriptografia();
        for (int i = 1; i <= 4; ++i) {
            const QString secao = u"Tablet%1"_s.arg(i);
            amb.gravaImplantacao(secao, u"User"_s, u"tablet%1"_s.arg(i));
            amb.gravaImplantacao(secao, u"Password"_s, Criptografa(u"senha%1"_s.arg(i), chave));
            amb.gravaImplantacao(secao, u"Host"_s, u"ftp.quelo.example"_s);
        }
        // The default account plays two parts: it fills the gaps of the integrator's own account,
        // and it is published as the fifth tablet account.
        amb.gravaImplantacao(u"FtpPadrao"_s, u"User"_s, u"padrao"_s);
        amb.gravaImplantacao(u"FtpPadrao"_s, u"Password"_s, Criptografa(u"senhaPadrao"_s, chave));
        amb.gravaImplantacao(u"FtpPadrao"_s, u"Host"_s, u"ftp.padrao.example"_s);
    }
};

void TstConexao::contaGravadaELida_data()
{
    // The three columns are the account as typed; the test works out the scrambled form itself.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("host");
    QTest::newRow("conta comum") << u"integrador"_s << u"S3nha forte"_s << u"ftp.x.example:2121"_s;
    // An empty box stores an empty value, not the default account's.
    QTest::newRow("senha vazia") << u"integrador"_s << QString() << u"ftp.x.example"_s;
    QTest::newRow("tudo vazio") << QString() << QString() << QString();
}

// Looks at the saved account twice: key by key in Config.ini, to see what is stored, and through
// LeContaFtp, to see what the program gets back.
void TstConexao::contaGravadaELida()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, host);
    AmbienteTeste amb;
    // The default account is filled in on purpose: if an empty stored value were taken for a
    // missing key, "padrao" or "senhaPadrao" would come back and the empty rows would fail.
    gravaContasTablets(amb);
    const Configuracao cfg = amb.configuracao();

    GravaContaFtp(cfg, usuario, senha, host);

    const QString arquivo = cfg.arquivoConfig();
    // The fallback "ausente" tells a key that is not there from one stored empty; with an empty
    // fallback the two would look the same.
    QCOMPARE(LeIni(arquivo, u"Tablets"_s, u"User"_s, u"ausente"_s), usuario);
    QCOMPARE(LeIni(arquivo, u"Tablets"_s, u"Password"_s, u"ausente"_s),
             Criptografa(senha, cfg.chaveCriptografia()));
    QCOMPARE(LeIni(arquivo, u"Tablets"_s, u"Host"_s, u"ausente"_s), host);
    // An empty text is found in every text, so the check that the plain password is not in the
    // file makes sense only for a password with characters.
    if (!senha.isEmpty())
        QVERIFY(!LeArquivo(arquivo).contains(senha.toLatin1()));
    const ContaFtp lida = LeContaFtp(cfg);
    QCOMPARE(lida.usuario, usuario);
    QCOMPARE(lida.senha, senha);
    QCOMPARE(lida.host, host);
}

void TstConexao::contaPadraoOndeFaltaChave()
{
    AmbienteTeste amb;
    gravaContasTablets(amb);
    const Configuracao cfg = amb.configuracao();

    // No account has been saved in Config.ini yet, so all three values come from FtpPadrao, the
    // password already unscrambled.
    ContaFtp conta = LeContaFtp(cfg);
    QCOMPARE(conta.usuario, u"padrao"_s);
    QCOMPARE(conta.senha, u"senhaPadrao"_s);
    QCOMPARE(conta.host, u"ftp.padrao.example"_s);

    // Key by key: only the missing ones come from the default account.
    amb.gravaConfig(u"Tablets"_s, u"User"_s, u"proprio"_s);
    conta = LeContaFtp(cfg);
    QCOMPARE(conta.usuario, u"proprio"_s);
    QCOMPARE(conta.senha, u"senhaPadrao"_s);
    QCOMPARE(conta.host, u"ftp.padrao.example"_s);
}

// Publishes twice over a local file that already has a section of its own, with one account
// changed in between. The second run must replace values in place, neither adding copies nor
// touching the section put there by hand.
void TstConexao::arquivoDeConexaoDuasVezes()
{
    AmbienteTeste amb;
    gravaContasTablets(amb);
    ServidorFtp servidor;
    const QString arquivo = QDir(amb.pasta()).filePath(u"TabletsConexao.txt"_s);
    // A sixth account added by hand, before and between the runs.
    GravaIni(arquivo, u"Conexao6"_s, u"User6"_s, u"manual"_s);
    // An older copy on the server, so that the upload has to replace a file and not just create
    // one.
    servidor.grava(u"downloads/TabletsConexao.txt"_s, "[Conexao1]\r\nUser1=velho\r\n"_ba);

    TDM &dm = amb.dm();
    for (int vez = 1; vez <= 2; ++vez) {
        // A new panel for each turn, so the two progress lines expected below are those of one run
        // and not of both together.
        PainelGravado painel;
        painel.conta = servidor.conta();
        QVERIFY(PublicaArquivoConexao(dm, painel));
        QVERIFY(painel.mensagens.isEmpty());
        QCOMPARE(painel.lftp,
                 (QStringList{u"Conectando site FTP"_s, u"Copiando arquivo para FTP"_s}));
        // Changed after the first run only: User2 is first written as "tablet2" and must read
        // "trocado" at the end, which shows that the second run updates an existing key.
        if (vez == 1)
            amb.gravaImplantacao(u"Tablet2"_s, u"User"_s, u"trocado"_s);
    }

    // One copy of each section and key; the hand-made section where it was put.
    const QByteArray texto = LeArquivo(arquivo);
    const auto secoes = estrutura(texto);
    // Conexao6 was in the file before the first run and keeps index 0; the five published sections
    // follow it, so index n holds Conexao n.
    QCOMPARE(secoes.size(), 6);
    QCOMPARE(secoes[0].first, u"Conexao6"_s);
    QCOMPARE(secoes[0].second, QStringList{u"User6"_s});
    for (int n = 1; n <= 5; ++n) {
        QCOMPARE(secoes[n].first, u"Conexao%1"_s.arg(n));
        QCOMPARE(secoes[n].second,
                 (QStringList{u"User%1"_s.arg(n), u"Password%1"_s.arg(n), u"Host%1"_s.arg(n)}));
    }
    QCOMPARE(LeIni(arquivo, u"Conexao6"_s, u"User6"_s, QString()), u"manual"_s);

    const QString chave = amb.configuracao().chaveCriptografia();
    QCOMPARE(LeIni(arquivo, u"Conexao1"_s, u"User1"_s, QString()), u"tablet1"_s);
    QCOMPARE(LeIni(arquivo, u"Conexao2"_s, u"User2"_s, QString()), u"trocado"_s);
    QCOMPARE(LeIni(arquivo, u"Conexao3"_s, u"Password3"_s, QString()),
             Criptografa(u"senha3"_s, chave));
    QCOMPARE(LeIni(arquivo, u"Conexao4"_s, u"Host4"_s, QString()), u"ftp.quelo.example"_s);
    // The fifth is the default account, its password as the deployment stores it.
    QCOMPARE(LeIni(arquivo, u"Conexao5"_s, u"User5"_s, QString()), u"padrao"_s);
    // Compared with the raw text in the deployment file, not with a freshly scrambled password:
    // the stored value has to be carried over as it is.
    QCOMPARE(
        LeIni(arquivo, u"Conexao5"_s, u"Password5"_s, QString()),
        LeIni(amb.configuracao().arquivoImplantacao(), u"FtpPadrao"_s, u"Password"_s, QString()));
    QVERIFY(!texto.contains("senha3"));

    // The server must hold the very bytes of the local file, with no line end changed on the way.
    QCOMPARE(servidor.le(u"downloads/TabletsConexao.txt"_s), texto);
    // Nothing may stay behind under the .enviando name once the upload is done.
    QVERIFY(!QFile::exists(servidor.caminho(u"downloads/TabletsConexao.txt.enviando"_s)));
    // QUIT as the last command shows that the session was ended properly and not just dropped.
    QCOMPARE(servidor.comandos().last(), u"QUIT"_s);
}

void TstConexao::semPastaDownloads()
{
    AmbienteTeste amb;
    gravaContasTablets(amb);
    ServidorFtp servidor;
    // The test server comes with the folder, so it is taken away to stand for one never used.
    QVERIFY(QDir(servidor.caminho(u"downloads"_s)).removeRecursively());
    TDM &dm = amb.dm();
    const QString mobile = amb.arquivo(u"quelo.db"_s);
    // Creates an empty file for the connection to open; the temporary QFile closes it again at the
    // end of the statement.
    QFile(mobile).open(QIODevice::WriteOnly);
    dm.FDConnection1.setParam(u"Database"_s, mobile);
    dm.FDConnection1.open();

    PainelGravado painel;
    painel.conta = servidor.conta();
    // A fresh server: the folder is made and the file arrives.
    QVERIFY(PublicaArquivoConexao(dm, painel));

    QVERIFY(painel.mensagens.isEmpty());
    // The tablet database was open before the upload and must still be open after it: publishing
    // may not close it under its caller.
    QVERIFY(dm.FDConnection1.connected());
    QVERIFY(QFile::exists(servidor.caminho(u"downloads/TabletsConexao.txt"_s)));
    QCOMPARE(servidor.comandos().last(), u"QUIT"_s);
    QVERIFY(!FtpClient::emAndamento());
}

// A deployment without any tablet account would upload a file of blank accounts: refused
// before anything is written or sent.
void TstConexao::semContasNaoPublica()
{
    AmbienteTeste amb;
    ServidorFtp servidor;
    PainelGravado painel;
    // The panel is given a working account, so if the refusal failed the run would reach the
    // server and show in its command log.
    painel.conta = servidor.conta();
    try {
        // QFAIL returns from the test, so the checks after the block are reached only through the
        // refusal. An exception of another type is not caught here and fails the test too.
        PublicaArquivoConexao(amb.dm(), painel);
        QFAIL("a file of blank accounts was published");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().startsWith(u"Não há nenhuma conta de tablet no Implantacao.ini"_s),
                 qPrintable(e.mensagem()));
    }
    QVERIFY(!QFile::exists(QDir(amb.pasta()).filePath(u"TabletsConexao.txt"_s)));
    QCOMPARE(servidor.comandos(), QStringList());
    QVERIFY(!FtpClient::emAndamento());
}

void TstConexao::linhaDeComando_data()
{
    // An empty senhaGravada means the server's own password and an empty falha means a server
    // without faults; saida is the exit status expected.
    QTest::addColumn<QString>("senhaGravada");
    QTest::addColumn<bool>("semDownloads");
    QTest::addColumn<QString>("falha");
    QTest::addColumn<int>("saida");
    QTest::newRow("publicado") << QString() << false << QString() << 0;
    // A fresh server: the folder is made.
    QTest::newRow("sem a pasta downloads") << QString() << true << QString() << 0;
    // The two failures end with different statuses: 1 for an upload that breaks off, 2 for a login
    // the server turns down.
    QTest::newRow("envio quebrado") << QString() << false << u"quebra-upload=10"_s << 1;
    QTest::newRow("senha errada") << u"Errada#123"_s << false << QString() << 2;
}

// Runs publicar-conexao from start to end. There is no panel here, so the account has to be saved
// in Config.ini first for the command to find it.
void TstConexao::linhaDeComando()
{
    QFETCH(QString, senhaGravada);
    QFETCH(bool, semDownloads);
    QFETCH(QString, falha);
    QFETCH(int, saida);
    AmbienteTeste amb;
    gravaContasTablets(amb);
    ServidorFtp servidor(falha.isEmpty() ? QStringList() : QStringList{falha});
    if (semDownloads)
        QVERIFY(QDir(servidor.caminho(u"downloads"_s)).removeRecursively());
    const ContaFtp conta = servidor.conta();
    const QString senha = senhaGravada.isEmpty() ? conta.senha : senhaGravada;
    GravaContaFtp(amb.configuracao(), conta.usuario, senha, conta.host);

    const ResultadoComando e = ExecutaComando({u"--config"_s, amb.pasta(), u"publicar-conexao"_s});
    const int codigo = e.status;
    const QByteArray erros = e.erros.toUtf8();

    QCOMPARE(codigo, saida);
    // Whatever password was saved, right or wrong, must not turn up in the error output, even when
    // the login with it fails.
    QVERIFY2(!erros.contains(senha.toUtf8()), erros.constData());
    if (saida == 0) {
        QCOMPARE(servidor.le(u"downloads/TabletsConexao.txt"_s),
                 LeArquivo(QDir(amb.pasta()).filePath(u"TabletsConexao.txt"_s)));
    } else {
        QVERIFY2(!erros.isEmpty(), "a falha deve ser dita no erro padrão");
    }
}

void TstConexao::contaRecusadaNaoMudaNada_data()
{
    // Each row has one bad field among good ones, and motivo is a piece of the message that must
    // point to it: the advice to choose another password, or the name of the key at fault.
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("motivo");
    // A line break inside a value would end its INI line early and leave the rest as a line of its
    // own.
    QTest::newRow("senha com quebra de linha")
        << u"novo"_s << u"agen\ntes"_s << u"ftp.novo"_s << u"Escolha outra senha"_s;
    // Windows-1252 has no ł and no ź, so this password cannot be written in that code page; the ó
    // alone would have been fine.
    QTest::newRow("senha fora do Windows-1252")
        << u"novo"_s << u"łódź"_s << u"ftp.novo"_s << u"Escolha outra senha"_s;
    QTest::newRow("usuario com quebra de linha")
        << u"no\nvo"_s << u"agentes"_s << u"ftp.novo"_s << u"User"_s;
    QTest::newRow("host fora do Windows-1252")
        << u"novo"_s << u"agentes"_s << u"ftp.\u0142odz"_s << u"Host"_s;
}

// A refusal must come before the first write. In two rows the user is good and a later field is
// bad, so saving field by field would leave "novo" beside the old password.
void TstConexao::contaRecusadaNaoMudaNada()
{
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(QString, host);
    QFETCH(QString, motivo);
    QTemporaryDir pasta;
    const Configuracao cfg(pasta.path());
    GravaContaFtp(cfg, u"velho"_s, u"velha"_s, u"ftp.velho"_s);
    // A second section makes the byte comparison cover the rest of Config.ini as well, not only
    // the account.
    GravaIni(cfg.arquivoConfig(), u"GERAL"_s, u"Database"_s, u"host.fdb"_s);
    const QByteArray antes = LeArquivo(cfg.arquivoConfig());

    try {
        GravaContaFtp(cfg, usuario, senha, host);
        QFAIL("the account was saved");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(motivo), qPrintable(e.mensagem()));
    }
    QCOMPARE(LeArquivo(cfg.arquivoConfig()), antes);
    const ContaFtp conta = LeContaFtp(cfg);
    QCOMPARE(conta.usuario, u"velho"_s);
    QCOMPARE(conta.senha, u"velha"_s);
    QCOMPARE(conta.host, u"ftp.velho"_s);
}

void TstConexao::configAntigo_data()
{
    // [Tablets] lines as the program wrote them before, and the account they hold.
    QTest::addColumn<QString>("chave");
    // The bytes are given as they stand in the file, line end included, because the test also
    // checks that saving gives the same bytes back.
    QTest::addColumn<QByteArray>("linhas");
    QTest::addColumn<QString>("senha");
    // The value begins with a quote that nothing closes, so the quote belongs to the password and
    // must not be stripped. The literal is split because a hex escape takes every hex digit after
    // it: \x06 followed directly by c would be read as \x06c. The other split literals have the
    // same reason.
    QTest::newRow("aspa so no comeco") << u"Qm7"_s
                                       << QByteArray("Password=\"\bY9\f\x06"
                                                     "c^\r\n")
                                       << u"senha123"_s;
    // Password and key both begin with Q, and so does the stored value. There is also an equals
    // sign inside the value, so the line must be cut at its first one only.
    QTest::newRow("caractere igual ao da chave") << u"Qm7"_s
                                                 << QByteArray("Password=Q\x18R=\x02\x05"
                                                               "a_\x03\r\n")
                                                 << u"Quelo2024"_s;
    QTest::newRow("espaco no meio") << u"Qm7"_s
                                    << QByteArray("Password=\"^Y9-\x17\x1f\x18"
                                                  "A4m\r\n")
                                    << u"s3nh@ Nuvem"_s;
    QTest::newRow("acentos") << u"Qm7"_s << QByteArray("Password=<\x0c\xd0\xb2\r\n") << u"maçã"_s;
    QTest::newRow("chave da implantacao") << u"k#9"_s
                                          << QByteArray("Password=8B\xc3\x0f"
                                                        "F\x1aZ\r\n")
                                          << u"Saúde#1"_s;
    // The same value as in the row above with the accents, but this one line ends in a bare LF
    // among CRLF lines, and saving must keep that mixture.
    QTest::newRow("fim de linha LF")
        << u"Qm7"_s << QByteArray("Password=<\x0c\xd0\xb2\n") << u"maçã"_s;
}

void TstConexao::configAntigo()
{
    QFETCH(QString, chave);
    QFETCH(QByteArray, linhas);
    QFETCH(QString, senha);
    QTemporaryDir pasta;
    const Configuracao cfg(pasta.path());
    // Rows with Qm7 write no key and so rely on the program's default one; only the other key goes
    // into the deployment file.
    if (chave != u"Qm7"_s)
        GravaIni(cfg.arquivoImplantacao(), u"Criptografia"_s, u"Chave"_s, chave);
    // The password line stands between User and Host, so a value read too short or too far would
    // also show in its neighbours.
    const QByteArray config = "[GERAL]\r\nDatabase=host.fdb\r\n[Tablets]\r\nUser=integrador\r\n" +
                              linhas + "Host=ftp.exemplo\r\n";
    // Written as raw bytes without QIODevice::Text, which on Windows would turn each LF into CRLF
    // and spoil the row with the bare LF. The file is closed before reading so that the bytes are
    // on disk.
    QFile f(cfg.arquivoConfig());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(config);
    f.close();

    const ContaFtp conta = LeContaFtp(cfg);
    QCOMPARE(conta.usuario, u"integrador"_s);
    QCOMPARE(conta.senha, senha);
    QCOMPARE(conta.host, u"ftp.exemplo"_s);
    // Saved again unchanged, the file is the same, line end and all.
    GravaContaFtp(cfg, conta.usuario, conta.senha, conta.host);
    QCOMPARE(LeArquivo(cfg.arquivoConfig()), config);
}

void TstConexao::senhaPadraoSemContaPropria_data()
{
    // The rows come from a shared fixture and give the columns chave and senha that the test
    // fetches. The connection file test further down uses the same ones.
    LinhasSenhasDificeis();
}

void TstConexao::senhaPadraoSemContaPropria()
{
    QFETCH(QString, chave);
    QFETCH(QString, senha);
    QTemporaryDir pasta;
    const Configuracao cfg(pasta.path());
    GravaIni(cfg.arquivoImplantacao(), u"Criptografia"_s, u"Chave"_s, chave);
    // Stored through the program's own function, so the test covers the whole way from saving a
    // difficult password in the deployment file to reading it back as the default.
    GravaSenhaImplantacao(cfg, u"FtpPadrao"_s, senha);
    // Config.ini has no password of its own: the default account's stands in.
    GravaIni(cfg.arquivoConfig(), u"Tablets"_s, u"User"_s, u"proprio"_s);
    QCOMPARE(LeContaFtp(cfg).senha, senha);
}

void TstConexao::arquivoDeConexaoComSenhasDificeis_data()
{
    LinhasSenhasDificeis();
}

// Each row takes one of two ways, chosen by whether the scrambled password can stand in an INI
// line as it is: either the file is written and the tablets can read it, or the run is refused and
// the old file stays.
void TstConexao::arquivoDeConexaoComSenhasDificeis()
{
    QFETCH(QString, chave);
    QFETCH(QString, senha);
    QTemporaryDir pasta;
    const Configuracao cfg(pasta.path());
    GravaIni(cfg.arquivoImplantacao(), u"Criptografia"_s, u"Chave"_s, chave);
    GravaIni(cfg.arquivoImplantacao(), u"Tablet2"_s, u"User"_s, u"tablet2"_s);
    GravaSenhaImplantacao(cfg, u"Tablet2"_s, senha);
    const QString arquivo = QDir(pasta.path()).filePath(u"TabletsConexao.txt"_s);
    // A section put in by hand, with exact bytes to compare in case of a refusal.
    const QByteArray antes = "[Conexao6]\r\nUser6=manual\r\n";
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(antes);
    f.close();

    // The tablets read the value as it stands and unscramble it with the plain scrambler.
    const QString paraOsTablets = Criptografa(senha, chave);
    if (ValorIniLiteral(paraOsTablets)) {
        QCOMPARE(GravaArquivoConexao(cfg), arquivo);
        // The line break on both sides makes this match a whole line, so quotes or any other marks
        // added around the value would fail the test.
        const QByteArray linha = "\r\nPassword2=" + paraWindows1252(paraOsTablets) + "\r\n";
        // Percent encoding keeps control bytes readable in the failure message.
        QVERIFY2(LeArquivo(arquivo).contains(linha),
                 LeArquivo(arquivo).toPercentEncoding().constData());
        // The scrambler undoes itself: applied with the same key to its own result, it gives the
        // password back, which is what the tablets rely on.
        QCOMPARE(Criptografa(LeIni(arquivo, u"Conexao2"_s, u"Password2"_s, QString()), chave),
                 senha);
        return;
    }
    try {
        GravaArquivoConexao(cfg);
        QFAIL("the connection file was written");
    } catch (const Erro &e) {
        // The message has to name the section and its user, so that whoever runs it knows which
        // account needs another password, without giving away the password itself.
        QVERIFY2(e.mensagem().contains(u"Tablet2 (usuário tablet2)"_s), qPrintable(e.mensagem()));
        QVERIFY2(e.mensagem().contains(u"Escolha outra senha"_s), qPrintable(e.mensagem()));
        QVERIFY(!e.mensagem().contains(senha));
    }
    // The refusal comes before the file is touched, so the section put in by hand is still there,
    // byte for byte.
    QCOMPARE(LeArquivo(arquivo), antes);
}

// One unusable password among otherwise good accounts stops the whole publication, both from the
// panel and from the command line. The two ways run one after the other on the same files, and the
// state is compared at the end for both.
void TstConexao::senhaRecusadaNaoChegaAoServidor()
{
    AmbienteTeste amb;
    gravaContasTablets(amb);
    // "g" under the default key's "m" gives LF in the plain scrambler.
    GravaSenhaImplantacao(amb.configuracao(), u"Tablet3"_s, u"agentes"_s);
    ServidorFtp servidor;
    const ContaFtp conta = servidor.conta();
    // Saved for the command, which reads Config.ini; the panel below gets the same account
    // directly. With a valid login in both, only the tablet's password can cause the refusal.
    GravaContaFtp(amb.configuracao(), conta.usuario, conta.senha, conta.host);
    const QString arquivo = QDir(amb.pasta()).filePath(u"TabletsConexao.txt"_s);
    const QByteArray anterior = "[Conexao1]\r\nUser1=anterior\r\n";
    // The same earlier text goes to the server and to the local file, so one comparison for each
    // shows that neither was replaced.
    servidor.grava(u"downloads/TabletsConexao.txt"_s, anterior);
    QFile f(arquivo);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(anterior);
    f.close();

    // The window's button.
    PainelGravado painel;
    painel.conta = conta;
    try {
        PublicaArquivoConexao(amb.dm(), painel);
        QFAIL("the connection file was sent");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(u"Tablet3 (usuário tablet3)"_s), qPrintable(e.mensagem()));
    }
    // No progress line at all: the refusal comes even before the connection to the server is
    // announced.
    QVERIFY(painel.lftp.isEmpty());
    QVERIFY(!FtpClient::emAndamento());

    // The command.
    const ResultadoComando e = ExecutaComando({u"--config"_s, amb.pasta(), u"publicar-conexao"_s});
    const int codigo = e.status;
    const QByteArray erros = e.erros.toUtf8();
    // The same status as for a wrong login, not the 1 of an upload that broke off.
    QCOMPARE(codigo, 2);
    QVERIFY2(erros.contains("Tablet3") && erros.contains("Escolha outra senha"), erros.constData());

    QCOMPARE(LeArquivo(arquivo), anterior);
    QCOMPARE(servidor.le(u"downloads/TabletsConexao.txt"_s), anterior);
    // Not even a connection was made.
    QCOMPARE(servidor.comandos(), QStringList());
}

// Gives the test a main with a QCoreApplication, so it needs no display. The moc file is included
// below because the Q_OBJECT class is defined in this source and not in a header.
QTEST_GUILESS_MAIN(TstConexao)
#include "tst_conexao.moc"
