/*
 * Drives FtpClient against a ServidorFtp on loopback and judges it from both ends: by what the
 * client returns or throws, and by the files and command log the server holds. A typical test
 * builds a client on a PainelGravado, connects, walks to a folder, transfers and quits. Clients
 * built on a panel share the process-wide mark read by emAndamento(), so one must quit before
 * another connects. Clients built from OpcoesFtp alone leave that mark clear and can run side by
 * side on threads. The gauge tests compare the maxima and positions the panel recorded.
 */
#include "base/Erro.h"
#include "fixtures/Arquivos.h"
#include "fixtures/PainelGravado.h"
#include "fixtures/ServidorFtp.h"
#include "transfer/FtpClient.h"
#include "transfer/ProgressoFtp.h"

#include <atomic>
#include <thread>
#include <vector>

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The FTP client against a real server on loopback: the session, the steps, the modes, the
// refusals and the progress it shows.
class TstFtpClient : public QObject
{
    Q_OBJECT

private slots:
    void idaEVoltaBytePorByte_data();
    void idaEVoltaBytePorByte();
    void conexaoRecusada_data();
    void conexaoRecusada();
    void pastaInexistenteNaoMudaAPasta();
    void dataDeModificacao();
    void umaSessaoPorVez();
    void clienteSemJanelaReusaASessao();
    void clientesSemJanelaAoMesmoTempo();
    void maximoDoGauge_data();
    void maximoDoGauge();
    void gaugeSegueATransferencia();

private:
    // The seed is the size itself, so a given size yields the same bytes on each run and a failure
    // can be repeated. Two arrays of equal size are therefore identical; files that must differ
    // need different sizes.
    static QByteArray aleatorio(qsizetype tamanho)
    {
        // Skips the zero fill; the loop below writes each byte before anything reads it.
        QByteArray dados(tamanho, Qt::Uninitialized);
        QRandomGenerator gerador(static_cast<quint32>(tamanho));
        // bounded(256) excludes 256, so the values run from 0 to 255 and cover the whole range of
        // a byte.
        for (char &c : dados)
            c = static_cast<char>(gerador.bounded(256));
        return dados;
    }
    static void grava(const QString &caminho, const QByteArray &dados)
    {
        // The file is flushed and closed when `f` goes out of scope, so callers can read it as
        // soon as this returns.
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(dados), dados.size());
    }
};

// In active mode the server opens the data connection back to the client, in passive mode the
// client opens it; the same round trip has to work both ways.
void TstFtpClient::idaEVoltaBytePorByte_data()
{
    QTest::addColumn<bool>("passivo");
    QTest::newRow("ativo") << false;
    QTest::newRow("passivo") << true;
}

// The upload is compared on the server's disk before the download starts, so two errors that
// cancel each other out over the round trip would still be seen.
void TstFtpClient::idaEVoltaBytePorByte()
{
    QFETCH(bool, passivo);
    ServidorFtp servidor;
    QTemporaryDir local;
    // Every byte value, CR LF pairs and a lone LF included: a text-mode transfer would show.
    const QByteArray dados = aleatorio(300 * 1024) + "\r\n\n\r"_ba;
    grava(local.filePath(u"envio.db"_s), dados);

    PainelGravado painel;
    FtpClient ftp(painel, passivo);
    ftp.connect(servidor.conta());
    QVERIFY(ftp.connected());
    QVERIFY(FtpClient::emAndamento());
    ftp.changeDir(u"Quelo"_s);
    ftp.changeDir(u"AgenteSaude"_s);
    ftp.put(local.filePath(u"envio.db"_s), u"a.db"_s);
    QCOMPARE(servidor.le(ServidorFtp::naPastaAgentes(u"a.db"_s)), dados);
    // 300 * 1024 random bytes plus the four line-ending bytes make 307204; a line-ending
    // conversion would change the count.
    QCOMPARE(ftp.size(u"a.db"_s), dados.size());
    ftp.get(u"a.db"_s, local.filePath(u"volta.db"_s));
    QCOMPARE(LeArquivo(local.filePath(u"volta.db"_s)), dados);

    ftp.rename(u"a.db"_s, u"b.db"_s);
    // The old name must be gone as well as the new one present, or a copy would pass for a rename.
    QVERIFY(!QFile::exists(servidor.caminho(ServidorFtp::naPastaAgentes(u"a.db"_s))));
    QCOMPARE(servidor.le(ServidorFtp::naPastaAgentes(u"b.db"_s)), dados);
    ftp.remove(u"b.db"_s);
    QVERIFY(!QFile::exists(servidor.caminho(ServidorFtp::naPastaAgentes(u"b.db"_s))));
    ftp.quit();
    QVERIFY(!ftp.connected());
    QVERIFY(!FtpClient::emAndamento());
    // A closed client must throw and not log in again by itself; a silent login would also show as
    // a second USER below.
    QVERIFY_THROWS_EXCEPTION(Erro, ftp.size(u"a.db"_s));

    // Read only after quit(), so that the logout is already in the log.
    const QStringList comandos = servidor.comandos();
    // One login for the whole session, each folder by its whole path in one command, and a
    // clean logout.
    QCOMPARE(comandos.filter(QRegularExpression(u"^USER "_s)).size(), 1);
    // Comparing the whole list fixes number and order: the second relative step must go out joined
    // to the first, with no extra CWD in between.
    QCOMPARE(comandos.filter(QRegularExpression(u"^CWD "_s)),
             (QStringList{u"CWD /Quelo"_s, u"CWD /Quelo/AgenteSaude"_s}));
    QVERIFY(comandos.contains(u"TYPE I"_s));
    QVERIFY(!comandos.contains(u"TYPE A"_s));
    QCOMPARE(comandos.last(), u"QUIT"_s);
    // EPRT and EPSV are the extended forms of PORT and PASV, and either of a pair will do. Both
    // flags are checked, so a session that tried one mode and fell back to the other fails.
    const bool ativo = !comandos.filter(QRegularExpression(u"^(EPRT|PORT) "_s)).isEmpty();
    const bool pasv = !comandos.filter(QRegularExpression(u"^(EPSV|PASV)"_s)).isEmpty();
    QCOMPARE(ativo, !passivo);
    QCOMPARE(pasv, passivo);
}

void TstFtpClient::conexaoRecusada_data()
{
    QTest::addColumn<QStringList>("falhas");
    // Empty keeps the password of the server's account.
    QTest::addColumn<QString>("senha");
    QTest::addColumn<QString>("host"); // empty: the server's
    QTest::addColumn<QString>("mensagem");

    // The wrong password has to be a text that appears in no error message, since the test also
    // checks that the message does not show it.
    QTest::newRow("senha errada") << QStringList() << u"errada!"_s << QString() << u"recusou"_s;
    // The server's own reply to PASS must reach the user word for word.
    QTest::newRow("login recusado pelo servidor")
        << QStringList{ServidorFtp::responde(u"PASS"_s, u"530 Conta bloqueada."_s)} << QString()
        << QString() << u"530 Conta bloqueada."_s;
    QTest::newRow("servidor fora do ar") << QStringList{ServidorFtp::recusaConexao()} << QString()
                                         << QString() << u"Não foi possível conectar"_s;
    // The reason in Portuguese, with what to check, before libcurl's own words.
    QTest::newRow("porta sem servidor")
        << QStringList() << QString() << u"porta livre"_s
        << u"não foi possível conectar ao servidor: ele pode estar desligado, o Host ou a porta "
           u"da conta do FTP podem estar errados"_s;
    QTest::newRow("host com caminho")
        << QStringList() << QString() << u"ftp://127.0.0.1/x"_s << u"inválido"_s;
    // 99999 is above 65535, the highest TCP port, so the account itself is refused.
    QTest::newRow("porta inválida")
        << QStringList() << QString() << u"127.0.0.1:99999"_s << u"inválido"_s;
    // There is a port but nothing in front of the colon.
    QTest::newRow("host vazio") << QStringList() << QString() << u":21"_s << u"não foi informado"_s;
}

// Whatever the cause, a failed connect() must leave the client disconnected and the process-wide
// mark clear, as if it had not been tried.
void TstFtpClient::conexaoRecusada()
{
    QFETCH(QStringList, falhas);
    QFETCH(QString, senha);
    QFETCH(QString, host);
    QFETCH(QString, mensagem);
    ServidorFtp servidor(falhas);
    ContaFtp conta = servidor.conta();
    if (!senha.isEmpty())
        conta.senha = senha;
    // "porta livre" is a marker of this test and not a host name: the system picks an unused port
    // for `reserva`, and closing it leaves a port number where nobody listens.
    if (host == u"porta livre") {
        QTcpServer reserva;
        QVERIFY(reserva.listen(QHostAddress::LocalHost));
        conta.host = u"127.0.0.1:%1"_s.arg(reserva.serverPort());
        reserva.close();
    } else if (!host.isEmpty()) {
        conta.host = host;
    }

    PainelGravado painel;
    FtpClient ftp(painel, false);
    try {
        ftp.connect(conta);
        QFAIL("a conexão deveria ter falhado");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(mensagem), qPrintable(e.mensagem()));
        // Looks for the password in use, which is either the row's or the server's.
        QVERIFY(!e.mensagem().contains(conta.senha));
    }
    QVERIFY(!ftp.connected());
    QVERIFY(!FtpClient::emAndamento());
}

void TstFtpClient::pastaInexistenteNaoMudaAPasta()
{
    ServidorFtp servidor;
    servidor.grava(ServidorFtp::naPastaAgentes(u"x.db"_s), "12345"_ba);
    PainelGravado painel;
    FtpClient ftp(painel, false);
    ftp.connect(servidor.conta());
    ftp.changeDir(u"Quelo"_s);
    try {
        // The message must quote the folder as the caller named it.
        ftp.changeDir(u"Nada"_s);
        QFAIL("a pasta não existe");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(u"\"Nada\""_s), qPrintable(e.mensagem()));
    }
    // Still connected, still in "Quelo".
    QVERIFY(ftp.connected());
    // The step is relative to the folder the client remembers. Had the failed change moved it,
    // this would ask for a folder below "Nada" and throw.
    ftp.changeDir(u"AgenteSaude"_s);
    QCOMPARE(ftp.size(u"x.db"_s), 5);
    // A name that would leave the folder or add a command is refused before it is sent.
    QVERIFY_THROWS_EXCEPTION(Erro, ftp.changeDir(u"../downloads"_s));
    // CR LF ends an FTP command, so this name would be sent as two: a DELE of x.db and a DELE of
    // y. The file still being there shows that not even the first half ran.
    QVERIFY_THROWS_EXCEPTION(Erro, ftp.remove(u"x.db\r\nDELE y"_s));
    QVERIFY(QFile::exists(servidor.caminho(ServidorFtp::naPastaAgentes(u"x.db"_s))));
}

void TstFtpClient::dataDeModificacao()
{
    ServidorFtp servidor;
    const QString caminho = servidor.caminho(u"Quelo/x.db"_s);
    servidor.grava(u"Quelo/x.db"_s, "12345"_ba);
    // MDTM reports UTC, normally in whole seconds: this moment travels as 20240305143012. Reading
    // the reply as local time would shift it by the zone's offset.
    const QDateTime quando(QDate(2024, 3, 5), QTime(14, 30, 12), Qt::UTC);
    {
        // ReadWrite keeps the contents, where WriteOnly alone would truncate them, and
        // setFileTime() needs the file open.
        QFile f(caminho);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    PainelGravado painel;
    FtpClient ftp(painel, false);
    ftp.connect(servidor.conta());
    ftp.changeDir(u"Quelo"_s);
    QCOMPARE(ftp.modificationTime(u"x.db"_s), quando);
    // A missing file is an error, unlike the missing command further down, which gives an invalid
    // time; neither ends the session.
    QVERIFY_THROWS_EXCEPTION(Erro, ftp.modificationTime(u"nada.db"_s));
    QVERIFY(ftp.connected());
    // Needed before `outro` connects: `ftp` stays in scope, and an open panel session would have
    // the next one refused.
    ftp.quit();

    // A server without MDTM leaves the time unknown; the size still comes.
    ServidorFtp semMdtm({ServidorFtp::responde(u"MDTM"_s, u"502 Command not implemented."_s)});
    semMdtm.grava(u"Quelo/x.db"_s, "12345"_ba);
    FtpClient outro(painel, false);
    outro.connect(semMdtm.conta());
    outro.changeDir(u"Quelo"_s);
    QVERIFY(!outro.modificationTime(u"x.db"_s).isValid());
    QCOMPARE(outro.size(u"x.db"_s), 5);
    outro.quit();
}

void TstFtpClient::umaSessaoPorVez()
{
    ServidorFtp servidor;
    PainelGravado painel;
    // Two clients may exist together; the limit applies when the second one connects.
    FtpClient primeiro(painel, false);
    FtpClient segundo(painel, false);
    primeiro.connect(servidor.conta());
    try {
        segundo.connect(servidor.conta());
        QFAIL("a segunda sessão deveria ser recusada");
    } catch (const Erro &e) {
        QVERIFY2(e.mensagem().contains(u"em andamento"_s), qPrintable(e.mensagem()));
    }
    // The refused one changed nothing: the first goes on, and the second may start after it.
    QVERIFY(primeiro.connected());
    QVERIFY(FtpClient::emAndamento());
    // A real command shows that the first session still answers, beyond what its flag says.
    primeiro.changeDir(u"downloads"_s);
    primeiro.quit();
    segundo.connect(servidor.conta());
    QVERIFY(segundo.connected());
    segundo.quit();
    // Three connect() calls but two logins: the refused one never got as far as the server.
    QCOMPARE(servidor.comandos().filter(QRegularExpression(u"^USER "_s)).size(), 2);
}

// A transfer thread's client: several files over one login and one CWD, each file's size and
// time asked once, no second SIZE before a download; and it stays out of the program's mark.
void TstFtpClient::clienteSemJanelaReusaASessao()
{
    ServidorFtp servidor;
    QTemporaryDir local;
    const QByteArray a = aleatorio(70 * 1024);
    const QByteArray b = aleatorio(1000);
    servidor.grava(u"Quelo/AgenteSaude/a.db"_s, a);
    servidor.grava(u"Quelo/AgenteSaude/b.db"_s, b);

    FtpClient ftp(OpcoesFtp{});
    ftp.connect(servidor.conta());
    // Already connected here, yet the mark stays clear, unlike with a client built on a panel.
    QVERIFY(!FtpClient::emAndamento());
    // The list form goes down both levels with a single CWD, where one call per name sends two.
    ftp.changeDir(QStringList{u"Quelo"_s, u"AgenteSaude"_s});
    for (const auto &[nome, dados] : {std::pair{u"a.db"_s, a}, std::pair{u"b.db"_s, b}}) {
        const CarimboRemoto carimbo = ftp.carimbo(nome);
        QCOMPARE(carimbo.tamanho, dados.size());
        QVERIFY(carimbo.modificado.isValid());
        // Handing over the size from carimbo() spares get() from asking the server again; the SIZE
        // list below depends on it.
        ftp.get(nome, local.filePath(nome), carimbo.tamanho);
        QCOMPARE(LeArquivo(local.filePath(nome)), dados);
        QVERIFY(ftp.connected());
    }
    ftp.put(local.filePath(u"a.db"_s), u"c.db"_s);
    QCOMPARE(servidor.le(u"Quelo/AgenteSaude/c.db"_s), a);
    ftp.quit();

    const QStringList comandos = servidor.comandos();
    QCOMPARE(comandos.filter(QRegularExpression(u"^USER "_s)).size(), 1);
    QCOMPARE(comandos.filter(QRegularExpression(u"^CWD "_s)),
             QStringList{u"CWD /Quelo/AgenteSaude"_s});
    // One SIZE for each downloaded file, and none added by the upload of c.db.
    QCOMPARE(comandos.filter(QRegularExpression(u"^SIZE "_s)),
             (QStringList{u"SIZE a.db"_s, u"SIZE b.db"_s}));
    QCOMPARE(comandos.filter(QRegularExpression(u"^MDTM "_s)).size(), 2);
    // REST sets a restart offset; without it each transfer begins at the first byte.
    QVERIFY(comandos.filter(QRegularExpression(u"^REST "_s)).isEmpty());
    QCOMPARE(comandos.last(), u"QUIT"_s);
}

// Clients without a window on threads of their own, at the same time on one server, each
// logging out cleanly once idle.
void TstFtpClient::clientesSemJanelaAoMesmoTempo()
{
    ServidorFtp servidor;
    QTemporaryDir local;
    QList<QByteArray> dados;
    for (int i = 0; i < 4; ++i) {
        // The sizes run from 65536 to 65539, which gives each file a seed and contents of its own,
        // so a mix-up between sessions would show.
        dados << aleatorio(64 * 1024 + i);
        servidor.grava(u"Quelo/%1.db"_s.arg(i), dados.last());
    }
    std::vector<std::thread> threads;
    std::atomic<int> ok{0};
    for (int i = 0; i < 4; ++i) {
        // `i` is copied because the loop goes on changing it. The rest is shared by reference and
        // outlives the threads, which are joined before it goes away.
        threads.emplace_back([&, i] {
            FtpClient ftp(OpcoesFtp{false, 10, TlsFtp::Nao, {}, {}});
            ftp.connect(servidor.conta());
            ftp.changeDir(QStringList{u"Quelo"_s});
            const QString nome = u"%1.db"_s.arg(i);
            ftp.get(nome, local.filePath(nome), ftp.carimbo(nome).tamanho);
            // Idle times of 0, 300, 600 and 900 ms spread the logouts, so that each session quits
            // alone after a different wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(300 * i));
            QElapsedTimer t;
            t.start();
            ftp.quit();
            // Only quit() is timed. One that hangs until some timeout is not counted, and the
            // total then stays below 4.
            if (t.elapsed() < 2000)
                ++ok;
        });
    }
    for (std::thread &t : threads)
        t.join();
    QCOMPARE(ok.load(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(LeArquivo(local.filePath(u"%1.db"_s.arg(i))), dados.at(i));
    QCOMPARE(servidor.comandos().filter(u"QUIT"_s).size(), 4);
}

// Only a positive size from the client wins over the remembered one; 0 and -1 both fall back to
// it, here 900.
void TstFtpClient::maximoDoGauge_data()
{
    QTest::addColumn<qint64>("doCliente");
    QTest::addColumn<qint64>("lembrado");
    QTest::addColumn<qint64>("maximo");
    QTest::newRow("o cliente informa") << qint64(500) << qint64(900) << qint64(500);
    QTest::newRow("o cliente não informa") << qint64(0) << qint64(900) << qint64(900);
    QTest::newRow("o cliente desconhece") << qint64(-1) << qint64(900) << qint64(900);
}

void TstFtpClient::maximoDoGauge()
{
    QFETCH(qint64, doCliente);
    QFETCH(qint64, lembrado);
    QFETCH(qint64, maximo);
    PainelGravado painel;
    // The three handlers are called directly, without a client or server, in the order of a
    // transfer: begin, work, end.
    IdFTP1WorkBegin(painel, doCliente, lembrado);
    IdFTP1Work(painel, 300);
    IdFTP1WorkEnd(painel);
    QCOMPARE(painel.gauge1Maximos, QList<qint64>{maximo});
    // 0 at the beginning, 300 from the one work call, and 0 again at the end.
    QCOMPARE(painel.gauge1Posicoes, (QList<qint64>{0, 300, 0}));
    QCOMPARE(painel.eventosProcessados, 1);
}

void TstFtpClient::gaugeSegueATransferencia()
{
    ServidorFtp servidor;
    QTemporaryDir local;
    const QByteArray dados = aleatorio(2 * 1024 * 1024 + 7);
    grava(local.filePath(u"envio.db"_s), dados);

    PainelGravado painel;
    FtpClient ftp(painel, false);
    ftp.connect(servidor.conta());
    ftp.changeDir(u"downloads"_s);
    // The remembered size is the fallback only; libcurl knows both sizes here.
    ftp.lembraTamanho(1);
    // The first pass uploads g.db and the second downloads it, so the order cannot be swapped.
    for (int sentido = 0; sentido < 2; ++sentido) {
        painel.gauge1Maximos.clear();
        painel.gauge1Posicoes.clear();
        // This counter is not cleared between passes, so each pass compares it with its own
        // starting value.
        const int eventosAntes = painel.eventosProcessados;
        if (sentido == 0)
            ftp.put(local.filePath(u"envio.db"_s), u"g.db"_s);
        else
            ftp.get(u"g.db"_s, local.filePath(u"volta.db"_s));
        QCOMPARE(painel.gauge1Maximos, QList<qint64>{dados.size()});
        QCOMPARE(painel.gauge1Posicoes.first(), 0);
        QCOMPARE(painel.gauge1Posicoes.last(), 0);
        QCOMPARE(*std::max_element(painel.gauge1Posicoes.cbegin(), painel.gauge1Posicoes.cend()),
                 dados.size());
        // The last position is left out because the end of the transfer sets it back to 0: 0,
        // 1000000, 2097159, 0 passes.
        QVERIFY(std::is_sorted(painel.gauge1Posicoes.cbegin(), painel.gauge1Posicoes.cend() - 1));
        QVERIFY(painel.eventosProcessados > eventosAntes);
    }
    QCOMPARE(LeArquivo(local.filePath(u"volta.db"_s)), dados);

    // A transfer that breaks off brings the gauge back to 0 too.
    ftp.quit();
    ServidorFtp quebrado({ServidorFtp::quebraDownload(100000)});
    quebrado.grava(u"downloads/g.db"_s, dados);
    painel.gauge1Posicoes.clear();
    // After quit() the same object may connect again, even to another server, and has to choose
    // its folder anew.
    ftp.connect(quebrado.conta());
    ftp.changeDir(u"downloads"_s);
    QVERIFY_THROWS_EXCEPTION(Erro, ftp.get(u"g.db"_s, local.filePath(u"volta.db"_s)));
    QCOMPARE(painel.gauge1Posicoes.last(), 0);
}

// Runs on a QCoreApplication, so no display is needed. The .moc include below is required because
// the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TstFtpClient)
#include "tst_ftpclient.moc"
