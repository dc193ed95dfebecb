/*
 * Checks storing and reading the passwords of Implantacao.ini. GravaSenhaImplantacao() picks the
 * key that belongs to a section and stores the password scrambled, and SenhasLidas() gives back
 * the seven that Configuracao reads, in a fixed order: Banco, FtpPadrao, the four tablets,
 * Servico. A refused password must leave the file as it was, byte for byte, and a file from an
 * existing deployment must keep its meaning when its passwords are stored again.
 */
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/Configuracao.h"
#include "context/SenhaImplantacao.h"
#include "fixtures/Arquivos.h"
#include "fixtures/SenhasDificeis.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An Implantacao.ini as the program wrote it before, passwords scrambled with the default key.
const QByteArray kImplantacaoAntiga = "[Banco]\r\n"
                                      "Usuario=SYSDBA\r\n"
                                      "Senha=\"\bY9\f\x06"
                                      "c^\r\n"
                                      "[FtpPadrao]\r\n"
                                      "User=quelo\r\n"
                                      "Password=Q\x18R=\x02\x05"
                                      "a_\x03\r\n"
                                      "Host=ftp.exemplo\r\n"
                                      "[Tablet1]\r\n"
                                      "Password=\"^Y9-\x17\x1f\x18"
                                      "A4m\r\n"
                                      "[Tablet2]\r\n"
                                      "Password=<\x0c\xd0\xb2\r\n"
                                      "[Tablet3]\r\n"
                                      "Password=senha\r\n"
                                      "[Servico]\r\n"
                                      "Senha=\x05\x08T?\x02\r\n";

} // namespace

// The passwords of Implantacao.ini: stored by section, refused whole, and read as the program
// always read them.
class TstSenhas : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void gravaNaChaveDaSecao_data();
    void gravaNaChaveDaSecao();
    void recusaSemMudarOArquivo_data();
    void recusaSemMudarOArquivo();
    void implantacaoAntiga();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstSenhas::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// The section may be typed in any letter case but is stored under its proper name, so "tablet4"
// becomes Tablet4. The key is Senha for Banco and Servico and Password for the FTP accounts.
void TstSenhas::gravaNaChaveDaSecao_data()
{
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<int>("lida"); // which of SenhasLidas()
    QTest::newRow("Banco") << u"Banco"_s << u"Banco"_s << u"Senha"_s << 0;
    QTest::newRow("FtpPadrao") << u"FtpPadrao"_s << u"FtpPadrao"_s << u"Password"_s << 1;
    QTest::newRow("Tablet1") << u"Tablet1"_s << u"Tablet1"_s << u"Password"_s << 2;
    QTest::newRow("Tablet4 em minusculas") << u"tablet4"_s << u"Tablet4"_s << u"Password"_s << 5;
    QTest::newRow("Servico em maiusculas") << u"SERVICO"_s << u"Servico"_s << u"Senha"_s << 6;
}

// Starts with no Implantacao.ini, so the call also has to create the file. The plain password must
// not appear in it.
void TstSenhas::gravaNaChaveDaSecao()
{
    QFETCH(QString, secao);
    QFETCH(QString, nome);
    QFETCH(QString, chave);
    QFETCH(int, lida);
    const Configuracao c(m_dir->path());
    QCOMPARE(GravaSenhaImplantacao(c, secao, u"agentes"_s), nome);

    QCOMPARE(Configuracao::chaveSenha(secao), chave);
    QVERIFY(!LeIni(c.arquivoImplantacao(), nome, chave, QString()).isEmpty());
    QVERIFY(!LeArquivo(c.arquivoImplantacao(), ArquivoAusente).contains("agentes"));
    // All seven places are compared, not just the one stored, so a password landing in a second
    // section would also fail.
    QStringList esperadas(7, QString());
    esperadas[lida] = u"agentes"_s;
    QCOMPARE(SenhasLidas(c), esperadas);
}

// The first two rows name sections that hold no password, and the error must list the ones that
// do. The others are passwords the file cannot keep: a line break would split the entry, and ł and
// ź do not exist in Windows-1252.
void TstSenhas::recusaSemMudarOArquivo_data()
{
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("secao sem senha") << u"Ftp"_s << u"agentes"_s << u"Tablet1, Tablet2"_s;
    QTest::newRow("secao parecida") << u"Tablet5"_s << u"agentes"_s << u"Servico"_s;
    QTest::newRow("quebra de linha") << u"Banco"_s << u"agen\ntes"_s << u"Escolha outra senha"_s;
    QTest::newRow("fora do Windows-1252") << u"Tablet2"_s << u"łódź"_s << u"Escolha outra senha"_s;
}

// Starts from a file full of passwords, so that a partial write or a reformatting would show in
// the final comparison.
void TstSenhas::recusaSemMudarOArquivo()
{
    QFETCH(QString, secao);
    QFETCH(QString, senha);
    QFETCH(QString, motivo);
    const Configuracao c(m_dir->path());
    QFile f(c.arquivoImplantacao());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kImplantacaoAntiga);
    f.close();

    try {
        GravaSenhaImplantacao(c, secao, senha);
        QFAIL("the password was stored");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(motivo), qPrintable(e.mensagem()));
        // The error may end up on a screen or in a log, so it must not repeat the password.
        QVERIFY(!e.mensagem().contains(senha));
    }
    QCOMPARE(LeArquivo(c.arquivoImplantacao(), ArquivoAusente), kImplantacaoAntiga);
}

// Tablet3 holds readable text that was never scrambled; it is unscrambled like the rest, so it
// does not come out as "senha". Tablet4 has no section and reads as empty.
void TstSenhas::implantacaoAntiga()
{
    const Configuracao c(m_dir->path());
    QFile f(c.arquivoImplantacao());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(kImplantacaoAntiga);
    f.close();

    QCOMPARE(SenhasLidas(c), (QStringList{u"senha123"_s, u"Quelo2024"_s, u"s3nh@ Nuvem"_s,
                                          u"maçã"_s, u"\"\bY9\f"_s, QString(), u"Tecno"_s}));
    // Stored again, each comes out as it was.
    GravaSenhaImplantacao(c, u"Banco"_s, c.senhaBanco());
    // Position 1 of the tablet list is Tablet2, whose password has accented letters. Comparing the
    // whole file afterwards shows that they return to the same single bytes and that line ends and
    // the other sections are untouched.
    GravaSenhaImplantacao(c, u"Tablet2"_s, c.contasTablets().at(1).senha);
    GravaSenhaImplantacao(c, u"Servico"_s, c.senhaServico());
    QCOMPARE(LeArquivo(c.arquivoImplantacao(), ArquivoAusente), kImplantacaoAntiga);
}

QTEST_GUILESS_MAIN(TstSenhas)
#include "tst_senhas.moc"
