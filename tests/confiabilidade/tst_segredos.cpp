/*
 * Runs the integrator on test deployments and checks what it leaves behind: the texts it shows,
 * the modes of its files and the names it will use. initTestCase stores known passwords in one
 * shared environment. nenhumaSenhaAparece then runs a command through the engine and again as the
 * built program, and passes the collected texts to procura, which looks for the plain and
 * scrambled forms that segredos builds. The other tests make their own folder or CenarioLote, so
 * they do not depend on the shared deployment or change it.
 */
#include "base/Criptografia.h"
#include "base/Erro.h"
#include "base/Ini.h"
#include "base/Regional.h"
#include "context/DM.h"
#include "export/ExportaParaMobile.h"
#include "fixtures/AmbienteTeste.h"
#include "fixtures/CargaMunicipal.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/LeitorHost.h"
#include "fixtures/PainelGravado.h"
#include "fixtures/ServidorFtp.h"
#include "import/ArquivoRecebido.h"
#include "import/ImportaDoMobile.h"
#include "mobile/CopiaAgente.h"
#include "mobile/ModeloMobile.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/ArquivoConexao.h"
#include "transfer/ContaConexao.h"

#include <memory>
#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Passwords no output may show, plain or scrambled.
const QString SenhaHost = u"Hst#Segredo-6610"_s;
const QString SenhaFtpErrada = u"Ftp#Errada-2293"_s;
const QString SenhaServico = u"Srv#Segredo-4471"_s;
const QString SenhaPadrao = u"Pad#Segredo-3307"_s;
// One arg call fills both %1 places, so the tablet's number appears twice and each tablet has a
// password of its own. A text that leaks one therefore also tells which tablet's section it came
// from.
QString senhaTablet(int n)
{
    return u"Tb%1#Segredo-77%1"_s.arg(n);
}

// The permission bits of a file or folder ("600"), as the system keeps them.
QString modo(const QString &caminho)
{
    struct stat s
    {};
    // A path that cannot be read gives a word instead of digits, so a missing file fails the
    // comparison with "600" or "700" and the failure message says why.
    if (stat(QFile::encodeName(caminho).constData(), &s) != 0)
        return u"ausente"_s;
    // The mask drops the file type bits that st_mode also carries, and base 8 gives the usual
    // notation: a regular file with mode 0100600 becomes "600".
    return QString::number(s.st_mode & 0777, 8);
}

// Everything the operator interface was shown.
QStringList textos(const PainelGravado &p)
{
    QStringList t = p.log + p.problemas + p.lftp + p.lsituacao;
    for (const PainelGravado::Mensagem &m : p.mensagens)
        t << m.titulo << m.texto;
    return t;
}

struct SaidaPrograma
{
    int status = -1;
    QString saida;
};

// The built program as the operator runs it, standard output and error together.
SaidaPrograma rodaPrograma(const QString &pasta, const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile"),
            QStringList{u"--config"_s, pasta} + argumentos);
    // The limit is five minutes. The wait also fails when the program could not be started at all,
    // and qFatal then aborts the whole test executable, since no later check would mean anything
    // without the program's result.
    if (!p.waitForFinished(300000))
        qFatal("the program did not finish");
    // An exit code has a meaning only after a normal exit. A crash is turned into -1, which equals
    // none of the statuses the tests expect (0, 1 or 2).
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAll())};
}

// Every row of the host's audit table, its values joined.
QStringList auditoria(const Configuracao &configuracao)
{
    return LeitorHost(LeIni(configuracao.arquivoConfig(), u"GERAL"_s, u"Database"_s, QString()),
                      configuracao.usuarioBanco())
        .linhas(u"select * from logs"_s);
}

// Every file under a folder with its size, to see that nothing was written there.
QStringList arvore(const QString &pasta)
{
    QStringList lista;
    // Folders are listed as well as files, and hidden entries too, so even a new empty folder or a
    // dot file changes the list.
    QDirIterator it(pasta, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        lista << QDir(pasta).relativeFilePath(it.filePath()) + u' ' +
                     QString::number(it.fileInfo().size());
    }
    // QDirIterator promises no order. Without sorting, two listings of an unchanged folder could
    // differ and fail the comparison in cartaoQueSaiDaPasta.
    lista.sort();
    return lista;
}

} // namespace

// Passwords stay out of sight and files out of reach: no password of the host database, the
// FTP server or the service mode, plain or scrambled, shows in what the operator interface is
// shown, in the commands' output, in an error or in the audit table; the files that hold
// passwords or people's data are the owner's alone; a card number cannot steer a file name out
// of its folder.
class TstSegredos : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void nenhumaSenhaAparece_data();
    void nenhumaSenhaAparece();
    void senhaDoBancoNoServidor_data();
    void senhaDoBancoNoServidor();

    void configuracaoSoDoDono();
    void arquivosDosAgentesSoDoDono();

    void cartaoQueSaiDaPasta_data();
    void cartaoQueSaiDaPasta();

private:
    // The passwords of the deployment in both forms.
    QStringList segredos(const QStringList &senhas) const;
    // The first text that shows one of them, with where it was shown; empty when none does.
    QString procura(const QStringList &senhas, const QStringList &onde, const QString &fonte) const;

    std::unique_ptr<ServidorFtp> m_servidor;
    std::unique_ptr<AmbienteTeste> m_ambiente;
    // Card of the first agent in the prepared load, set once in initTestCase and given to the
    // engine's export and import.
    QString m_cns;
};

// Builds the deployment that the rows of nenhumaSenhaAparece share. The passwords are written in
// their scrambled form with the deployment's own key, and segredos scrambles them again with that
// key, so the search depends on both using the same key.
void TstSegredos::initTestCase()
{
    m_servidor = std::make_unique<ServidorFtp>();
    m_ambiente = std::make_unique<AmbienteTeste>();
    const Configuracao c = m_ambiente->configuracao();
    const QString chave = c.chaveCriptografia();
    // An embedded host database takes no password; a wrong one must not show all the same.
    m_ambiente->gravaImplantacao(u"Banco"_s, u"Senha"_s, Criptografa(SenhaHost, chave));
    m_ambiente->gravaImplantacao(u"Servico"_s, u"Senha"_s, Criptografa(SenhaServico, chave));
    m_ambiente->gravaImplantacao(u"FtpPadrao"_s, u"User"_s, u"padrao"_s);
    m_ambiente->gravaImplantacao(u"FtpPadrao"_s, u"Password"_s, Criptografa(SenhaPadrao, chave));
    m_ambiente->gravaImplantacao(u"FtpPadrao"_s, u"Host"_s, u"ftp.exemplo"_s);
    // These four sections match senhaTablet(1) to senhaTablet(4) in the list that
    // nenhumaSenhaAparece searches for. A tablet added here must be added there too, or its
    // password would go unsearched.
    for (int n = 1; n <= 4; ++n) {
        const QString secao = u"Tablet%1"_s.arg(n);
        m_ambiente->gravaImplantacao(secao, u"User"_s, u"tablet%1"_s.arg(n));
        m_ambiente->gravaImplantacao(secao, u"Password"_s, Criptografa(senhaTablet(n), chave));
        m_ambiente->gravaImplantacao(secao, u"Host"_s, u"ftp.exemplo"_s);
    }
    const ContaFtp conta = m_servidor->conta();
    GravaContaFtp(c, conta.usuario, conta.senha, conta.host);
    const TamanhoCarga tamanho{1, 50, 5};
    CargaMunicipal::Prepara(c, m_servidor->raiz(), tamanho);
    // The same size has to go to Prepara and to Agentes, so that the card taken here belongs to an
    // agent that was really loaded.
    m_cns = CargaMunicipal::Agentes(tamanho).first().cns;
}

void TstSegredos::cleanupTestCase()
{
    // The environment goes before the server, the reverse of the order in which they were made.
    m_ambiente.reset();
    m_servidor.reset();
}

// Gives two entries for each password, plain and then scrambled: the nine passwords of
// nenhumaSenhaAparece become 18 texts to look for.
QStringList TstSegredos::segredos(const QStringList &senhas) const
{
    const QString chave = m_ambiente->configuracao().chaveCriptografia();
    QStringList todos;
    for (const QString &s : senhas)
        todos << s << Criptografa(s, chave);
    return todos;
}

// Stops at the first hit and returns the source together with the whole offending text, which
// callers print as the failure message. The match is exact and case-sensitive, anywhere inside a
// text.
QString TstSegredos::procura(const QStringList &senhas, const QStringList &onde,
                             const QString &fonte) const
{
    for (const QString &segredo : segredos(senhas)) {
        for (const QString &texto : onde) {
            if (texto.contains(segredo))
                return u"%1 shows a password: %2"_s.arg(fonte, texto);
        }
    }
    return {};
}

void TstSegredos::nenhumaSenhaAparece_data()
{
    QTest::addColumn<QString>("comando");
    QTest::addColumn<bool>("senhaCerta");
    QTest::addColumn<int>("status");
    // With the right password: the export keeps the tablet's file on the server, which holds work
    // not received yet, and the import sets aside the visit to a person the host lacks (1).
    const QList<std::pair<QString, int>> comandos{
        {u"exportar"_s, 1}, {u"importar"_s, 1}, {u"sincronizar"_s, 0}, {u"publicar-conexao"_s, 0}};
    // Each command makes two rows, eight in all. The status is the one expected of the built
    // program: the command's own when the FTP password is right, and 2 whatever the command when
    // it is wrong.
    for (const auto &[comando, status] : comandos) {
        QTest::newRow(qPrintable(comando + u", senha do FTP certa"_s)) << comando << true << status;
        QTest::newRow(qPrintable(comando + u", senha do FTP errada"_s)) << comando << false << 2;
    }
}

void TstSegredos::nenhumaSenhaAparece()
{
    QFETCH(QString, comando);
    QFETCH(bool, senhaCerta);
    QFETCH(int, status);
    const Configuracao configuracao = m_ambiente->configuracao();
    const ContaFtp conta = m_servidor->conta();
    // The rows share one deployment, so each writes the account again. Otherwise a row with the
    // right password would inherit the wrong one left by the row before it.
    GravaContaFtp(configuracao, conta.usuario, senhaCerta ? conta.senha : SenhaFtpErrada,
                  conta.host);
    const QStringList senhas{SenhaHost,      SenhaServico,   SenhaPadrao,
                             senhaTablet(1), senhaTablet(2), senhaTablet(3),
                             senhaTablet(4), conta.senha,    SenhaFtpErrada};

    // The engine, as the window drives it.
    PainelGravado painel;
    // Read back from the configuration after the save above, so the panel holds this row's
    // account, wrong password included.
    painel.conta = LeContaFtp(configuracao);
    QStringList erros;
    {
        // The inner scope destroys the TDM before the built program starts on the same deployment
        // and before the audit table is read.
        TDM dm(configuracao);
        try {
            dm.ConfiguraConexoes();
            const QDate hoje = QDate::currentDate();
            if (comando == u"exportar")
                ExportaParaMobile(dm, painel, u"10"_s, m_cns, dataParaTexto(hoje.addDays(-90)),
                                  dataParaTexto(hoje), CargaMunicipal::Opcoes());
            else if (comando == u"importar")
                ImportaDoMobile(dm, painel, m_cns);
            else if (comando == u"sincronizar") {
                ControlesFixos controles(CargaMunicipal::Opcoes());
                SincronizaTodos(dm, painel, controles);
            } else
                PublicaArquivoConexao(dm, painel);
        } catch (const Erro &e) {
            // An error does not fail the test here. With a wrong password a run may end in one,
            // and its message is then searched together with the panel's texts.
            erros << e.mensagem();
        }
    }
    const QStringList mostrado = textos(painel) + erros;
    QString achado = procura(senhas, mostrado, u"the operator interface"_s);
    QVERIFY2(achado.isEmpty(), qPrintable(achado));

    // The command line, as the operator runs it.
    const SaidaPrograma e =
        rodaPrograma(configuracao.pasta(), comando == u"exportar" || comando == u"importar"
                                               ? QStringList{comando, u"10"_s}
                                               : QStringList{comando});
    QCOMPARE(e.status, status);
    achado = procura(senhas, {e.saida}, u"the command's output"_s);
    QVERIFY2(achado.isEmpty(), qPrintable(achado));
    QStringList logs;
    const QDir registros(configuracao.pasta() + u"/Registros"_s);
    for (const QString &nome : registros.entryList({u"*.log"_s}, QDir::Files)) {
        QFile f(registros.filePath(nome));
        QVERIFY(f.open(QIODevice::ReadOnly));
        logs << QString::fromUtf8(f.readAll());
    }
    // With no log read, the search below would find nothing and pass without having tested
    // anything.
    QVERIFY(!logs.isEmpty());
    achado = procura(senhas, logs, u"the run's log"_s);
    QVERIFY2(achado.isEmpty(), qPrintable(achado));
    achado = procura(senhas, auditoria(configuracao), u"the audit table"_s);
    QVERIFY2(achado.isEmpty(), qPrintable(achado));

    // The refused login was told, so the texts searched are the ones that carry it.
    if (!senhaCerta) {
        const QString recusa = u"recusou o usuário \"%1\" ou a senha"_s.arg(conta.usuario);
        QVERIFY2(mostrado.join(u'\n').contains(recusa), qPrintable(mostrado.join(u'\n')));
        QVERIFY2(e.saida.contains(recusa), qPrintable(e.saida));
    }
}

void TstSegredos::senhaDoBancoNoServidor_data()
{
    QTest::addColumn<bool>("senhaCerta");
    // The two rows fail at different points: the first password should be refused at login, while
    // the server's own gets past the login and fails on a database that should not exist there.
    // Each path words its own error, so each is searched.
    QTest::newRow("senha errada") << false;
    QTest::newRow("senha certa, banco inexistente") << true;
}

void TstSegredos::senhaDoBancoNoServidor()
{
    QFETCH(bool, senhaCerta);
    const ServidorFirebird servidor = ServidorFirebird::doAmbiente();
    if (!servidor.disponivel())
        QSKIP("QUELO_FB_SERVIDOR does not name a Firebird server");
    QTemporaryDir pasta;
    const Configuracao configuracao(pasta.path());
    const QString senha = senhaCerta ? servidor.senha : SenhaHost;
    GravaIni(configuracao.arquivoConfig(), u"GERAL"_s, u"Database"_s,
             servidor.endereco + u":/var/lib/firebird/3.0/data/quelo_segredos_ausente.fdb"_s);
    GravaIni(configuracao.arquivoImplantacao(), u"Banco"_s, u"Usuario"_s, servidor.usuario);
    GravaIni(configuracao.arquivoImplantacao(), u"Banco"_s, u"Senha"_s,
             Criptografa(senha, configuracao.chaveCriptografia()));

    QString erro;
    try {
        TDM dm(configuracao);
        dm.ConfiguraConexoes();
    } catch (const Erro &e) {
        erro = e.mensagem();
    }
    // An empty error would contain no password and let the checks below pass, so the failure
    // itself is required first. The program's output gets the same guard.
    QVERIFY2(!erro.isEmpty(), "the connection cannot succeed");
    const SaidaPrograma e = rodaPrograma(configuracao.pasta(), {u"sincronizar"_s});
    QCOMPARE(e.status, 2);
    QVERIFY(!e.saida.trimmed().isEmpty());
    for (const QString &segredo : {senha, Criptografa(senha, configuracao.chaveCriptografia())}) {
        QVERIFY2(!erro.contains(segredo), qPrintable(erro));
        QVERIFY2(!e.saida.contains(segredo), qPrintable(e.saida));
    }
}

void TstSegredos::configuracaoSoDoDono()
{
    QTemporaryDir pasta;
    const Configuracao configuracao(pasta.path());

    // Made by the program.
    GravaIni(configuracao.arquivoImplantacao(), u"Banco"_s, u"Senha"_s,
             Criptografa(SenhaHost, configuracao.chaveCriptografia()));
    QCOMPARE(modo(configuracao.arquivoImplantacao()), u"600"_s);
    GravaIni(configuracao.arquivoImplantacao(), u"Tablet1"_s, u"User"_s, u"tablet1"_s);
    QCOMPARE(modo(GravaArquivoConexao(configuracao)), u"600"_s);

    // Made by hand, readable by all: the program's first save closes it, and keeps its lines.
    const QByteArray aMao = "; feito a mao\r\n[GERAL]\r\nDatabase=host.fdb\r\n";
    {
        // The block closes the file, so its bytes are on disk before the permissions change and
        // the program saves over it.
        QFile f(configuracao.arquivoConfig());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(aMao);
    }
    // Sets mode 644 explicitly. The umask might already have made the file private, and the 600
    // expected below would then prove nothing about the save.
    QVERIFY(QFile::setPermissions(configuracao.arquivoConfig(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther));
    GravaContaFtp(configuracao, u"agente"_s, SenhaFtpErrada, u"127.0.0.1"_s);
    QCOMPARE(modo(configuracao.arquivoConfig()), u"600"_s);
    QFile f(configuracao.arquivoConfig());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared as raw bytes from a file opened without text translation, so the comment line, the
    // key order and the \r\n endings must all survive. The new account may only come after them.
    QVERIFY(f.readAll().startsWith(aMao));
}

void TstSegredos::arquivosDosAgentesSoDoDono()
{
    CenarioLote c;
    const QString cns = u"700000000000011"_s;
    c.agente(1, u"Ana"_s, cns);
    c.arquivoTablet(1, cns, u"NOVA DA ANA"_s);
    const Configuracao configuracao = c.ambiente().configuracao();
    const QString recebido = c.ambiente().arquivo(u"recebido.db"_s);
    const QString modelo =
        LeIni(configuracao.arquivoConfig(), u"GERAL"_s, u"DatabaseMobile_modelo"_s, QString());
    // Left by an older version, readable by all.
    const QFile::Permissions paraTodos =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(recebido, paraTodos));
    QVERIFY(QFile::setPermissions(modelo, paraTodos));
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QVERIFY2(c.painel.problemas.size() == 4, qPrintable(c.painel.problemas.join(u'\n')));
    QCOMPARE(modo(recebido), u"600"_s);
    QCOMPARE(modo(modelo), u"600"_s);
    const QString pastaRecebidos = PastaRecebidos(configuracao);
    // A folder needs the execute bit before its owner can enter it, hence 700 here and 600 for the
    // files.
    QCOMPARE(modo(pastaRecebidos), u"700"_s);
    const QStringList copias = QDir(pastaRecebidos).entryList(QDir::Files);
    QCOMPARE(copias.size(), 1);
    QCOMPARE(modo(QDir(pastaRecebidos).filePath(copias.first())), u"600"_s);

    // The batch run has just closed this file to 600. It is opened to all again so that the 600
    // expected of the copy cannot simply be inherited from it.
    QVERIFY(QFile::setPermissions(recebido, paraTodos));
    QVERIFY(CopiaBancoAgente(c.dm(), cns));
    QCOMPARE(modo(CaminhoCopiaAgente(configuracao, u"12345678_"_s + cns + u".db"_s)), u"600"_s);

    const QString novo = c.ambiente().arquivo(u"novo_modelo.db"_s);
    CriaModeloMobile(novo);
    QCOMPARE(modo(novo), u"600"_s);
    // A working file the deployment does not have yet is made empty, the owner's alone.
    QVERIFY(QFile::remove(recebido));
    c.dm().ConfiguraConexoes();
    QCOMPARE(modo(recebido), u"600"_s);
}

void TstSegredos::cartaoQueSaiDaPasta_data()
{
    QTest::addColumn<QString>("cartao");
    QTest::newRow("subida") << u"../7000"_s;
    // The first ".." only cancels the "7" and the second one leaves the folder, so a check of the
    // card's first characters would miss it.
    QTest::newRow("subida no meio") << u"7/../../downloads/x"_s;
    QTest::newRow("barra invertida") << u"..\\..\\7000"_s;
    QTest::newRow("caminho absoluto") << u"/etc/passwd"_s;
    QTest::newRow("unidade") << u"C:7000"_s;
    // FTP commands end at a line break, so this card placed in a command would end it early and
    // send a second one, a deletion.
    QTest::newRow("quebra de linha") << u"7000\r\nDELE x"_s;
}

// Gives one bad card to the export, the import and the batch run in turn. The first two must raise
// the refusal, while the batch run must report it and still finish. The server's tree is listed
// beforehand and compared at the end.
void TstSegredos::cartaoQueSaiDaPasta()
{
    QFETCH(QString, cartao);
    CenarioLote c;
    c.agente(1, u"Ana"_s, cartao);
    const QStringList servidorAntes = arvore(c.servidor().raiz());
    const QString recusa =
        u"O cartão SUS do profissional não pode ser usado como nome de arquivo: "_s;
    const QDate hoje = QDate::currentDate();

    QString erroExportacao;
    try {
        OpcoesExportacao opcoes;
        opcoes.CartaoSusTodos = true;
        ExportaParaMobile(c.dm(), c.painel, u"1"_s, cartao, dataParaTexto(hoje.addDays(-90)),
                          dataParaTexto(hoje), opcoes);
    } catch (const Erro &e) {
        erroExportacao = e.mensagem();
    }
    // If nothing was raised the text is still empty, and the prefix check fails as it should. The
    // import below is checked in the same way.
    QVERIFY2(erroExportacao.startsWith(recusa), qPrintable(erroExportacao));

    QString erroImportacao;
    try {
        ImportaDoMobile(c.dm(), c.painel, cartao);
    } catch (const Erro &e) {
        erroImportacao = e.mensagem();
    }
    QVERIFY2(erroImportacao.startsWith(recusa), qPrintable(erroImportacao));

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QCOMPARE(c.painel.problemas.size(), 6);
    // The agent's line joins card and name with nothing between them, as in "../7000Ana", and the
    // reason follows on the next line.
    QCOMPARE(c.painel.problemas.at(2), cartao + u"Ana"_s);
    QVERIFY(c.painel.problemas.at(3).startsWith(u"     -->> "_s + recusa));

    // Nothing was sent, received or kept: no FTP transfer was even tried.
    QCOMPARE(arvore(c.servidor().raiz()), servidorAntes);
    QVERIFY(!QFileInfo::exists(PastaRecebidos(c.ambiente().configuracao())));
    QVERIFY(c.servidor().comandos().isEmpty());
}

QTEST_GUILESS_MAIN(TstSegredos)
#include "tst_segredos.moc"
