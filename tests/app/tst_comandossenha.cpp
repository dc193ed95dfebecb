/*
 * Checks the two password commands from the outside: exit status, both output streams, the INI
 * files' contents and their permissions. Three runners feed them: roda() starts the program with
 * piped input, rodaAqui() calls the command function in this process, and rodaNoTerminal() types
 * at a real terminal through a Python script. What was stored is then read back with the
 * application's own readers, so writing and reading are tested together. Each test row works in
 * its own temporary folder, which the tests rely on when they expect files to be absent.
 */
#include "app/ComandosSenha.h"
#include "base/Ini.h"
#include "context/Configuracao.h"
#include "fixtures/Arquivos.h"
#include "fixtures/SenhasDificeis.h"
#include "transfer/ContaConexao.h"

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// The status stays -1 unless the run ended normally, and no test accepts that value, so a crash
// cannot pass for a refusal.
struct Saida
{
    int status = -1;
    QString saida;
    QString erros;
};

const QString Programa = QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile");

// The program as a script runs it, `entrada` on its standard input.
// What the program printed, the settings folder's path taken out: its random name may hold a
// short password by chance ("…comandossenha-K…" holds "senha-K").
QString semPasta(const Saida &s, const QString &pasta)
{
    QString texto = s.saida + s.erros;
    return texto.remove(QDir::toNativeSeparators(pasta)).remove(pasta);
}

// The settings folder goes in front of the command's own arguments. Status 0 is success and 2 a
// refusal; a program that does not finish within 60 seconds ends the whole test run through
// qFatal.
Saida roda(const QString &pasta, const QStringList &argumentos, const QByteArray &entrada)
{
    QProcess p;
    p.start(Programa, QStringList{u"--config"_s, pasta} + argumentos);
    p.write(entrada);
    // Gives the program an end of input, so a row without a line break, or with no bytes at all,
    // does not leave it waiting for more.
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        qFatal("the program did not finish");
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The command itself in this process, `entrada` in place of standard input: the hard passwords
// are many, and the program's start is the same for each.
Saida rodaAqui(const QString &pasta, const QStringList &argumentos, const QByteArray &entrada)
{
    QBuffer buffer;
    buffer.setData(entrada);
    buffer.open(QIODevice::ReadOnly);
    Saida s;
    QTextStream saida(&s.saida);
    QTextStream erros(&s.erros);
    const Configuracao configuracao(pasta, true);
    // The first argument names the command and picks the function below; the function receives
    // only what follows it.
    const QStringList resto = argumentos.mid(1);
    if (argumentos.first() == u"conta-ftp")
        s.status = ComandoContaFtp(configuracao, resto, saida, erros, &buffer);
    else if (argumentos.first() == u"senha")
        s.status = ComandoSenha(configuracao, resto, saida, erros, &buffer);
    else
        qFatal("not a password command");
    saida.flush();
    erros.flush();
    return s;
}

// The hard passwords, each given to the command in this process; one of them also to the program
// itself, which reads standard input and gives the exit status.
void LinhasSenhas()
{
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("programa");
    bool noPrograma = false;
    for (const SenhaDificil &s : SenhasDificeis()) {
        const QString nome = s.chave + u": "_s + s.caso;
        QTest::newRow(qPrintable(nome)) << s.chave << s.senha << false;
        // Only the first key that has this case gets a row run through the program; the flag keeps
        // later keys from adding more process starts.
        if (s.caso == u"tudo junto" && !noPrograma) {
            QTest::newRow(qPrintable(u"programa, "_s + nome)) << s.chave << s.senha << true;
            noPrograma = true;
        }
    }
}

// What the script reports about the run. The defaults are failing values: without a STATUS or an
// ECO line, the checks on status and echo cannot pass.
struct Terminal
{
    int status = -1;
    bool eco = false;
    QString tela;
};

// The program at a terminal of its own, `digitado` typed at its prompts (fixtures/terminal.py).
Terminal rodaNoTerminal(const QString &pasta, const QStringList &argumentos,
                        const QList<QByteArray> &digitado)
{
    QProcess p;
    p.start(u"python3"_s, QStringList{QStringLiteral(QUELO_TESTS_DIR "/fixtures/terminal.py"),
                                      Programa, u"--config"_s, pasta} +
                              argumentos);
    // Each piece travels as one line of hexadecimal, so a line break or Ctrl+C inside it is not
    // taken for the separator: "agen" followed by Ctrl+C is sent as 6167656e03.
    for (const QByteArray &d : digitado)
        p.write(d.toHex() + '\n');
    p.closeWriteChannel();
    // This exit code is the script's own; the status of the program under test comes in the STATUS
    // line.
    if (!p.waitForFinished(90000) || p.exitCode() != 0)
        qFatal("the terminal did not run: %s", p.readAllStandardError().constData());
    Terminal t;
    // Each offset skips the word and its space: "STATUS 2" is read from position 7 and gives 2.
    // The screen comes in hexadecimal, so its own line breaks do not disturb the split.
    for (const QByteArray &linha : p.readAllStandardOutput().split('\n')) {
        if (linha.startsWith("STATUS "))
            t.status = linha.mid(7).toInt();
        else if (linha.startsWith("ECO "))
            t.eco = linha.mid(4) == "1";
        else if (linha.startsWith("TELA "))
            t.tela = QString::fromUtf8(QByteArray::fromHex(linha.mid(5)));
    }
    return t;
}

// The permission bits as octal text, for comparison with values such as "600".
QString modo(const QString &caminho)
{
    struct stat s
    {};
    // A file that cannot be examined gives a word instead of a number, so it never equals an
    // expected mode and the failure message shows why.
    if (stat(QFile::encodeName(caminho).constData(), &s) != 0)
        return u"ausente"_s;
    // The mask drops the file type: a regular file's 100600 becomes 600.
    return QString::number(s.st_mode & 0777, 8);
}

} // namespace

// "conta-ftp" and "senha": the password from standard input, stored so that every reader gives
// it back, whatever the key and the password; bad input refused with nothing written.
class TstComandosSenha : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each data row, not just once for each test.
    void init();

    void contaFtp_data();
    void contaFtp();
    void senhaEmTodasAsSecoes_data();
    void senhaEmTodasAsSecoes();
    void primeiraLinhaDaEntrada_data();
    void primeiraLinhaDaEntrada();
    void recusas_data();
    void recusas();
    void arquivosSoDoDono();
    void noTerminal_data();
    void noTerminal();
    void ajuda();

private:
    // Called before any password is written, so that the command and the readers work with the
    // same key.
    void usaChave(const QString &chave)
    {
        GravaIni(Configuracao(m_dir->path()).arquivoImplantacao(), u"Criptografia"_s, u"Chave"_s,
                 chave);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstComandosSenha::init()
{
    // Assigning the new folder destroys the previous one, which deletes its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstComandosSenha::contaFtp_data()
{
    LinhasSenhas();
}

void TstComandosSenha::contaFtp()
{
    QFETCH(QString, chave);
    QFETCH(QString, senha);
    QFETCH(bool, programa);
    usaChave(chave);
    const Configuracao c(m_dir->path());
    // An account is already there, so the test shows that all three fields are replaced, not
    // merely that they can be created.
    GravaContaFtp(c, u"velho"_s, u"velha"_s, u"ftp.velho"_s);

    // Both runners have the same signature, so the row's flag can choose between them in the
    // expression.
    const Saida s = (programa ? roda : rodaAqui)(
        m_dir->path(), {u"conta-ftp"_s, u"--usuario"_s, u"novo"_s, u"--host"_s, u"ftp.novo:2121"_s},
        senha.toUtf8() + '\n');

    QVERIFY2(s.status == 0, qPrintable(s.erros));
    QVERIFY2(s.saida.contains(u"usuário: novo\n"_s), qPrintable(s.saida));
    QVERIFY2(s.saida.contains(u"host: ftp.novo:2121\n"_s), qPrintable(s.saida));
    QVERIFY2(s.saida.contains(QDir::toNativeSeparators(c.arquivoConfig())), qPrintable(s.saida));
    // Covers standard output and the error stream together: a command that succeeds must not print
    // the password it stored.
    QVERIFY(!semPasta(s, m_dir->path()).contains(senha));
    // The configuration object was made before the command ran, so these comparisons hold only if
    // the reader sees what was written since.
    const ContaFtp conta = LeContaFtp(c);
    QCOMPARE(conta.usuario, u"novo"_s);
    QCOMPARE(conta.senha, senha);
    QCOMPARE(conta.host, u"ftp.novo:2121"_s);
}

void TstComandosSenha::senhaEmTodasAsSecoes_data()
{
    LinhasSenhas();
}

void TstComandosSenha::senhaEmTodasAsSecoes()
{
    QFETCH(QString, chave);
    QFETCH(QString, senha);
    QFETCH(bool, programa);
    usaChave(chave);
    const Configuracao c(m_dir->path());

    // All sections are written one after another into the same folder and read only after the
    // loop, so a command that damaged a section stored earlier would be found out.
    for (const QString &secao : Configuracao::secoesComSenha()) {
        const Saida s =
            (programa ? roda : rodaAqui)(m_dir->path(), {u"senha"_s, secao}, senha.toUtf8() + '\n');
        QVERIFY2(s.status == 0, qPrintable(s.erros));
        QVERIFY2(s.saida.contains(u"Senha da seção %1 gravada"_s.arg(secao)), qPrintable(s.saida));
        QVERIFY2(s.saida.contains(u"chave de [Criptografia] do Implantacao.ini"_s),
                 qPrintable(s.saida));
        QVERIFY(!semPasta(s, m_dir->path()).contains(senha));
    }
    // One entry for each section that keeps a password. A new section of that kind changes this
    // number and the two counts below.
    QCOMPARE(SenhasLidas(c), QStringList(7, senha));
    // Each into its own key.
    QCOMPARE(LeArquivo(c.arquivoImplantacao(), ArquivoAusente).count("\nSenha="), 2);
    // The two counts add up to the seven sections, 2 + 5. The line break in the pattern ties the
    // match to the start of a line, so a longer key that merely ends in the same word is not
    // counted.
    QCOMPARE(LeArquivo(c.arquivoImplantacao(), ArquivoAusente).count("\nPassword="), 5);
}

void TstComandosSenha::primeiraLinhaDaEntrada_data()
{
    QTest::addColumn<QByteArray>("entrada");
    QTest::addColumn<QString>("senha"); // empty: refused
    QTest::addColumn<QString>("motivo");
    QTest::newRow("LF") << QByteArray("agentes\n") << u"agentes"_s << QString();
    QTest::newRow("CR LF") << QByteArray("agentes\r\n") << u"agentes"_s << QString();
    QTest::newRow("sem fim de linha") << QByteArray("agentes") << u"agentes"_s << QString();
    // Only the line ending is taken off. Blanks and tabs at either side belong to the password,
    // and the second line is ignored.
    QTest::newRow("espacos e segunda linha")
        << QByteArray(" \tagentes  \noutra\n") << u" \tagentes  "_s << QString();
    QTest::newRow("UTF-8") << QByteArray("saúde€\n") << u"saúde€"_s << QString();
    // An empty first line is refused; the command does not go on to the next line in search of a
    // password.
    QTest::newRow("linha vazia") << QByteArray("\nagentes\n") << QString() << u"vazia"_s;
    QTest::newRow("nada") << QByteArray() << QString() << u"Nenhuma senha"_s;
    // A carriage return counts as part of the line ending only right before the line feed. Here it
    // stands inside the password, which is refused whole and not cut to "agen".
    QTest::newRow("CR no meio") << QByteArray("agen\rtes\n") << QString()
                                << u"Escolha outra senha"_s;
    // The Polish l with stroke and z with acute have no place in Windows-1252, whereas the euro
    // sign and accented u of the accepted UTF-8 row do.
    QTest::newRow("fora do Windows-1252")
        << QByteArray("łódź\n") << QString() << u"Escolha outra senha"_s;
}

void TstComandosSenha::primeiraLinhaDaEntrada()
{
    QFETCH(QByteArray, entrada);
    QFETCH(QString, senha);
    QFETCH(QString, motivo);
    const Configuracao c(m_dir->path());
    GravaContaFtp(c, u"velho"_s, u"velha"_s, u"ftp.velho"_s);
    GravaIni(c.arquivoImplantacao(), u"Servico"_s, u"Senha"_s, u"velha"_s);
    // The bytes of both files are kept, so that a refusal can be shown to have changed nothing,
    // not even the layout.
    const QByteArray config = LeArquivo(c.arquivoConfig(), ArquivoAusente);
    const QByteArray implantacao = LeArquivo(c.arquivoImplantacao(), ArquivoAusente);

    // Both commands get the same input, since they must agree on what the first line is. They
    // store in different files, so neither result hides the other.
    const Saida conta = roda(
        m_dir->path(), {u"conta-ftp"_s, u"--usuario"_s, u"novo"_s, u"--host"_s, u"h"_s}, entrada);
    const Saida servico = roda(m_dir->path(), {u"senha"_s, u"Servico"_s}, entrada);

    // An empty expected password marks a refusal: the reason goes to the error stream alone, and
    // nothing goes to standard output.
    if (senha.isEmpty()) {
        for (const Saida &s : {conta, servico}) {
            QCOMPARE(s.status, 2);
            QVERIFY2(s.erros.contains(motivo), qPrintable(s.erros));
            QVERIFY(s.saida.isEmpty());
        }
        QCOMPARE(LeArquivo(c.arquivoConfig(), ArquivoAusente), config);
        QCOMPARE(LeArquivo(c.arquivoImplantacao(), ArquivoAusente), implantacao);
        return;
    }
    QVERIFY2(conta.status == 0 && servico.status == 0, qPrintable(conta.erros + servico.erros));
    QCOMPARE(LeContaFtp(c).senha, senha);
    QCOMPARE(c.senhaServico(), senha);
}

void TstComandosSenha::recusas_data()
{
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<QString>("motivo");
    const QString usoConta = u"Uso: conta-ftp --usuario USUARIO --host HOST"_s;
    QTest::newRow("conta-ftp sem nada") << QStringList{u"conta-ftp"_s} << usoConta;
    QTest::newRow("conta-ftp sem host")
        << QStringList{u"conta-ftp"_s, u"--usuario"_s, u"novo"_s} << usoConta;
    // The last option has nothing after it, which must count as incomplete usage.
    QTest::newRow("conta-ftp sem valor")
        << QStringList{u"conta-ftp"_s, u"--host"_s, u"h"_s, u"--usuario"_s} << usoConta;
    // With a repeated option neither value wins; the command is refused.
    QTest::newRow("conta-ftp opcao repetida")
        << QStringList{u"conta-ftp"_s, u"--usuario"_s, u"a"_s, u"--usuario"_s, u"b"_s} << usoConta;
    // The account is complete here, so the extra password option is the only cause for refusal.
    // Arguments can be seen in the system's process list, which standard input avoids.
    QTest::newRow("conta-ftp com a senha na linha de comando")
        << QStringList{u"conta-ftp"_s, u"--usuario"_s, u"a"_s, u"--host"_s,
                       u"h"_s,         u"--senha"_s,   u"x"_s}
        << usoConta;
    // The option does have a value, an empty one, so the usage is right and another message is
    // expected.
    QTest::newRow("conta-ftp usuario vazio")
        << QStringList{u"conta-ftp"_s, u"--usuario"_s, QString(), u"--host"_s, u"h"_s}
        << u"não podem ficar vazios"_s;
    // An INI value takes up one line, so a host with a line break could not be read back whole.
    QTest::newRow("conta-ftp host com quebra de linha")
        << QStringList{u"conta-ftp"_s, u"--usuario"_s, u"a"_s, u"--host"_s, u"h\nx"_s}
        << u"quebra de linha"_s;
    QTest::newRow("senha sem secao") << QStringList{u"senha"_s} << u"Uso: senha SECAO"_s;
    QTest::newRow("senha com a senha na linha de comando")
        << QStringList{u"senha"_s, u"Banco"_s, u"x"_s} << u"Uso: senha SECAO"_s;
    // Refused before the password is read: the input holds one all the same.
    QTest::newRow("senha de secao sem senha")
        << QStringList{u"senha"_s, u"Recebidos"_s}
        << u"A seção \"Recebidos\" do Implantacao.ini não guarda senha. As que guardam são: "
           u"Banco, FtpPadrao, Tablet1, Tablet2, Tablet3, Tablet4, Servico."_s;
}

void TstComandosSenha::recusas()
{
    QFETCH(QStringList, argumentos);
    QFETCH(QString, motivo);
    // The input is always an acceptable password, so the refusal can come only from the arguments.
    const Saida s = roda(m_dir->path(), argumentos, "agentes\n");
    QCOMPARE(s.status, 2);
    QVERIFY2(s.erros.contains(motivo), qPrintable(s.erros));
    QVERIFY(s.saida.isEmpty());
    // Starting from an empty folder, a refused command must not even create an INI file.
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

void TstComandosSenha::arquivosSoDoDono()
{
    const Configuracao c(m_dir->path());
    // Left readable by all, as by hand.
    for (const QString &arquivo : {c.arquivoConfig(), c.arquivoImplantacao()}) {
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("; a mao\r\n");
        f.close();
        // Mode 644: the test needs files more open than the expected 600, or it would pass without
        // the command tightening anything.
        QVERIFY(QFile::setPermissions(arquivo, QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther));
    }
    QCOMPARE(roda(m_dir->path(), {u"conta-ftp"_s, u"--usuario"_s, u"u"_s, u"--host"_s, u"h"_s},
                  "agentes\n")
                 .status,
             0);
    QCOMPARE(roda(m_dir->path(), {u"senha"_s, u"Banco"_s}, "agentes\n").status, 0);
    QCOMPARE(modo(c.arquivoConfig()), u"600"_s);
    QCOMPARE(modo(c.arquivoImplantacao()), u"600"_s);
    // Made by the program.
    QTemporaryDir outra;
    // A folder with no INI file yet, where the command has to create one with the right mode from
    // the start.
    QCOMPARE(roda(outra.path(), {u"senha"_s, u"Tablet1"_s}, "agentes\n").status, 0);
    QCOMPARE(modo(Configuracao(outra.path()).arquivoImplantacao()), u"600"_s);
}

void TstComandosSenha::noTerminal_data()
{
    // One element for each prompt. Every typed text begins with "agen", the piece noTerminal()
    // looks for on the screen; a row with another beginning would escape that check.
    QTest::addColumn<QList<QByteArray>>("digitado");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("texto");
    QTest::newRow("digitada duas vezes")
        << QList<QByteArray>{"agentes\n", "agentes\n"} << 0 << u"Senha da seção Servico"_s;
    QTest::newRow("repetida diferente")
        << QList<QByteArray>{"agentes\n", "agentez\n"} << 2 << u"são diferentes"_s;
    // No second element, because the interruption at the first prompt ends the command before it
    // asks for the repetition.
    QTest::newRow("Ctrl+C") << QList<QByteArray>{"agen\x03"} << 2 << u"Nenhuma senha"_s;
    // Interrupted at the second prompt, the command has a password but no confirmation, and says
    // so with a different message.
    QTest::newRow("Ctrl+C na repeticao")
        << QList<QByteArray>{"agentes\n", "\x03"} << 2 << u"não foi repetida"_s;
}

void TstComandosSenha::noTerminal()
{
    QFETCH(QList<QByteArray>, digitado);
    QFETCH(int, status);
    QFETCH(QString, texto);
    const Configuracao c(m_dir->path());

    const Terminal t = rodaNoTerminal(m_dir->path(), {u"senha"_s, u"Servico"_s}, digitado);

    QCOMPARE(t.status, status);
    QVERIFY2(t.tela.contains(u"Senha: "_s), qPrintable(t.tela));
    QVERIFY2(t.tela.contains(texto), qPrintable(t.tela));
    // Nothing typed showed, and the terminal echoes again afterwards.
    QVERIFY2(!t.tela.contains(u"agen"_s), qPrintable(t.tela));
    QVERIFY(t.eco);
    // The folder is new for each row, so after a refusal there must be no service password to
    // read.
    QCOMPARE(c.senhaServico(), status == 0 ? u"agentes"_s : QString());
}

void TstComandosSenha::ajuda()
{
    QProcess p;
    // Started without roda(), since the help needs neither a settings folder nor any input.
    p.start(Programa, {u"--help"_s});
    QVERIFY(p.waitForFinished(60000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(texto.contains(u"conta-ftp --usuario USUARIO --host HOST"_s), qPrintable(texto));
    QVERIFY2(texto.contains(u"senha SECAO"_s), qPrintable(texto));
    QVERIFY2(texto.contains(u"entrada padrão, nunca da linha de comando"_s), qPrintable(texto));
}

// This main creates only a core application, so the tests run without a display. The moc output is
// included below because the test class is declared in this source and not in a header.
QTEST_GUILESS_MAIN(TstComandosSenha)
#include "tst_comandossenha.moc"
