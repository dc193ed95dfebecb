/*
 * Runs whole uploads and downloads through EnviaArquivoMobile and BaixaArquivoMobile and compares
 * what the panel recorded, what the server was asked, and the files on both sides. init() gives
 * every test a new environment and a recording panel. The test then calls preparaServidor, with
 * faults if it wants them, fills the server's folder, and calls preparaLocal before it starts the
 * transfer. Problems reach a test in two ways: as the text of the returned result, or, for a
 * refused login or a second transfer, as a thrown Erro.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "fixtures/AmbienteTeste.h"
#include "fixtures/Arquivos.h"
#include "fixtures/PainelGravado.h"
#include "fixtures/ServidorFtp.h"
#include "transfer/EnvioSubstituindo.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferenciaMobile.h"

#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Cns = u"700000000000001"_s;
// From the municipality's "12.345.678/0001-90" and the card above.
const QString NomeAgente = u"12345678_700000000000001.db"_s;
// Constants in one file are initialised from top to bottom, so NomeAgente has to stay above the
// two paths built from it.
const QString NoServidor = ServidorFtp::naPastaAgentes(NomeAgente);
// The name an upload is stored under until it is renamed to NomeAgente. It must be gone after a
// good send and after a broken one alike.
const QString Enviando = ServidorFtp::naPastaAgentes(NomeAgente + u".enviando"_s);

// A mobile database file with one table of `marca` rows and some bulk, so that a transfer
// takes many blocks.
void criaBanco(const QString &caminho, int marca)
{
    // A file left at this path would still have its table t, and the create below would fail on
    // it.
    QFile::remove(caminho);
    // Leaves a zero-byte file, which SQLite takes as an empty database. The temporary QFile closes
    // it at the end of this statement, before the connection opens the same path.
    QFile(caminho).open(QIODevice::WriteOnly);
    MobileConnection c;
    c.setParam(u"Database"_s, caminho);
    c.open();
    c.executaDireto("create table t (n integer, b blob)");
    // Each row adds 40,000 random bytes, so 20 rows make over 800,000 bytes and 2 rows over
    // 80,000. Every n is 1: the number of rows is what tells one database from another.
    for (int i = 0; i < marca; ++i)
        c.executaDireto("insert into t values (1, randomblob(40000))");
    c.close();
}

} // namespace

// Uploading and downloading an agent's mobile database against a real server on loopback:
// the steps shown, the results, the message box, the mobile connection around the transfer,
// and what the server and the local folder hold afterwards.
class TstTransferencia : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around each test function, and once per row where a
    // function of the same name ending in _data supplies rows.
    void init();
    void cleanup();

    void enviaSubstituiOArquivoDoServidor_data();
    void enviaSubstituiOArquivoDoServidor();
    void baixaSubstituiOArquivoRecebido();
    void semPastaAgenteSaude_data();
    void semPastaAgenteSaude();
    void arquivoAusenteNoServidor();
    void senhaErradaChegaAoChamador_data();
    void senhaErradaChegaAoChamador();
    void envioQuebradoMantemOArquivoAntigo_data();
    void envioQuebradoMantemOArquivoAntigo();
    void servidorQueNaoRenomeiaSobreArquivo();
    void downloadQuebrado();
    void segundaTransferenciaRecusada_data();
    void segundaTransferenciaRecusada();

private:
    // The entries of `falhas` come from ServidorFtp's own helpers, such as quebraUpload or
    // responde. The default, an empty list, asks for no fault.
    void preparaServidor(const QStringList &falhas = {});
    void preparaLocal(int marca);
    // The path belongs to the current environment, so it can be asked for only between init() and
    // cleanup().
    QString mobile() const { return m_amb->arquivo(u"movel.db"_s); }

    std::unique_ptr<AmbienteTeste> m_amb;
    // Null until the test calls preparaServidor, since the faults have to be known when the server
    // is constructed.
    std::unique_ptr<ServidorFtp> m_servidor;
    std::unique_ptr<PainelGravado> m_painel;
};

void TstTransferencia::init()
{
    m_amb = std::make_unique<AmbienteTeste>();
    TDM &dm = m_amb->dm();
    dm.IBQuery1.clearSql();
    // The first eight digits of this number, 12345678, are the prefix of NomeAgente. Changing it
    // here without changing the constant breaks every test that looks for the agent's file.
    dm.IBQuery1.sql() << u"insert into prefeitura (cgc, cep) values ('12.345.678/0001-90', '1')"_s;
    dm.IBQuery1.execSql();
    dm.IBTransaction.commit();
    m_painel = std::make_unique<PainelGravado>();
}

void TstTransferencia::cleanup()
{
    // cleanup() also runs after a failed test, perhaps one that never started a server; reset() on
    // a null pointer does nothing.
    m_servidor.reset();
    m_amb.reset();
    m_painel.reset();
    // Asked of the class and not of an object, so a transfer still marked as running is caught in
    // the test that left it.
    QVERIFY(!FtpClient::emAndamento());
}

void TstTransferencia::preparaServidor(const QStringList &falhas)
{
    m_servidor = std::make_unique<ServidorFtp>(falhas);
    // Replaces the panel's whole account, so a test that wants a wrong password must set it after
    // this call.
    m_painel->conta = m_servidor->conta();
}

// The mobile connection open on a local file, as the export and the import leave it.
void TstTransferencia::preparaLocal(int marca)
{
    // The file is built through a connection of its own, closed again before FDConnection1 opens
    // the same path.
    criaBanco(mobile(), marca);
    TDM &dm = m_amb->dm();
    dm.FDConnection1.setParam(u"Database"_s, mobile());
    dm.FDConnection1.open();
}

void TstTransferencia::enviaSubstituiOArquivoDoServidor_data()
{
    QTest::addColumn<bool>("passivo");
    QTest::newRow("modo ativo") << false;
    QTest::newRow("modo passivo") << true;
}

void TstTransferencia::enviaSubstituiOArquivoDoServidor()
{
    QFETCH(bool, passivo);
    // The setting is written only for the passive row. The other row leaves it out and so also
    // checks that active mode is what a deployment gets without it.
    if (passivo)
        m_amb->gravaImplantacao(u"Ftp"_s, u"Passivo"_s, u"Sim"_s);
    preparaServidor();
    m_servidor->grava(NoServidor, "o arquivo da semana passada"_ba);
    // The copy kept from the last send gets the same 27 bytes as the server's file, so the
    // comparison made before replacing finds them equal.
    m_amb->guardaEnviado(NomeAgente, "o arquivo da semana passada"_ba);
    preparaLocal(20);
    // Read before the send, so that the later check compares the server's file with what was there
    // to be sent.
    const QByteArray enviado = LeArquivo(mobile());

    const QString resultado = EnviaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();

    QCOMPARE(resultado, u"ok"_s);
    QCOMPARE(m_servidor->le(NoServidor), enviado);
    QVERIFY(!QFile::exists(m_servidor->caminho(Enviando)));
    // A refused login leaves this connection closed; a finished send must end with it open, and on
    // the same file as before.
    QVERIFY(m_amb->dm().FDConnection1.connected());
    QCOMPARE(m_amb->dm().FDConnection1.param(u"Database"_s), mobile());
    QCOMPARE(m_painel->lftp,
             (QStringList{u"Conectando site FTP"_s, u"Copiando arquivo para FTP"_s, QString()}));
    QVERIFY(m_painel->mensagens.isEmpty());
    // The server's file, as large as the one kept, is fetched to be compared first.
    QCOMPARE(m_painel->gauge1Maximos,
             (QList<qint64>{qint64(sizeof("o arquivo da semana passada") - 1), enviado.size()}));
    QCOMPARE(m_painel->gauge1Posicoes.last(), 0);
    const QStringList comandos = m_servidor->comandos();
    QCOMPARE(comandos.last(), u"QUIT"_s);
    // Either command counts as passive mode. Comparing with `passivo` checks both rows: one of
    // them must appear in the passive row and neither in the active one.
    QCOMPARE(comandos.contains(u"EPSV"_s) || comandos.contains(u"PASV"_s), passivo);
}

void TstTransferencia::baixaSubstituiOArquivoRecebido()
{
    preparaServidor();
    const QString outro = m_amb->arquivo(u"do_tablet.db"_s);
    criaBanco(outro, 30);
    m_servidor->grava(NoServidor, LeArquivo(outro));
    // Two rows here against thirty on the server, so the count read further down shows which
    // database the connection is on.
    preparaLocal(2);

    const Resultado baixado = BaixaArquivoMobile(m_amb->dm(), *m_painel, Cns);

    QVERIFY(baixado.ok());
    QCOMPARE(LeArquivo(mobile()), LeArquivo(outro));
    TDM &dm = m_amb->dm();
    QVERIFY(dm.FDConnection1.connected());
    dm.FDQuery1.sql() << u"select count(*) as n from t"_s;
    dm.FDQuery1.open();
    QCOMPARE(dm.FDQuery1.fieldByName(u"n"_s), u"30"_s);
    dm.FDQuery1.close();
    // The import clears the label itself, once it goes on.
    QCOMPARE(m_painel->lftp, (QStringList{u"Conectando site FTP"_s, u"Baixando arquivo do FTP"_s}));
    QVERIFY(m_painel->mensagens.isEmpty());
    // A single maximum: unlike the upload, which first fetches the old file to compare it, a
    // download moves one file.
    QCOMPARE(m_painel->gauge1Maximos, QList<qint64>{LeArquivo(outro).size()});
    QCOMPARE(m_painel->gauge1Posicoes.last(), 0);
    QCOMPARE(m_servidor->comandos().last(), u"QUIT"_s);
}

void TstTransferencia::semPastaAgenteSaude_data()
{
    QTest::addColumn<bool>("envio");
    QTest::newRow("envio") << true;
    QTest::newRow("download") << false;
}

void TstTransferencia::semPastaAgenteSaude()
{
    QFETCH(bool, envio);
    preparaServidor();
    // Done after the server is up and before the transfer, so the agents' folder is missing when
    // the transfer looks for it.
    QVERIFY(QDir(m_servidor->caminho(ServidorFtp::PastaAgentes)).removeRecursively());
    preparaLocal(2);
    const QByteArray antes = LeArquivo(mobile());

    QString texto;
    if (envio)
        texto = EnviaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();
    else
        texto = BaixaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();

    if (envio) {
        // A fresh server: sending makes the folders and the file arrives.
        QCOMPARE(texto, u"ok"_s);
        QVERIFY(m_painel->mensagens.isEmpty());
        QCOMPARE(LeArquivo(m_servidor->caminho(NoServidor)), antes);
    } else {
        // A failed download comes back as text with the file's name and shows no box, while a
        // failed upload shows one itself.
        QCOMPARE(texto, u"Problemas ao baixar Base de Dados! "_s + NomeAgente);
        QVERIFY(m_painel->mensagens.isEmpty());
        QCOMPARE(m_painel->lftp.last(), u"Baixando arquivo do FTP"_s);
        // Receiving makes nothing on the server.
        QVERIFY(!QDir(m_servidor->caminho(ServidorFtp::PastaAgentes)).exists());
    }
    // The folder is the first thing that failed: the local file was not touched.
    QCOMPARE(LeArquivo(mobile()), antes);
    QVERIFY(m_amb->dm().FDConnection1.connected());
    QCOMPARE(m_servidor->comandos().last(), u"QUIT"_s);
}

void TstTransferencia::arquivoAusenteNoServidor()
{
    preparaServidor();
    // The local file starts with two rows, so a size of zero afterwards can only come from the
    // download.
    preparaLocal(2);

    const QString erro = BaixaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();

    QCOMPARE(erro, u"Problemas ao baixar Base de Dados! "_s + NomeAgente);
    QVERIFY(m_painel->mensagens.isEmpty());
    // The previous received file is gone; the connection opens on an empty database there.
    QCOMPARE(QFileInfo(mobile()).size(), 0);
    TDM &dm = m_amb->dm();
    QVERIFY(dm.FDConnection1.connected());
    QCOMPARE(dm.FDConnection1.param(u"Database"_s), mobile());
    QCOMPARE(m_servidor->comandos().last(), u"QUIT"_s);
    // And the next import finds a file to point at.
    dm.FDConnection1.close();
    m_amb->gravaConfig(u"GERAL"_s, u"DatabaseMobile"_s, mobile());
    dm.ConfiguraConexoes();
    // The connection was closed just before, so finding it open shows that ConfiguraConexoes()
    // could open the empty file.
    QVERIFY(dm.FDConnection1.connected());
}

void TstTransferencia::senhaErradaChegaAoChamador_data()
{
    QTest::addColumn<bool>("envio");
    QTest::newRow("envio") << true;
    QTest::newRow("download") << false;
}

void TstTransferencia::senhaErradaChegaAoChamador()
{
    QFETCH(bool, envio);
    preparaServidor();
    m_servidor->grava(NoServidor, "o arquivo do servidor"_ba);
    m_amb->guardaEnviado(NomeAgente, "o arquivo do servidor"_ba);
    // Only the password is changed; host and user stay right, so the refusal comes from the login
    // and not from the connection.
    m_painel->conta.senha = u"não é esta"_s;
    preparaLocal(2);
    const QByteArray antes = LeArquivo(mobile());

    QString texto;
    try {
        if (envio)
            texto = EnviaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();
        else
            texto = BaixaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();
        // QFAIL records the failure and returns from the test, so the handler below sees only what
        // the transfer threw.
        QFAIL("o login recusado deveria chegar ao chamador");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(u"recusou"_s), qPrintable(e.mensagem()));
    }
    // The exception skips the assignment, so the text must still be empty.
    QCOMPARE(texto, QString());
    QVERIFY(m_painel->mensagens.isEmpty());
    QCOMPARE(m_painel->lftp, QStringList{u"Conectando site FTP"_s});
    // The mobile connection is closed before the login and stays closed when the exception leaves
    // the transfer; reopening it is left to the caller.
    QVERIFY(!m_amb->dm().FDConnection1.connected());
    // For the download row this shows that the old local file is not given up until the login has
    // passed.
    QCOMPARE(LeArquivo(mobile()), antes);
    QCOMPARE(m_servidor->le(NoServidor), "o arquivo do servidor"_ba);
}

void TstTransferencia::envioQuebradoMantemOArquivoAntigo_data()
{
    QTest::addColumn<QStringList>("falhas");
    // The break must come well before the end of the file: the test sends 20 rows of 40,000 bytes,
    // over 800,000 in all, against the 65536 given here.
    QTest::newRow("conexão de dados cai no meio") << QStringList{ServidorFtp::quebraUpload(65536)};
    QTest::newRow("servidor recusa o envio")
        << QStringList{ServidorFtp::responde(u"STOR"_s, u"552 Disco cheio."_s)};
    // Neither renaming over the old file nor deleting it is allowed.
    QTest::newRow("servidor não deixa substituir")
        << QStringList{ServidorFtp::responde(u"RNTO"_s, u"553 Nome recusado."_s),
                       ServidorFtp::responde(u"DELE"_s, u"550 Permissão negada."_s, NomeAgente)};
}

void TstTransferencia::envioQuebradoMantemOArquivoAntigo()
{
    QFETCH(QStringList, falhas);
    preparaServidor(falhas);
    const QByteArray antigo = "o arquivo completo da semana passada"_ba;
    m_servidor->grava(NoServidor, antigo);
    m_amb->guardaEnviado(NomeAgente, antigo);
    preparaLocal(20);

    const QString resultado = EnviaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();

    QCOMPARE(resultado, u"problemas ao enviar base de dados"_s);
    // QCOMPARE returns from the test when it fails, so the index 0 on the next line is reached
    // only when there is a message.
    QCOMPARE(m_painel->mensagens.size(), 1);
    QCOMPARE(m_painel->mensagens[0].texto, u"Problemas ao enviar Base de Dados!"_s);
    // The tablets still find the whole old file, and no leftover beside it.
    QCOMPARE(m_servidor->le(NoServidor), antigo);
    // In the row that refuses DELE, the refusal names NomeAgente alone, so the temporary file can
    // still be deleted there.
    QVERIFY(!QFile::exists(m_servidor->caminho(Enviando)));
    QVERIFY(m_amb->dm().FDConnection1.connected());
    QCOMPARE(m_painel->gauge1Posicoes.last(), 0);
}

void TstTransferencia::servidorQueNaoRenomeiaSobreArquivo()
{
    preparaServidor({ServidorFtp::recusaRenomearSobre()});
    m_servidor->grava(NoServidor, "antigo"_ba);
    m_amb->guardaEnviado(NomeAgente, "antigo"_ba);
    preparaLocal(5);

    const QString resultado = EnviaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();

    QCOMPARE(resultado, u"ok"_s);
    QVERIFY(m_painel->mensagens.isEmpty());
    QCOMPARE(m_servidor->le(NoServidor), LeArquivo(mobile()));
    QVERIFY(!QFile::exists(m_servidor->caminho(Enviando)));
    // Refused once, then room made and renamed.
    QStringList comandos = m_servidor->comandos();
    // Drops everything before the upload itself, so the comparison below starts at the STOR. The
    // exact match also checks that the file is sent by its bare name, without a folder.
    comandos = comandos.mid(comandos.indexOf(u"STOR "_s + NomeAgente + u".enviando"_s));
    // RNTO must directly follow an RNFR in FTP, so after the refused rename and the DELE the pair
    // is sent again from its start. The anchored pattern leaves out the other commands.
    QCOMPARE(comandos.filter(QRegularExpression(u"^(RNFR|RNTO|DELE) "_s)),
             (QStringList{u"RNFR "_s + NomeAgente + u".enviando"_s, u"RNTO "_s + NomeAgente,
                          u"DELE "_s + NomeAgente, u"RNFR "_s + NomeAgente + u".enviando"_s,
                          u"RNTO "_s + NomeAgente}));
}

void TstTransferencia::downloadQuebrado()
{
    preparaServidor({ServidorFtp::quebraDownload(65536)});
    const QString outro = m_amb->arquivo(u"do_tablet.db"_s);
    // Ten rows make over 400,000 bytes, far more than the 65536 of the fault, so the file cannot
    // arrive whole.
    criaBanco(outro, 10);
    m_servidor->grava(NoServidor, LeArquivo(outro));
    preparaLocal(2);

    const QString erro = BaixaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();

    QCOMPARE(erro, u"Problemas ao baixar Base de Dados! "_s + NomeAgente);
    QVERIFY(m_painel->mensagens.isEmpty());
    // A broken download is reported in the result and not thrown, and it reopens the connection,
    // unlike a refused login.
    QVERIFY(m_amb->dm().FDConnection1.connected());
    QCOMPARE(m_painel->gauge1Posicoes.last(), 0);
}

void TstTransferencia::segundaTransferenciaRecusada_data()
{
    QTest::addColumn<bool>("segundaEnvia");
    QTest::newRow("envio durante o envio") << true;
    QTest::newRow("download durante o envio") << false;
}

void TstTransferencia::segundaTransferenciaRecusada()
{
    QFETCH(bool, segundaEnvia);
    preparaServidor();
    preparaLocal(20);
    const QByteArray enviado = LeArquivo(mobile());

    QString recusa;
    QString textoDaSegunda;
    // The hook runs inside the outer send, on the same stack, so the second transfer really starts
    // while the first is under way. The variables it captures by reference outlive that call.
    m_painel->aoProcessarEventos = UmaVez([&] {
        try {
            if (segundaEnvia)
                textoDaSegunda = EnviaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();
            else
                textoDaSegunda = BaixaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();
        } catch (const Erro &e) {
            // Caught inside the hook: let through, the exception would unwind the outer send,
            // which has to finish normally.
            recusa = e.mensagem();
        }
    });
    const QString resultado = EnviaArquivoMobile(m_amb->dm(), *m_painel, Cns).texto();

    // Also fails if the hook never ran, because `recusa` would then still be empty.
    QVERIFY2(recusa.contains(u"em andamento"_s), qPrintable(recusa));
    QCOMPARE(textoDaSegunda, QString());
    QCOMPARE(resultado, u"ok"_s);
    QCOMPARE(m_servidor->le(NoServidor), enviado);
    // Matters most in the download row: the refused download must not have touched the file being
    // sent.
    QCOMPARE(LeArquivo(mobile()), enviado);
    QVERIFY(m_amb->dm().FDConnection1.connected());
    // One USER means one login, so the second transfer was refused before it reached the server.
    QCOMPARE(m_servidor->comandos().filter(QRegularExpression(u"^USER "_s)).size(), 1);
}

// Starts the tests with a QCoreApplication, so they need no display; the panel is a recorder, not
// a window.
QTEST_GUILESS_MAIN(TstTransferencia)
#include "tst_transferencia.moc"
