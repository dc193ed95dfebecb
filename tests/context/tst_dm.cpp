/*
 * Drives TDM against the host database and the SQLite working file that AmbienteTeste provides in
 * a temporary folder. The connection tests write names into Config.ini, call one of TDM's opening
 * methods and then look at the connections, at what was written back and at the text of the error.
 * Others exercise Configuracao and the path helpers alone, with passwords scrambled under the key
 * that Configuracao reports. A setting has to be written before the call that uses it, and the
 * same TDM or Configuracao must notice later changes.
 */
#include "base/Criptografia.h"
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/Configuracao.h"
#include "context/DM.h"
#include "fixtures/AmbienteTeste.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

// The data module pointing its two connections where Config.ini says, and the settings of
// the deployment read from Implantacao.ini.
class TstDM : public QObject
{
    Q_OBJECT

private slots:
    void configuraConexoesAbreOsDoisBancos();
    void configuraConexoesComitaTransacaoAtiva();
    void configuraConexoesIniciaArquivoDeTrabalho();
    void modeloDerivadoGravadoUmaVez_data();
    void modeloDerivadoGravadoUmaVez();
    void modeloAusenteEhErroClaro();
    void dataModuleCreateUsaQueloDb();
    void hostAusenteEhErro();
    void implantacao();
    void caminhos_data();
    void caminhos();
    void arquivoComOutrasMaiusculas();
    // Last: it moves this program's host databases to the server.
    void contaRecusadaNomeiaAConfiguracao();

private:
    // An empty SQLite file: SQLite takes a zero-length file as an empty database.
    static void criaMobile(const QString &caminho)
    {
        // A failed QVERIFY here returns from this helper only; the calling test goes on, already
        // marked as failed.
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    static QString comBarrasInvertidas(QString c) { return c.replace(u'/', u'\\'); }
};

// After one call to ConfiguraConexoes() both connections must really work, so the test runs a
// statement on each instead of trusting their state alone.
void TstDM::configuraConexoesAbreOsDoisBancos()
{
    AmbienteTeste amb;
    const QString mobile = amb.arquivo(u"quelo.db"_s);
    criaMobile(mobile);
    // Paths may be written the Windows way; they are used with this system's separator.
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, comBarrasInvertidas(mobile));
    TDM &dm = amb.dm();
    dm.ConfiguraConexoes();
    QVERIFY(dm.IBDatabase.connected());
    QCOMPARE(dm.FDConnection1.param(u"Database"_s), mobile);
    QCOMPARE(dm.FDConnection1.param(u"DriverID"_s), u"SQLite"_s);

    // Creating a table proves that the zero-length file was accepted as a database and can be
    // written to.
    dm.FDQuery1.sql() << u"create table x (a text)"_s;
    dm.FDQuery1.execSql();
    dm.IBQuery1.sql() << u"select count(*) as n from profissionais"_s;
    dm.IBQuery1.open();
    QCOMPARE(dm.IBQuery1.fieldByName(u"n"_s), u"0"_s);
}

// Calling ConfiguraConexoes() while host work is pending must commit that work, not lose it. The
// test leaves an insert open, reconfigures and then looks for the row.
void TstDM::configuraConexoesComitaTransacaoAtiva()
{
    AmbienteTeste amb;
    const QString mobile = amb.arquivo(u"quelo.db"_s);
    criaMobile(mobile);
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, mobile);
    TDM &dm = amb.dm();
    dm.IBQuery1.sql() << u"insert into unidades (codigo, nome) values (1, 'UBS Centro')"_s;
    dm.IBQuery1.execSql();
    // Makes sure there really is a pending transaction; without one the check after
    // ConfiguraConexoes() would prove nothing.
    QVERIFY(dm.IBTransaction.inTransaction());
    dm.ConfiguraConexoes();
    QVERIFY(!dm.IBTransaction.inTransaction());
    dm.IBQuery1.clearSql();
    dm.IBQuery1.sql() << u"select count(*) as n from unidades"_s;
    dm.IBQuery1.open();
    // The rollback separates a committed row from one merely visible inside an open transaction.
    // It also closes the query, which is why it is opened again; the count of 1 then shows that
    // the insert had been committed before.
    dm.IBTransaction.rollback();
    QCOMPARE(dm.IBQuery1.active(), false);
    dm.IBQuery1.open();
    QCOMPARE(dm.IBQuery1.fieldByName(u"n"_s), u"1"_s);
}

// Separates two kinds of missing file: when only the working file is missing it is created, but
// when its folder is missing nothing is made and the error carries the full path.
void TstDM::configuraConexoesIniciaArquivoDeTrabalho()
{
    // A fresh deployment has no working file yet: the first import must not fail on it.
    AmbienteTeste amb;
    const QString mobile = amb.arquivo(u"quelo.db"_s);
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, mobile);
    TDM &dm = amb.dm();
    dm.ConfiguraConexoes();
    QVERIFY(dm.FDConnection1.connected());
    QVERIFY(QFileInfo::exists(mobile));

    // A folder that is not there is still a clear error naming the file.
    const QString semPasta = amb.arquivo(u"nao/existe/quelo.db"_s);
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, semPasta);
    try {
        dm.ConfiguraConexoes();
        QFAIL("a working file was made in a folder that does not exist");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(semPasta), qPrintable(e.mensagem()));
    }
}

void TstDM::modeloDerivadoGravadoUmaVez_data()
{
    QTest::addColumn<bool>("chaveVazia");
    QTest::newRow("sem a chave") << false;
    QTest::newRow("chave vazia") << true;
}

// Without a template path in Config.ini, ConfiguraConexoesModelo() derives one from the working
// file: dados/quelo.db gives dados/quelo_modelo.db in the same folder. It stores the result, and
// from then on the stored value wins. An empty key counts the same as an absent one.
void TstDM::modeloDerivadoGravadoUmaVez()
{
    QFETCH(bool, chaveVazia);
    AmbienteTeste amb;
    // The folder must exist before criaMobile(), since QFile creates files but not directories.
    QDir(amb.pasta()).mkdir(u"dados"_s);
    const QString modelo = amb.arquivo(u"dados/quelo_modelo.db"_s);
    criaMobile(modelo);
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s,
                    comBarrasInvertidas(amb.arquivo(u"dados/quelo.db"_s)));
    if (chaveVazia)
        amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile_modelo"_s, QString());
    TDM &dm = amb.dm();
    dm.ConfiguraConexoesModelo();
    QCOMPARE(dm.FDConnection1.param(u"Database"_s), modelo);
    const QString config = amb.configuracao().arquivoConfig();
    QCOMPARE(LeIni(config, u"GERAL"_s, u"DatabaseMobile_modelo"_s, {}), modelo);

    // Later runs keep the written value even when the working file moves.
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, amb.arquivo(u"outro/quelo.db"_s));
    // Deriving again would now give outro/quelo_modelo.db, so an unchanged path shows that the
    // stored value was used.
    dm.ConfiguraConexoesModelo();
    QCOMPARE(dm.FDConnection1.param(u"Database"_s), modelo);
    QCOMPARE(LeIni(config, u"GERAL"_s, u"DatabaseMobile_modelo"_s, {}), modelo);
}

void TstDM::modeloAusenteEhErroClaro()
{
    // With no DatabaseMobile either, the template is "quelo_modelo.db" alone, which is not
    // there: the error names it.
    AmbienteTeste amb;
    TDM &dm = amb.dm();
    try {
        dm.ConfiguraConexoesModelo();
        QFAIL("a missing template was opened");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(u"quelo_modelo.db"), qPrintable(e.mensagem()));
    }
    // The derived name is written to Config.ini even though opening it failed, so the operator
    // finds the key there ready to be corrected.
    QCOMPARE(LeIni(amb.configuracao().arquivoConfig(), u"GERAL"_s, u"DatabaseMobile_modelo"_s, {}),
             u"quelo_modelo.db"_s);
    QVERIFY(!dm.FDConnection1.connected());
}

// The working file is called trabalho.db on purpose: the connection can only have found it through
// the setting. The second environment has no such key, and there the name falls back to quelo.db,
// which must be reported and not created.
void TstDM::dataModuleCreateUsaQueloDb()
{
    AmbienteTeste amb;
    const QString mobile = amb.arquivo(u"trabalho.db"_s);
    criaMobile(mobile);
    amb.gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, mobile);
    TDM &dm = amb.dm();
    dm.DataModuleCreate();
    QVERIFY(dm.FDConnection1.connected());
    QCOMPARE(dm.FDConnection1.param(u"Database"_s), mobile);

    AmbienteTeste semChave;
    try {
        semChave.dm().DataModuleCreate();
        QFAIL("opened a quelo.db that is not there");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(u"quelo.db"), qPrintable(e.mensagem()));
    }
}

// Covers a host file that does not exist, one that is not a database, and an empty name. The first
// two share the same opening sentence, since the operator has the same setting to check; the third
// has its own.
void TstDM::hostAusenteEhErro()
{
    AmbienteTeste amb;
    const QString semBanco = amb.arquivo(u"nao_existe.fdb"_s);
    QFile naoEhBanco(amb.arquivo(u"texto.fdb"_s));
    QVERIFY(naoEhBanco.open(QIODevice::WriteOnly));
    // A file of 8192 identical bytes has some size but no database header, so the engine has to
    // refuse its content, not its absence.
    naoEhBanco.write(QByteArray(8192, 'x'));
    naoEhBanco.close();
    TDM &dm = amb.dm();
    // The setting to check first, in the operator's words; the engine's text after it.
    for (const QString &nome : {semBanco, naoEhBanco.fileName()}) {
        amb.gravaConfig(u"GERAL"_s, u"Database"_s, nome);
        try {
            dm.ConfiguraConexoes();
            QFAIL("a database that is not there was opened");
        } catch (const Erro &e) {
            const QStringList linhas = e.mensagem().split(u'\n');
            // At least two lines are required because the advice comes first and the engine's own
            // explanation follows; the check also protects the access to linhas[0].
            QVERIFY2(linhas.size() >= 2, qPrintable(e.mensagem()));
            QVERIFY2(linhas[0].startsWith(u"O banco de dados do Quelo não foi encontrado ou não "
                                          u"pôde ser aberto: confira Config.ini [GERAL] "
                                          u"Database = \""_s +
                                          nome + u'"'),
                     qPrintable(e.mensagem()));
        }
        // A failed attempt must leave the connection closed, or the next name in the loop would be
        // tried on a connection still in use.
        QVERIFY(!dm.IBDatabase.connected());
    }

    amb.gravaConfig(u"GERAL"_s, u"Database"_s, QString());
    try {
        dm.ConfiguraConexoes();
        QFAIL("an empty database name was accepted");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(u"Config.ini [GERAL] Database está ausente ou vazio"_s),
                 qPrintable(e.mensagem()));
    }
}

// A refused login must be told apart from a missing database, naming the account settings instead
// of the database name. This needs a server that checks passwords, so the test is skipped where
// none is configured.
void TstDM::contaRecusadaNomeiaAConfiguracao()
{
    const ServidorFirebird servidor = ServidorFirebird::doAmbiente();
    if (!servidor.disponivel())
        QSKIP("no Firebird server configured (QUELO_FB_SERVIDOR)");
    // Has to come before AmbienteTeste is built, so that its host database is already created on
    // the server.
    BancoHostTeste::criaNoServidor(servidor);
    AmbienteTeste amb;
    const Configuracao c = amb.configuracao();
    // The wrong password is scrambled with the deployment's key, as a real one would be, so it is
    // read back correctly and the refusal comes from the server.
    amb.gravaImplantacao(u"Banco"_s, u"Senha"_s,
                         CriptografaIni(u"errada"_s, c.chaveCriptografia()));
    TDM dm(c);
    try {
        dm.ConfiguraConexoes();
        QFAIL("a wrong password was accepted");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().startsWith(u"O banco de dados do Quelo recusou o usuário e a senha: "
                                         u"confira Implantacao.ini [Banco] Usuario = \"SYSDBA\" e "
                                         u"a senha, gravada com o comando senha Banco"_s),
                 qPrintable(e.mensagem()));
        // The message may show the user name but must not reveal the password that was tried.
        QVERIFY(!e.mensagem().contains(u"errada"_s));
    }
}

// Reads accounts, passwords and the key through one Configuracao created before the values were
// written, so each getter has to look at the file again. The steps build on one another: the
// passwords are scrambled with the initial key, and the key is replaced only at the end.
void TstDM::implantacao()
{
    AmbienteTeste amb;
    const Configuracao c = amb.configuracao();
    const QString chave = c.chaveCriptografia();
    QCOMPARE(chave.size(), 3);
    amb.gravaImplantacao(u"FtpPadrao"_s, u"User"_s, u"quelo"_s);
    amb.gravaImplantacao(u"FtpPadrao"_s, u"Password"_s, Criptografa(u"segredo1"_s, chave));
    amb.gravaImplantacao(u"FtpPadrao"_s, u"Host"_s, u"nuvem.exemplo:2121"_s);
    amb.gravaImplantacao(u"Tablet3"_s, u"User"_s, u"tab3"_s);
    const ContaFtp padrao = c.contaFtpPadrao();
    QCOMPARE(padrao.usuario, u"quelo"_s);
    QCOMPARE(padrao.senha, u"segredo1"_s);
    QCOMPARE(padrao.host, u"nuvem.exemplo:2121"_s);
    // The list has four entries whether or not the sections exist, and the position is the tablet
    // number less one: Tablet3 is found at index 2, while the absent Tablet1 gives an empty user
    // at index 0.
    QCOMPARE(c.contasTablets().size(), 4);
    QCOMPARE(c.contasTablets().at(2).usuario, u"tab3"_s);
    QCOMPARE(c.contasTablets().at(0).usuario, QString());

    // No service password unless the deployment sets one.
    QCOMPARE(c.senhaServico(), QString());
    amb.gravaImplantacao(u"Servico"_s, u"Senha"_s, Criptografa(u"abc123"_s, chave));
    QCOMPARE(c.senhaServico(), u"abc123"_s);

    // The host account falls back to the client library's variables.
    QCOMPARE(c.usuarioBanco(), u"SYSDBA"_s);
    // With no password in the file the environment variable is used; once [Banco] Senha is
    // written, the file takes precedence although the variable is still set.
    qputenv("ISC_PASSWORD", "daVariavel");
    QCOMPARE(c.senhaBanco(), u"daVariavel"_s);
    amb.gravaImplantacao(u"Banco"_s, u"Senha"_s, Criptografa(u"doArquivo"_s, chave));
    QCOMPARE(c.senhaBanco(), u"doArquivo"_s);
    // Environment variables belong to the whole process, so this one is cleared before later tests
    // open the host database.
    qunsetenv("ISC_PASSWORD");
    QCOMPARE(c.charsetBanco(), u"UTF8"_s);

    // A deployment may choose its own key.
    amb.gravaImplantacao(u"Criptografia"_s, u"Chave"_s, u"xyz"_s);
    QCOMPARE(c.chaveCriptografia(), u"xyz"_s);
}

void TstDM::caminhos_data()
{
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("local");
    QTest::addColumn<QString>("pasta");
    QTest::newRow("barras invertidas")
        << u"\\dados\\quelo.db"_s << u"/dados/quelo.db"_s << u"/dados/"_s;
    QTest::newRow("barras normais") << u"/dados/quelo.db"_s << u"/dados/quelo.db"_s << u"/dados/"_s;
    QTest::newRow("misturadas") << u"/a\\b/c.db"_s << u"/a/b/c.db"_s << u"/a/b/"_s;
    QTest::newRow("só o nome") << u"quelo.db"_s << u"quelo.db"_s << QString();
    QTest::newRow("vazio") << QString() << QString() << QString();
}

// Checks the two helpers in sequence, as pastaDoCaminho() is given a path already converted:
// "\dados\quelo.db" becomes "/dados/quelo.db", whose folder is "/dados/". The folder keeps its
// final slash, and a bare name gives an empty one, so putting a file name after it works in both
// cases.
void TstDM::caminhos()
{
    QFETCH(QString, ini);
    QFETCH(QString, local);
    QFETCH(QString, pasta);
    QCOMPARE(caminhoLocal(ini), local);
    QCOMPARE(pastaDoCaminho(caminhoLocal(ini)), pasta);
}

void TstDM::arquivoComOutrasMaiusculas()
{
    // Config.ini has always been spelled several ways; on this system they must still be one
    // file, and the executable's folder holding it is the settings folder.
    QTemporaryDir dir;
    QFile f(dir.filePath(u"config.INI"_s));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The section and key are looked up below in another letter case than written here, and the
    // line ends are the Windows ones. The database path need not exist, because nothing opens it.
    f.write("[GERAL]\r\nDatabase=/x/y.fdb\r\n");
    f.close();
    const Configuracao c(dir.path());
    QCOMPARE(c.arquivoConfig(), dir.filePath(u"config.INI"_s));
    QCOMPARE(LeIni(c.arquivoConfig(), u"geral"_s, u"DATABASE"_s, {}), u"/x/y.fdb"_s);
    QCOMPARE(Configuracao::pastaPadrao(dir.path()), dir.path());

    // With no Config.ini beside the executable, the default moves to the user's own settings
    // folder. Only the end of the path is compared, since the rest depends on the account running
    // the test.
    QTemporaryDir vazia;
    QVERIFY(Configuracao::pastaPadrao(vazia.path()).endsWith(u"QueloIntegradorMobile"));
}

QTEST_GUILESS_MAIN(TstDM)
#include "tst_dm.moc"
