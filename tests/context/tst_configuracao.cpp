/*
 * Checks how Configuracao judges what is written in Config.ini and Implantacao.ini, and how it
 * resolves paths and the default settings folder. init() gives each test a new temporary folder
 * holding a usable host database name, so a bad value added through implantacao() is the only
 * problem left to report. The tests then read the list from problemas() or provoke the exception
 * of exigeValida(), which must carry the same texts. Files are rewritten while m_config is alive,
 * so the tests rely on settings being read from disk when asked for, not remembered from
 * construction.
 */
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/Configuracao.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The check of Config.ini and Implantacao.ini that every run makes first, the paths of
// Config.ini taken from the settings folder, the default settings folder, and the example
// files of the documentation.
class TstConfiguracao : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void valorRecusado_data();
    void valorRecusado();
    void valoresAceitos();
    void todosOsProblemasDeUmaVez();
    void bancoHostAusente();
    void arquivoIlegivel();
    void caminhos_data();
    void caminhos();
    void pastaPadraoCriadaSoDoDono();
    void exemplosPassamNaVerificacao();

private:
    // Sets one key and relies on the others surviving the write: valoresAceitos() adds keys to a
    // file it wrote by hand and still expects its CertificadoCA to be there.
    void implantacao(const QString &secao, const QString &chave, const QString &valor)
    {
        GravaIni(m_config->arquivoImplantacao(), secao, chave, valor);
    }

    // QTemporaryDir deletes the folder with its files when it is replaced or destroyed, so
    // m_config is only meaningful together with the m_dir whose path it was built on.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Configuracao> m_config;
};

// Qt Test calls this before each test function and before each data row, so no row sees the files
// of the one before. The folder comes first because Configuracao takes its path.
void TstConfiguracao::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_config = std::make_unique<Configuracao>(m_dir->path());
    // A name in the form server:path needs no file on this machine. Without this line the missing
    // host database would add one more entry to the lists whose size the tests compare.
    GravaIni(m_config->arquivoConfig(), u"GERAL"_s, u"Database"_s, u"servidor:/dados/QUELO.FDB"_s);
}

// Each row gives a section, a key, an unusable value and the exact sentence the operator must see,
// which names the file, the section, the key and the value as typed.
void TstConfiguracao::valorRecusado_data()
{
    QTest::addColumn<QString>("secao");
    QTest::addColumn<QString>("chave");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("texto");
    // Builds a row for a setting that takes a whole number from 0 up; only the unit differs in the
    // sentence. The four texts go to a single arg() call, which fills the places in one pass, so a
    // value containing a percent sign would not be expanded again.
    const auto numero = [](const QString &secao, const QString &chave, const QString &valor,
                           const QString &unidade) {
        QTest::addRow("%s %s = %s", qPrintable(secao), qPrintable(chave), qPrintable(valor))
            << secao << chave << valor
            << u"Implantacao.ini [%1] %2 = \"%3\": use um número inteiro de %4, 0 ou mais."_s.arg(
                   secao, chave, valor, unidade);
    };
    // The values fail for different reasons: no digits at all, a negative number, a decimal comma,
    // a number beyond a 32-bit integer (99999999999 against 2147483647), and digits followed by a
    // unit.
    numero(u"Banco"_s, u"EsperaBloqueio"_s, u"abc"_s, u"segundos"_s);
    numero(u"Banco"_s, u"EsperaBloqueio"_s, u"-1"_s, u"segundos"_s);
    numero(u"Ftp"_s, u"TempoLimite"_s, u"2,5"_s, u"segundos"_s);
    numero(u"Mobile"_s, u"TempoLimite"_s, u"99999999999"_s, u"segundos"_s);
    numero(u"Recebidos"_s, u"Dias"_s, u"noventa"_s, u"dias"_s);
    numero(u"Historico"_s, u"Dias"_s, u"1 ano"_s, u"dias"_s);
    numero(u"Situacao"_s, u"DiasSemTrabalho"_s, u"7d"_s, u"dias"_s);
    // This setting has a range instead of a lower limit alone: 0 and 17 lie just outside 1 to 16,
    // and valoresAceitos() covers the upper end with 16.
    for (const QString &valor : {u"0"_s, u"17"_s, u"quatro"_s})
        QTest::addRow("Ftp Transferencias = %s", qPrintable(valor))
            << u"Ftp"_s << u"Transferencias"_s << valor
            << u"Implantacao.ini [Ftp] Transferencias = \"%1\": use um número inteiro de 1 a "
               u"16."_s.arg(valor);
    QTest::newRow("Passivo") << u"Ftp"_s << u"Passivo"_s << u"yes"_s
                             << u"Implantacao.ini [Ftp] Passivo = \"yes\": use Sim ou Não."_s;
    // "Sim" is a proper answer for Passivo but not for TLS, which takes a mode and not a yes or
    // no.
    QTest::newRow("TLS") << u"Ftp"_s << u"TLS"_s << u"Sim"_s
                         << u"Implantacao.ini [Ftp] TLS = \"Sim\": use Nao (o padrão: FTP sem "
                            u"TLS) ou Exigir (FTP só com TLS)."_s;
    QTest::newRow("CharSet") << u"Banco"_s << u"CharSet"_s << u"LATIN1"_s
                             << u"Implantacao.ini [Banco] CharSet = \"LATIN1\": use UTF8 (o "
                                u"padrão) ou WIN1252 (bancos do Quelo mais antigos)."_s;
}

// Runs one row through both ways of learning about a bad setting: the list, which also says where
// the problem is, and the exception.
void TstConfiguracao::valorRecusado()
{
    QFETCH(QString, secao);
    QFETCH(QString, chave);
    QFETCH(QString, valor);
    QFETCH(QString, texto);
    implantacao(secao, chave, valor);
    const QList<ProblemaConfiguracao> problemas = m_config->problemas();
    // The comparison returns from the test when it fails, so problemas[0] below is never read from
    // an empty list.
    QCOMPARE(problemas.size(), 1);
    QCOMPARE(problemas[0].arquivo, m_config->arquivoImplantacao());
    QCOMPARE(problemas[0].secao, secao);
    QCOMPARE(problemas[0].chave, chave);
    QCOMPARE(problemas[0].texto, texto);
    try {
        m_config->exigeValida();
        QFAIL("an unusable setting was accepted");
    } catch (const Erro &e) {
        // With a single problem the exception message is that problem's text alone, with no
        // heading or extra line.
        QCOMPARE(e.mensagem(), texto);
    }
}

// Writes the file by hand, not through GravaIni(), to get line ends, spaces and letter case that a
// person might leave. The second half switches TLS on and shows that two settings ignored until
// then begin to count.
void TstConfiguracao::valoresAceitos()
{
    // What the program reads as written, in any case, saved as an editor on Linux saves it.
    QFile arquivo(m_config->arquivoImplantacao());
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.write("[Banco]\nCharSet=win1252\nEsperaBloqueio=0\n"
                  "[Ftp]\nTLS=Não\nPassivo=não\nTempoLimite= 30 \nTransferencias= 16 \n"
                  "CertificadoCA=falta.pem\n"
                  "ChavePublica=qualquer\n"
                  "[Mobile]\nTempoLimite=+5\n[Recebidos]\nDias=\n[Historico]\nDias=0\n"
                  "[Situacao]\nDiasSemTrabalho=10\n");
    // Closing flushes the text to disk; problemas() opens the file by its own path and could
    // otherwise read it incomplete.
    arquivo.close();
    // CertificadoCA names a file that is not there and ChavePublica has no valid form, yet neither
    // is a problem while TLS is "Não". The empty Dias under [Recebidos] is also accepted and gives
    // the default below, and " 30 " is read as 30.
    QCOMPARE(m_config->problemas().size(), 0);
    QCOMPARE(m_config->tlsFtp(), TlsFtp::Nao);
    QCOMPARE(m_config->tempoLimiteFtp(), 30);
    QCOMPARE(m_config->transferenciasFtp(), 16);
    QCOMPARE(m_config->diasRecebidos(), Configuracao::DiasRecebidosPadrao);

    // With TLS the certificate must be there and the pin in its form.
    implantacao(u"Ftp"_s, u"TLS"_s, u"exigir"_s);
    const QList<ProblemaConfiguracao> problemas = m_config->problemas();
    QCOMPARE(problemas.size(), 2);
    QCOMPARE(problemas[0].chave, u"CertificadoCA"_s);
    QVERIFY2(
        problemas[0].texto.startsWith(u"Implantacao.ini [Ftp] CertificadoCA = \"falta.pem\": "
                                      u"o arquivo "_s +
                                      QDir::toNativeSeparators(m_dir->filePath(u"falta.pem"_s))),
        qPrintable(problemas[0].texto));
    QCOMPARE(problemas[1].chave, u"ChavePublica"_s);
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. An empty file is enough here, since the check passes without a real certificate
    // in it.
    QFile(m_dir->filePath(u"falta.pem"_s)).open(QIODevice::WriteOnly);
    // A pin in valid form is "sha256//" followed by the Base64 of 32 bytes, the length of a
    // SHA-256 digest; those 32 bytes become 44 characters.
    implantacao(u"Ftp"_s, u"ChavePublica"_s,
                u"sha256//"_s + QString::fromLatin1(QByteArray(32, '\1').toBase64()));
    QCOMPARE(m_config->problemas().size(), 0);
}

// An operator should be able to correct everything in one go, so three bad values in three
// sections must give three problems and a message of three lines. The lines are looked up by
// content, which leaves their order free.
void TstConfiguracao::todosOsProblemasDeUmaVez()
{
    implantacao(u"Banco"_s, u"EsperaBloqueio"_s, u"abc"_s);
    implantacao(u"Recebidos"_s, u"Dias"_s, u"noventa"_s);
    implantacao(u"Ftp"_s, u"Passivo"_s, u"talvez"_s);
    const QList<ProblemaConfiguracao> problemas = m_config->problemas();
    QCOMPARE(problemas.size(), 3);
    try {
        m_config->exigeValida();
        QFAIL("unusable settings were accepted");
    } catch (const Erro &e) {
        const QStringList linhas = e.mensagem().split(u'\n');
        QCOMPARE(linhas.size(), 3);
        for (const ProblemaConfiguracao &p : problemas)
            QVERIFY2(linhas.contains(p.texto), qPrintable(e.mensagem()));
    }
}

// Goes through the two ways the host name can be missing, an empty key and no Config.ini at all,
// because each needs its own advice: fill in the key, or create the file in the named folder.
void TstConfiguracao::bancoHostAusente()
{
    const QString pasta = QDir::toNativeSeparators(m_dir->path());
    const QString config = QDir::toNativeSeparators(m_config->arquivoConfig());
    // Overwrites the name that init() stored, leaving the file and its section in place.
    GravaIni(m_config->arquivoConfig(), u"GERAL"_s, u"Database"_s, QString());
    std::optional<ProblemaConfiguracao> p = m_config->problemaBancoHost();
    QVERIFY(p);
    QVERIFY2(p->texto.startsWith(u"O nome do banco de dados não foi informado: Config.ini [GERAL] "
                                 u"Database está ausente ou vazio em "_s +
                                 config),
             qPrintable(p->texto));
    QVERIFY2(p->texto.contains(pasta), qPrintable(p->texto));
    // The general check includes the host database unless told otherwise, so the same problem is
    // counted here and dropped by SemBancoHost just below.
    QCOMPARE(m_config->problemas().size(), 1);
    // The connection-file upload does not use the host database.
    QCOMPARE(m_config->problemas(Configuracao::Verificacao::SemBancoHost).size(), 0);

    QVERIFY(QFile::remove(m_config->arquivoConfig()));
    p = m_config->problemaBancoHost();
    QVERIFY(p);
    QVERIFY2(p->texto.contains(u"o arquivo Config.ini não foi encontrado na pasta de "
                               u"configuração "_s +
                               pasta),
             qPrintable(p->texto));
    QVERIFY2(p->texto.contains(u"Crie "_s + config + u" com a seção [GERAL] e a chave Database"_s),
             qPrintable(p->texto));
}

// An Implantacao.ini that exists but cannot be read must be reported as one problem of the file
// itself, not treated like a file that is absent, which is allowed.
void TstConfiguracao::arquivoIlegivel()
{
    implantacao(u"Banco"_s, u"Usuario"_s, u"SYSDBA"_s);
    // Leaves the owner the right to write but not to read. The temporary folder can still be
    // removed, since deleting a file depends on the permissions of its folder.
    QFile::setPermissions(m_config->arquivoImplantacao(), QFileDevice::WriteOwner);
    // Root ignores the permission bits, and then the situation cannot be produced, so the test is
    // skipped instead of failing.
    if (QFile(m_config->arquivoImplantacao()).open(QIODevice::ReadOnly))
        QSKIP("this user reads any file");
    // Its account and passwords would silently be the defaults.
    const QList<ProblemaConfiguracao> problemas = m_config->problemas();
    QCOMPARE(problemas.size(), 1);
    QVERIFY2(problemas[0].texto.startsWith(u"Implantacao.ini não pode ser lido"_s),
             qPrintable(problemas[0].texto));
}

// Qt Test calls this before init() makes the folder for the first row, so the real path is not
// known yet; the rows carry a marker that caminhos() replaces.
void TstConfiguracao::caminhos_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("mobile");
    QTest::addColumn<QString>("banco");         // what the host connection is given
    QTest::addColumn<QString>("arquivoMobile"); // the working file opened
    // "<pasta>" stands for the settings folder.
    QTest::newRow("relativos, da pasta das configurações")
        << u"dados/QUELO.FDB"_s << u"dados\\quelo.db"_s << u"<pasta>/dados/QUELO.FDB"_s
        << u"<pasta>/dados/quelo.db"_s;
    QTest::newRow("só o nome, com ./")
        << u"./QUELO.FDB"_s << u"quelo.db"_s << u"<pasta>/QUELO.FDB"_s << u"<pasta>/quelo.db"_s;
    QTest::newRow("absolutos ficam")
        << u"/srv/QUELO.FDB"_s << u"/srv/quelo.db"_s << u"/srv/QUELO.FDB"_s << u"/srv/quelo.db"_s;
    // A colon after more than one letter separates a server from a path on that server. The text
    // goes through untouched, relative path and backslashes included, because only the server can
    // interpret it.
    QTest::newRow("servidor:caminho")
        << u"servidor:dados/QUELO.FDB"_s << QString() << u"servidor:dados/QUELO.FDB"_s << QString();
    QTest::newRow("servidor/porta:caminho") << u"10.0.0.5/3050:C:\\Quelo\\QUELO.FDB"_s << QString()
                                            << u"10.0.0.5/3050:C:\\Quelo\\QUELO.FDB"_s << QString();
    // A single letter before the colon is a drive, not a server, so the path counts as absolute
    // even on a system without drives. The working file's backslashes still become slashes.
    QTest::newRow("letra de unidade") << u"C:/Quelo/QUELO.FDB"_s << u"C:\\Quelo\\quelo.db"_s
                                      << u"C:/Quelo/QUELO.FDB"_s << u"C:/Quelo/quelo.db"_s;
    // No such file here: a name the server knows (an alias), passed as written.
    QTest::newRow("apelido do servidor") << u"quelo"_s << QString() << u"quelo"_s << QString();
}

// Resolves the same row for both databases: bancoHost() reads the name from Config.ini, while
// caminhoDaPasta() is handed the working file's path directly.
void TstConfiguracao::caminhos()
{
    QFETCH(QString, database);
    QFETCH(QString, mobile);
    QFETCH(QString, banco);
    QFETCH(QString, arquivoMobile);
    const QString pasta = m_dir->path();
    QDir(pasta).mkpath(u"dados"_s);
    // The relative names are resolved against the folder only when a file is found there, so both
    // files must exist before bancoHost() is called. No file called "quelo" is made, which is what
    // lets the alias row pass through unchanged.
    QFile(pasta + u"/dados/QUELO.FDB"_s).open(QIODevice::WriteOnly);
    QFile(pasta + u"/QUELO.FDB"_s).open(QIODevice::WriteOnly);
    GravaIni(m_config->arquivoConfig(), u"GERAL"_s, u"Database"_s, database);
    const auto naPasta = [&](QString c) { return c.replace(u"<pasta>"_s, pasta); };
    QCOMPARE(m_config->bancoHost(), naPasta(banco));
    QCOMPARE(m_config->caminhoDaPasta(mobile), naPasta(arquivoMobile));
}

// Points the user's configuration root at a temporary folder, so the test creates and deletes
// directories without touching the real settings of whoever runs it.
void TstConfiguracao::pastaPadraoCriadaSoDoDono()
{
    QTemporaryDir casa;
    const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", casa.filePath(u"config"_s).toLocal8Bit());
    // Puts the variable back even when a failed comparison returns early, so later tests do not
    // inherit a path that has been deleted.
    const auto volta = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", antes); });
    QTemporaryDir executavel;

    const QString pasta = Configuracao::preparaPastaPadrao(executavel.path());
    QCOMPARE(pasta, casa.filePath(u"config/QueloIntegradorMobile"_s));
    QVERIFY(QFileInfo(pasta).isDir());
    // The settings folder holds passwords, so neither the group nor other users may read it.
    QCOMPARE(QFileInfo(pasta).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
    // Beside an executable that holds Config.ini, nothing is made.
    QFile(executavel.filePath(u"Config.ini"_s)).open(QIODevice::WriteOnly);
    // The folder made above has to go first; otherwise the last check could not tell whether the
    // second call had created it again.
    QVERIFY(QDir(pasta).removeRecursively());
    QCOMPARE(Configuracao::preparaPastaPadrao(executavel.path()), executavel.path());
    QVERIFY(!QFileInfo::exists(pasta));
}

void TstConfiguracao::exemplosPassamNaVerificacao()
{
    // The examples of the documentation, as a deployment would copy them: every key they show
    // must pass the program's own check, and the program must read what they say it reads.
    const QDir exemplos(QStringLiteral(QUELO_TESTS_DIR "/../docs/exemplos"));
    for (const QString &nome : {u"Config.ini"_s, u"Implantacao.ini"_s}) {
        // QFile::copy() refuses to overwrite, and init() has already written a Config.ini. For
        // Implantacao.ini there is nothing to remove and the result is ignored.
        QFile::remove(m_dir->filePath(nome));
        QVERIFY2(QFile::copy(exemplos.filePath(nome), m_dir->filePath(nome)), qPrintable(nome));
    }
    // The problems are logged before the count is compared, so a failure shows which key of the
    // examples is at fault and not just a number.
    const QList<ProblemaConfiguracao> problemas = m_config->problemas();
    for (const ProblemaConfiguracao &p : problemas)
        qWarning("%s", qPrintable(p.texto));
    QCOMPARE(problemas.size(), 0);

    // The numeric settings are compared with the constants of Configuracao, so changing a default
    // there without updating the example file, or the reverse, fails here.
    QCOMPARE(m_config->esperaBloqueioBanco(), Configuracao::EsperaBloqueioPadrao);
    QCOMPARE(m_config->tempoLimiteFtp(), Configuracao::TempoLimiteFtpPadrao);
    QCOMPARE(m_config->transferenciasFtp(), Configuracao::TransferenciasFtpPadrao);
    QCOMPARE(m_config->tempoLimiteMobile(), Configuracao::TempoLimiteMobilePadrao);
    QCOMPARE(m_config->diasRecebidos(), Configuracao::DiasRecebidosPadrao);
    QCOMPARE(m_config->diasHistorico(), Configuracao::DiasHistoricoPadrao);
    QCOMPARE(m_config->diasSemTrabalho(), Configuracao::DiasSemTrabalhoPadrao);
    QCOMPARE(m_config->charsetBanco(), u"UTF8"_s);
    QCOMPARE(m_config->tlsFtp(), TlsFtp::Nao);
    QVERIFY(!m_config->passivoFtp());
    QVERIFY(!m_config->bancoHost().isEmpty());
}

QTEST_GUILESS_MAIN(TstConfiguracao)
#include "tst_configuracao.moc"
