/*
 * Drives complete imports and checks what they leave behind in the host tables, the operator's
 * panel, the received file, the kept copies and the run history. A typical test builds its own
 * ImportacaoTeste on the shared FTP server, fills the tablet file through a TrabalhoTablet that
 * goes out of scope before the import, and then calls importa(), which hands back the result text
 * or lets Erro through. The assertions then read the host database and the lists the panel
 * recorded. Two scopes of failure run through the expectations: a bad value sets one record aside,
 * while a missing table or column stops the run at the step that needs it.
 */
#include "base/Erro.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/PainelGravado.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "historico/Historico.h"
#include "import/ArquivoRecebido.h"
#include "import/ImportaDoMobile.h"

#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Maria = u"MARIA DAS DORES"_s;

// Prefix of the visit numbers the import gives out: the month of the run followed by a five-digit
// sequence. A first visit imported in March 2024 is 202403 + 00001 = 20240300001, whatever date
// the visit itself carries.
QString mesAtual()
{
    return QDate::currentDate().toString(u"yyyyMM"_s);
}

} // namespace

// The import run as a whole: download, the kept copy, the result texts, the transaction
// rules when a step fails, a tablet file that is not what it should be, the progress shown
// and the operator's warnings. Against a real host database, real SQLite files and a real
// FTP server on loopback.
class TstImportacao : public QObject
{
    Q_OBJECT

private slots:
    // One server serves the whole class, so what it has recorded can outlive a test. A test that
    // counts commands must compare with a count taken at its own start, as
    // outraOperacaoEmAndamento does.
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }
    // Qt Test runs this after every test function and every data row. A run that ended, failed or
    // threw without releasing the operation marker shows up here, at the test that caused it, and
    // not as a refused import in a later one.
    void cleanup() { QVERIFY(!OperacaoEmAndamento::ativa()); }

    void arquivoSemTrabalhoNaoEscreveNada();
    void falhaNoDownloadNaoEscreveNada();
    void falhaDeConexaoChegaAoChamador();
    void outraOperacaoEmAndamento();
    void guardaCadaArquivoRecebido();
    void arquivoIgualGuardadoUmaVez();
    // Qt Test finds the data for a slot by its name plus _data, so the two must be renamed
    // together.
    void copiasAntigasApagadas_data();
    void copiasAntigasApagadas();
    void importacaoApagaCopiasAntigas();
    void progressoPorRegistro();
    void profissionalSemCadastroAvisaPorRegistro();
    void domicilioSeparadoNaoSegueOsOutros();
    void visitaSeparadaNaoSegueAsOutras();
    void arquivoHostil_data();
    void arquivoHostil();

private:
    // Set from initTestCase to cleanupTestCase, the span in which the tests run, which is why they
    // dereference it without a check.
    std::unique_ptr<ServidorFtp> m_servidor;
};

// A file can hold rows and still hold no work. The person and the household have a null DataLanc,
// and the visit already has a host number in NumFaa, so the import must pass over them all and
// still answer ok.
void TstImportacao::arquivoSemTrabalhoNaoEscreveNada()
{
    ImportacaoTeste t(*m_servidor);
    {
        // Rows as the export writes them: no DataLanc, visits with their host number.
        TrabalhoTablet tablet(t.arquivoTablet());
        const int p = tablet.pessoa({{u"nome"_s, Maria},
                                     {u"DtNascimentoT"_s, u"1980/05/17"_s},
                                     {u"DataLanc"_s, QVariant()},
                                     {u"usuario"_s, QVariant()}});
        tablet.domicilio(p, {{u"DataLanc"_s, QVariant()}});
        tablet.visita(p, {{u"NumFaa"_s, u"20240100001"_s}});
    }
    // Planted so that the empty log checked below proves the run clears the panel, and not merely
    // that it had nothing to log.
    t.painel.log << u"linha de antes"_s;

    QCOMPARE(t.importa(), u"ok"_s);

    QCOMPARE(t.painel.log, QStringList());
    QCOMPARE(t.painel.logsLimpos, 1);
    QVERIFY(t.painel.mensagens.isEmpty());
    // The audit table is in the list too: a log line for a record that was not written would also
    // be a change to the host.
    for (const QString &tabela : {u"logs"_s, u"pessoas"_s, u"familias"_s, u"faa"_s, u"gps"_s})
        QCOMPARE(t.conta(tabela), 0);
    // The last three maxima belong to the people, household and visit steps, in that order; mid()
    // skips whatever came before them. Each step sets its maximum even when it has nothing to do,
    // hence three zeros.
    QCOMPARE(t.painel.gauge1Maximos.mid(t.painel.gauge1Maximos.size() - 3),
             (QList<qint64>{0, 0, 0}));
    // After the download the text is cleared with an empty string. No record counter follows
    // because no record was processed; progressoPorRegistro shows the same list with counters.
    QCOMPARE(t.painel.lftp,
             (QStringList{u"Conectando site FTP"_s, u"Baixando arquivo do FTP"_s, QString()}));
    // The received file was upgraded and is left open.
    QVERIFY(t.dm().FDConnection1.connected());
    // The open connection points at the received file, not at the tablet file the test wrote, so
    // the upgrade does not alter the source.
    QCOMPARE(t.dm().FDConnection1.param(u"Database"_s), t.arquivoRecebido());
    // The run leaves its host transaction active.
    QVERIFY(t.dm().IBTransaction.inTransaction());
}

// The server answers but the agent's file is gone from it. This comes back as a result text that
// names the file, unlike a refused login, which reaches the caller as an exception.
void TstImportacao::falhaNoDownloadNaoEscreveNada()
{
    ImportacaoTeste t(*m_servidor);
    QFile::remove(m_servidor->caminho(ServidorFtp::arquivoDoAgente(ImportacaoTeste::Cns())));

    QCOMPARE(ImportaDoMobile(t.dm(), t.painel, ImportacaoTeste::Cns()).texto(),
             u"Problemas ao baixar Base de Dados! "_s + ImportacaoTeste::NomeArquivo());

    QCOMPARE(t.conta(u"logs"_s), 0);
    // The panel's log is cleared only once a file has arrived, so a failed download leaves the
    // operator's earlier lines in place.
    QCOMPARE(t.painel.logsLimpos, 0);
    // The download text stays as the last one shown: the empty string that follows a finished
    // download is not sent.
    QCOMPARE(t.painel.lftp.last(), u"Baixando arquivo do FTP"_s);
    // Nothing arrived, so nothing is kept.
    QVERIFY(QDir(PastaRecebidos(t.ambiente().configuracao())).isEmpty());
}

// A wrong password makes the import throw Erro, so callers need a handler besides checking the
// result text. The tablet file holds a person ready to import, which gives the zero count in
// pessoas its meaning.
void TstImportacao::falhaDeConexaoChegaAoChamador()
{
    ImportacaoTeste t(*m_servidor);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, Maria}, {u"DtNascimentoT"_s, u"1980/05/17"_s}});
    }
    t.painel.conta.senha = u"senha errada"_s;

    QVERIFY_THROWS_EXCEPTION(Erro, t.importa());

    QCOMPARE(t.conta(u"pessoas"_s), 0);
    QCOMPARE(t.painel.logsLimpos, 0);
    // The run ended before any received file was opened as a database.
    QVERIFY(!t.dm().FDConnection1.connected());
}

void TstImportacao::outraOperacaoEmAndamento()
{
    ImportacaoTeste t(*m_servidor);
    // Baseline for the refusal check, taken after the fixture is built so that commands from its
    // setup or from earlier tests do not count.
    const qsizetype comandos = m_servidor->comandos().size();
    {
        // The marker lasts as long as this object. Once the block ends the same import must
        // succeed, which also shows that the refused attempt left no marker of its own.
        const OperacaoEmAndamento exportacao(u"exportação"_s);
        QVERIFY_THROWS_EXCEPTION(Erro, t.importa());
    }
    // Refused before it connected to anything.
    QCOMPARE(m_servidor->comandos().size(), comandos);
    QCOMPARE(t.importa(), u"ok"_s);
}

void TstImportacao::guardaCadaArquivoRecebido()
{
    ImportacaoTeste t(*m_servidor);
    // Not a database, so the import cannot answer ok, yet the bytes must still be kept: a copy is
    // made of what arrives, before it is known to be usable.
    const QByteArray primeiro = "nada que se possa importar";
    QVERIFY(t.importa(primeiro) != u"ok");
    QFile tablet(t.arquivoTablet());
    QVERIFY(tablet.open(QIODevice::ReadOnly));
    // Read into memory and sent from there, so the kept copy can be compared with exactly the
    // bytes that were served.
    const QByteArray segundo = tablet.readAll();
    QCOMPARE(t.importa(segundo), u"ok"_s);

    // One copy per file received, as it came from the server (before the upgrade touched it),
    // named by the agent file and the moment.
    const QDir pasta(PastaRecebidos(t.ambiente().configuracao()));
    QCOMPARE(pasta.path(), QDir(t.ambiente().pasta()).filePath(u"Recebidos"_s));
    const QStringList copias = pasta.entryList(QDir::Files, QDir::Name);
    QCOMPARE(copias.size(), 2);
    // Compared by content and not by position, so the check does not rest on how the two names
    // sort.
    QList<QByteArray> conteudos;
    for (const QString &copia : copias) {
        QVERIFY2(copia.startsWith(u"12345678_700000000000001_"_s) && copia.endsWith(u".db"_s),
                 qPrintable(copia));
        QFile f(pasta.filePath(copia));
        QVERIFY(f.open(QIODevice::ReadOnly));
        conteudos << f.readAll();
    }
    QVERIFY(conteudos.contains(primeiro));
    QVERIFY(conteudos.contains(segundo));

    // Two in the same second do not overwrite each other.
    const QDateTime momento(QDate(2024, 3, 5), QTime(14, 30, 12));
    const QString a = ArquivaRecebido(t.ambiente().configuracao(), t.arquivoTablet(),
                                      ImportacaoTeste::NomeArquivo(), momento);
    const QString b = ArquivaRecebido(t.ambiente().configuracao(), t.arquivoTablet(),
                                      ImportacaoTeste::NomeArquivo(), momento);
    QCOMPARE(QFileInfo(a).fileName(), u"12345678_700000000000001_20240305_143012.db"_s);
    QCOMPARE(QFileInfo(b).fileName(), u"12345678_700000000000001_20240305_143012_2.db"_s);
}

// The same file received again is kept once: the second run refers to the first one's copy. A
// changed file gets a copy of its own.
void TstImportacao::arquivoIgualGuardadoUmaVez()
{
    ImportacaoTeste t(*m_servidor);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
    }
    QCOMPARE(t.importa(), u"ok"_s);
    // The tablet file has not changed since the first run, so the same bytes arrive again. The run
    // must succeed as before and add no second copy.
    QCOMPARE(t.importa(), u"ok"_s);
    const QDir pasta(PastaRecebidos(t.ambiente().configuracao()));
    const QStringList umaCopia = pasta.entryList({u"*.db"_s}, QDir::Files);
    QCOMPARE(umaCopia.size(), 1);

    // Equal in size, different in bytes: a copy of its own.
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        // One letter is swapped for another, so the text keeps its length. Deciding by file size
        // alone would take this for the file already kept.
        tablet.executa(u"update pessoas set nome = 'ANE' where nome = 'ANA'"_s);
    }
    QCOMPARE(t.importa(), u"ok"_s);
    const QStringList duasCopias = pasta.entryList({u"*.db"_s}, QDir::Files);
    QCOMPARE(duasCopias.size(), 2);

    Historico historico(t.ambiente().configuracao());
    historico.abre(Historico::Modo::Leitura);
    // execucoes() gives the newest run first; prepending turns that round, so copias.at(0) is the
    // first import and copias.at(2) the one with the changed name.
    QStringList copias;
    for (const Execucao &e : historico.execucoes(ImportacaoTeste::Cns()))
        copias.prepend(e.copia);
    QCOMPARE(copias.size(), 3);
    QCOMPARE(copias.at(0), umaCopia.first());
    QCOMPARE(copias.at(1), umaCopia.first());
    // The history must point at a file that is really in the folder, and not just at a different
    // name.
    QVERIFY(copias.at(2) != copias.at(0) && duasCopias.contains(copias.at(2)));
}

// Ages are counted back from 05/03/2024. With 90 days the limit falls on 06/12/2023, so the copy
// of 07/12/2023 just stays; with 30 days it falls on 04/02/2024 and that copy goes. The two copies
// of 01/01/2023 are past both limits and survive only in the last row.
void TstImportacao::copiasAntigasApagadas_data()
{
    QTest::addColumn<QString>("dias");
    // What is left in Recebidos after an import on 05/03/2024 (its own copy aside).
    QTest::addColumn<QStringList>("restam");

    const QString a = u"12345678_700000000000001_"_s, b = u"12345678_700000000000002_"_s;
    // Three entries stay for reasons other than age: the only copy of the second agent, and two
    // .db names besides notas.txt that lack the full date and time of a copy, such as 2023_velho.
    const QStringList recentes{a + u"20240301_080000.db"_s,      a + u"20231207_080000.db"_s,
                               b + u"20200101_080000.db"_s,      u"notas.txt"_s,
                               u"12345678_700000000000001.db"_s, a + u"2023_velho.db"_s};
    // An empty text leaves the setting unwritten, so this row tests the default and not a
    // configured 90.
    QTest::newRow("padrão: 90 dias") << QString() << recentes;
    QTest::newRow("30 dias") << u"30"_s
                             << QStringList{a + u"20240301_080000.db"_s,
                                            b + u"20200101_080000.db"_s, u"notas.txt"_s,
                                            u"12345678_700000000000001.db"_s,
                                            a + u"2023_velho.db"_s};
    QStringList todas = recentes;
    todas << a + u"20230101_080000.db"_s << a + u"20230101_080000_2.db"_s;
    // Zero switches the pruning off; it does not mean that copies expire at once.
    QTest::newRow("0: guarda tudo") << u"0"_s << todas;
}

// Copies older than [Recebidos] Dias go after each copy kept, but never the newest one of an
// agent (B's, however old) and never a file not named as a copy.
void TstImportacao::copiasAntigasApagadas()
{
    QFETCH(QString, dias);
    QFETCH(QStringList, restam);

    ImportacaoTeste t(*m_servidor);
    if (!dias.isEmpty())
        t.ambiente().gravaImplantacao(u"Recebidos"_s, u"Dias"_s, dias);
    const QDir pasta(PastaRecebidos(t.ambiente().configuracao()));
    QVERIFY(pasta.mkpath(u"."_s));
    QStringList plantadas{u"12345678_700000000000001_20230101_080000.db"_s,
                          u"12345678_700000000000001_20230101_080000_2.db"_s};
    plantadas << u"12345678_700000000000001_20240301_080000.db"_s
              << u"12345678_700000000000001_20231207_080000.db"_s
              << u"12345678_700000000000002_20200101_080000.db"_s << u"notas.txt"_s
              << u"12345678_700000000000001.db"_s << u"12345678_700000000000001_2023_velho.db"_s;
    // A copy goes with the file sent that is kept beside it.
    const QStringList enviados{u"12345678_700000000000001_20230101_080000.db.enviado"_s,
                               u"12345678_700000000000001_20240301_080000.db.enviado"_s};
    plantadas << enviados;
    // The files are empty and were created just now, yet the old ones must go. Age therefore comes
    // from the moment in the name, not from the file's own time.
    for (const QString &nome : std::as_const(plantadas)) {
        QFile f(pasta.filePath(nome));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    // The same moment goes to both calls, so the limits in the data rows hold whatever day the
    // test runs.
    const QDateTime agora(QDate(2024, 3, 5), QTime(14, 30, 12));
    const QString nova = ArquivaRecebido(t.ambiente().configuracao(), t.arquivoTablet(),
                                         ImportacaoTeste::NomeArquivo(), agora);
    PainelGravado painel;
    LimpaRecebidos(t.ambiente().configuracao(), painel, agora);

    QStringList esperadas = restam;
    esperadas << QFileInfo(nova).fileName();
    for (const QString &enviado : enviados) {
        // ".enviado" has 8 characters, so chopped(8) gives the name of the copy it belongs to. The
        // one beside the copy of 01/01/2023 is expected only in the row that keeps everything; the
        // one of 01/03/2024 is expected in all three.
        if (restam.contains(enviado.chopped(8)))
            esperadas << enviado;
    }
    // entryList returns the names sorted, while the expected ones were put together in groups.
    esperadas.sort();
    QCOMPARE(pasta.entryList(QDir::Files, QDir::Name), esperadas);
    // Pruning that goes well says nothing to the operator.
    QVERIFY(painel.log.isEmpty());
}

// Through a real import: the run keeps its copy and prunes an old one.
void TstImportacao::importacaoApagaCopiasAntigas()
{
    ImportacaoTeste t(*m_servidor);
    const QDir pasta(PastaRecebidos(t.ambiente().configuracao()));
    QVERIFY(pasta.mkpath(u"."_s));
    // Old enough for the 90-day default on the real clock, which matters because no moment is
    // passed to importa().
    const QString velha = u"12345678_700000000000001_20200101_080000.db"_s;
    {
        QFile f(pasta.filePath(velha));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    const QStringList copias = pasta.entryList(QDir::Files);
    // This also fixes the order of the steps. Until the run keeps its own copy, the old one is the
    // newest of its agent and may not be deleted; pruning first would leave two files here.
    QCOMPARE(copias.size(), 1);
    QVERIFY(copias.first() != velha);
}

// Three people, one household and two visits give each step a different count, so the gauge and
// counter values below show which step they come from.
void TstImportacao::progressoPorRegistro()
{
    ImportacaoTeste t(*m_servidor);
    PainelGravado painel;
    // Each time the run lets the window answer, noted among the log lines.
    painel.aoProcessarEventos = [&painel] { painel.log << u"(eventos)"_s; };
    // The FTP account is read from the panel, so a panel made by the test needs the fixture's
    // login to connect.
    painel.conta = t.painel.conta;
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int a = tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        tablet.pessoa({{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1990/01/02"_s}});
        tablet.pessoa({{u"nome"_s, u"CAU"_s}, {u"DtNascimentoT"_s, u"1990/01/03"_s}});
        tablet.domicilio(a, {});
        // The last argument lists the visit's reason codes; the 3 returns in the log as "motivo =
        // 3". The next visit has none and logs no such line.
        tablet.visita(a, {}, {3});
        tablet.visita(a, {{u"Data"_s, u"2024/01/10"_s}});
    }

    QCOMPARE(t.importa(painel), u"ok"_s);

    const QString n1 = mesAtual() + u"00001"_s;
    const QString n2 = mesAtual() + u"00002"_s;
    // The window gets to answer right before each of the two visits, and not between people. The
    // second visit is dated January 2024 and still takes its number from the current month.
    QCOMPARE(
        painel.log,
        (QStringList{u"insere pessoa ANA"_s, u"insere pessoa BIA"_s, u"insere pessoa CAU"_s,
                     u"inserindo domicilios ANA"_s, u"(eventos)"_s, u"insere faa "_s + n1,
                     u"insere faamotvisitas motivo = 3"_s, u"(eventos)"_s, u"insere faa "_s + n2}));
    QCOMPARE(painel.gauge1Maximos.mid(painel.gauge1Maximos.size() - 3), (QList<qint64>{3, 1, 2}));
    // Six positions, one per record: 1, 2, 3 for the people, 1 for the household, 1, 2 for the
    // visits. The count starts again at 1 in each step.
    QCOMPARE(painel.gauge1Posicoes.mid(painel.gauge1Posicoes.size() - 6),
             (QList<qint64>{1, 2, 3, 1, 1, 2}));
    // The same six counters as text, preceded by the empty string that clears the download
    // message: seven entries.
    QCOMPARE(painel.lftp.mid(painel.lftp.size() - 7),
             (QStringList{QString(), u"1"_s, u"2"_s, u"3"_s, u"1"_s, u"1"_s, u"2"_s}));
}

// A user name with no registered professional is a matter for a warning, not a reason to set the
// record aside: the run answers a plain ok and writes all three records.
void TstImportacao::profissionalSemCadastroAvisaPorRegistro()
{
    ImportacaoTeste t(*m_servidor);
    const QString desconhecido = u"acs.joana"_s;
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int a = tablet.pessoa({{u"nome"_s, u"ANA"_s},
                                     {u"DtNascimentoT"_s, u"1990/01/01"_s},
                                     {u"usuario"_s, desconhecido}});
        tablet.domicilio(a, {{u"usuario"_s, desconhecido}});
        tablet.visita(a, {{u"Usuario"_s, desconhecido}});
    }

    QCOMPARE(t.importa(), u"ok"_s);

    // Once for the person and once for the visit; the household step does not warn.
    const QString aviso = u"Por favor, altere o cadastro do profissional (acs.joana), "
                          u"adicionando o codigo de procedimento utilizador por ele!"_s;
    QCOMPARE(t.painel.mensagens.size(), 2);
    for (const PainelGravado::Mensagem &m : std::as_const(t.painel.mensagens)) {
        QCOMPARE(m.texto, aviso);
        QCOMPARE(m.titulo, QString());
    }
    // Written all the same, with no professional and no procedure.
    QCOMPARE(t.valorHost(u"select profissionalresponsavel from pessoas"_s), QString());
    // Columns are joined by "|" and a null reads as empty. "Sim|" is thus a person still marked
    // for transmission, with no professional beside the mark.
    QCOMPARE(
        t.linhasHost(u"select transmitiresus, profissionalresponsavel from pessoastransmissao"_s),
        QStringList{u"Sim|"_s});
    QCOMPARE(
        t.linhasHost(u"select transmitiresus, profissionalresponsavel from familiastransmissao"_s),
        QStringList{u"Sim|"_s});
    // Here the empty column is the procedure; the professional's code is filled in.
    QCOMPARE(t.linhasHost(u"select codprocedunif, codprofissional from faaproced"_s),
             QStringList{u"|1"_s});
    // The audit line keeps the name as the tablet sent it, so the record can still be traced to
    // its user.
    QCOMPARE(t.valorHost(u"select usuario from logs where tabela = 'Pessoas'"_s), desconhecido);
}

// A household that fails is rolled back alone, even when it is the first of its step: the ones
// after it and the visit must still be written.
void TstImportacao::domicilioSeparadoNaoSegueOsOutros()
{
    ImportacaoTeste t(*m_servidor);
    // Already on the host with the same name and birth date as the tablet's DITO, whose DataLanc
    // is null. The import must find this row for his household without inserting him again, so
    // pessoas ends with three rows.
    t.executa(
        u"insert into pessoas (codigo, nome, dtnascimento) values (50, 'DITO', '1950-01-01')"_s);
    int b = 0;
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int a = tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        b = tablet.pessoa({{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1990/01/02"_s}});
        const int dito = tablet.pessoa({{u"nome"_s, u"DITO"_s},
                                        {u"DtNascimentoT"_s, u"1950/01/01"_s},
                                        {u"DataLanc"_s, QVariant()}});
        // A day that does not exist: this household cannot be written, and comes first.
        tablet.domicilio(b, {{u"DataLanc"_s, u"2024/02/30"_s}});
        tablet.domicilio(a, {{u"Nomelogradouro"_s, u"das Flores"_s},
                             {u"Tipologradouro"_s, u"Rua"_s},
                             {u"bairro"_s, u"Centro Novo"_s}});
        // No street type is given, so the address copied to the person is an empty type, a blank
        // and the name: " BEIRA RIO", with its leading blank. ANA's has both parts and becomes
        // "RUA DAS FLORES".
        tablet.domicilio(dito, {{u"Nomelogradouro"_s, u"Beira Rio"_s}});
        tablet.visita(a, {});
    }

    QCOMPARE(t.importa(), u"ok, 1 registro separado (veja a lista de problemas)"_s);

    // The household is reported under the code of its person on the tablet, with the person's
    // name, the column and the offending value, so the operator can find it there.
    QCOMPARE(t.painel.problemas,
             QStringList{u"Registro separado (ACS %1): domicílio de código %2 no tablet, BIA: "
                         u"Data inválida na coluna DataLanc do tablet: \"2024/02/30\"."_s.arg(
                             ImportacaoTeste::Cns(), QString::number(b))});
    // BIA's household alone is undone, with its address copy; the others and the visit are in.
    QCOMPARE(t.linhasHost(u"select nome, endereco from pessoas order by codigo"_s),
             (QStringList{u"DITO| BEIRA RIO"_s, u"ANA|RUA DAS FLORES"_s, u"BIA|"_s}));
    QCOMPARE(t.conta(u"familias"_s), 2);
    QCOMPARE(t.conta(u"familiastransmissao"_s), 2);
    // conta() also takes a where clause after the table name; the tests use this to count the
    // audit lines of one table.
    QCOMPARE(t.conta(u"logs where tabela = 'Domicilios'"_s), 2);
    QCOMPARE(t.conta(u"bairros"_s), 1);
    QCOMPARE(t.conta(u"faa"_s), 1);
}

// The middle one of three visits fails, so the test sees both sides: the visit written before it
// must survive the rollback, and the one after it must still be imported.
void TstImportacao::visitaSeparadaNaoSegueAsOutras()
{
    ImportacaoTeste t(*m_servidor);
    int primeira = 0, segunda = 0, terceira = 0;
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int a = tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        primeira = tablet.visita(a, {{u"Data"_s, u"2024/01/10"_s}, {u"Peso"_s, 60.5}}, {1});
        // A weight that is no number. The reason code 2 is there to show that rows tied to the
        // visit vanish with it.
        segunda = tablet.visita(a, {{u"Data"_s, u"2024/01/11"_s}, {u"Peso"_s, u"sessenta"_s}}, {2});
        terceira = tablet.visita(a, {{u"Data"_s, u"2024/01/12"_s}});
    }

    QCOMPARE(t.importa(), u"ok, 1 registro separado (veja a lista de problemas)"_s);

    QCOMPARE(t.painel.problemas.size(), 1);
    QVERIFY2(t.painel.problemas[0].startsWith(
                 u"Registro separado (ACS %1): visita de lançamento %2 no tablet, ANA: "_s.arg(
                     ImportacaoTeste::Cns(), QString::number(segunda))) &&
                 t.painel.problemas[0].contains(u"Peso"_s) &&
                 t.painel.problemas[0].contains(u"sessenta"_s),
             qPrintable(t.painel.problemas[0]));
    // The failing visit's number goes to the next one; none of its rows stays.
    const QString n1 = mesAtual() + u"00001"_s, n2 = mesAtual() + u"00002"_s;
    QCOMPARE(t.linhasHost(u"select numfaa, data from faa order by numfaa"_s),
             (QStringList{n1 + u"|10/01/2024"_s, n2 + u"|12/01/2024"_s}));
    for (const QString &tabela : {u"faaproced"_s, u"triagens"_s, u"logs where tabela = 'faa'"_s})
        QCOMPARE(t.conta(tabela), 2);
    // list() joins the values of the rows found: only the first visit's reason is left, and code 2
    // went with the visit set aside.
    QCOMPARE(t.valorHost(u"select list(codmotivo) from faamotvisitas"_s), u"1"_s);
    // Only the visits the host keeps are numbered in the received file.
    ArquivoSqlite recebido(t.arquivoRecebido());
    // coalesce() tells a null from an empty text. The visit set aside must come out empty, not
    // "nulo" and not holding the number that passed to the next visit.
    QCOMPARE(recebido.valores(u"select coalesce(NumFaa, 'nulo') from faa order by Lancamento"_s),
             (QStringList{n1, QString(), n2}));
    // The reasons follow their visit: the first carries n1, the second still has nothing after the
    // colon.
    QCOMPARE(recebido.valores(u"select LancFaa || ':' || NumFaa from FaaMotVisitas order by 1"_s),
             (QStringList{QString::number(primeira) + u':' + n1, QString::number(segunda) + u':'}));
    Q_UNUSED(terceira);
}

// Each row spoils the tablet file in one way and states what must survive. Bad values cost the
// record that holds them and those that depend on it; a missing table or column costs its step and
// the ones after it.
void TstImportacao::arquivoHostil_data()
{
    QTest::addColumn<std::function<void(ImportacaoTeste &)>>("prepara");
    // In the result or the problems list.
    QTest::addColumn<QStringList>("noResultado");
    // People, households and visits the host holds afterwards.
    QTest::addColumn<QList<int>>("restam");

    // Starts from one person, one household and one visit that would import as 1, 1, 1, then lets
    // extra do the damage, given the person's code. The lambdas capture by copy because they run
    // in arquivoHostil, after this function has returned.
    const auto comTrabalho = [](std::function<void(TrabalhoTablet &, int)> extra) {
        return std::function<void(ImportacaoTeste &)>([extra](ImportacaoTeste &t) {
            TrabalhoTablet tablet(t.arquivoTablet());
            const int a = tablet.pessoa(
                {{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}, {u"Area"_s, 3}});
            tablet.domicilio(a, {{u"bairro"_s, u"Centro"_s}});
            // A decimal comma is accepted: rows that leave this visit alone expect it on the host.
            tablet.visita(a, {{u"Peso"_s, u"61,5"_s}});
            extra(tablet, a);
        });
    };
    // An empty function tells arquivoHostil to send plain bytes instead of a prepared tablet file.
    const auto semNada = std::function<void(ImportacaoTeste &)>();

    QTest::newRow("não é SQLite") << semNada
                                  << QStringList{u"não é um banco de dados do tablet"_s,
                                                 ImportacaoTeste::NomeArquivo()}
                                  << QList<int>{0, 0, 0};
    // The absence of this column is tolerated, unlike that of email below, which prevents the
    // people from being written.
    QTest::newRow("sem a coluna DtObito") << comTrabalho([](TrabalhoTablet &t, int) {
        t.executa(u"alter table pessoas drop column DtObito"_s);
    }) << QStringList{u"ok"_s} << QList<int>{1, 1, 1};
    // The people step is finished by the time the missing table is reached, so its person stays,
    // while the visits are never written: 1, 0, 0.
    QTest::newRow("sem a tabela Domicilios")
        << comTrabalho([](TrabalhoTablet &t, int) { t.executa(u"drop table Domicilios"_s); })
        << QStringList{u"Domicilios"_s} << QList<int>{1, 0, 0};
    // Needed while writing people, the first step, so nothing at all is left: 0, 0, 0. A column
    // missing from faa only stops the last step and gives 1, 1, 0.
    QTest::newRow("sem a tabela pessoasCondSaude")
        << comTrabalho([](TrabalhoTablet &t, int) { t.executa(u"drop table pessoasCondSaude"_s); })
        << QStringList{u"pessoasCondSaude"_s} << QList<int>{0, 0, 0};
    QTest::newRow("sem a coluna email") << comTrabalho([](TrabalhoTablet &t, int) {
        t.executa(u"alter table pessoas drop column email"_s);
    }) << QStringList{u"ANA"_s, u"email"_s}
                                        << QList<int>{0, 0, 0};
    QTest::newRow("sem a coluna Altura") << comTrabalho([](TrabalhoTablet &t, int) {
        t.executa(u"alter table faa drop column Altura"_s);
    }) << QStringList{u"Altura"_s} << QList<int>{1, 1, 0};
    // The damage is in a second person, so the base records must all arrive and only BIA is set
    // aside. The problem has to name the column and repeat the value found.
    QTest::newRow("nascimento malformado") << comTrabalho([](TrabalhoTablet &t, int) {
        t.pessoa({{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1990-13-45"_s}});
    }) << QStringList{u"1 registro separado"_s, u"BIA"_s, u"DtNascimentoT"_s, u"1990-13-45"_s}
                                           << QList<int>{1, 1, 1};
    QTest::newRow("nascimento em branco") << comTrabalho([](TrabalhoTablet &t, int) {
        t.pessoa({{u"nome"_s, u"BIA"_s}, {u"cartaosus"_s, u"898000000000001"_s}});
    }) << QStringList{u"1 registro separado"_s, u"BIA"_s, u"DtNascimentoT"_s}
                                          << QList<int>{1, 1, 1};
    QTest::newRow("área com letras") << comTrabalho([](TrabalhoTablet &t, int) {
        t.pessoa(
            {{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1990/01/02"_s}, {u"Area"_s, u"3A"_s}});
    }) << QStringList{u"1 registro separado"_s, u"BIA"_s, u"Area"_s, u"3A"_s}
                                     << QList<int>{1, 1, 1};
    QTest::newRow("micro-área com letras") << comTrabalho([](TrabalhoTablet &t, int) {
        t.pessoa({{u"nome"_s, u"BIA"_s},
                  {u"DtNascimentoT"_s, u"1990/01/02"_s},
                  {u"MicroArea"_s, u"3A"_s}});
    }) << QStringList{u"1 registro separado"_s, u"BIA"_s, u"MicroArea"_s, u"3A"_s}
                                           << QList<int>{1, 1, 1};
    QTest::newRow("nome que não é UTF-8") << comTrabalho([](TrabalhoTablet &t, int) {
        const int b = t.pessoa({{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1990/01/02"_s}});
        // Written with SQL because the cast stores raw bytes as text; a QString passed to pessoa()
        // could not carry an invalid sequence.
        t.executa(u"update pessoas set nome = cast(x'41c328' as text) where codigo = %1"_s.arg(b));
    }) << QStringList{u"1 registro separado"_s, u"UTF-8 válido na coluna nome"_s}
                                          << QList<int>{1, 1, 1};
    // The host drops them, as it always stored such texts.
    QTest::newRow("brancos além do campo") << comTrabalho([](TrabalhoTablet &t, int) {
        // 45 digits and 10 blanks make 55 characters. Only blanks are lost, so the person is kept
        // and the count is 2; a bairro that would lose letters is refused in the next row.
        t.pessoa({{u"nome"_s, u"BIA"_s},
                  {u"DtNascimentoT"_s, u"1990/01/02"_s},
                  {u"fone"_s, QString(45, u'9') + QString(10, u' ')}});
    }) << QStringList{u"ok"_s} << QList<int>{2, 1, 1};
    // Setting a household aside does not hold back the visit, which depends on the person alone:
    // 1, 0, 1.
    QTest::newRow("bairro que o Quelo não guarda")
        << comTrabalho([](TrabalhoTablet &t, int a) {
               t.executa(u"update Domicilios set bairro = '%1' where Codigo = %2"_s
                             .arg(QString(151, u'B'))
                             .arg(a));
           })
        << QStringList{u"1 registro separado"_s, u"domicílio de código"_s,
                       u"maior do que o campo do Quelo guarda"_s}
        << QList<int>{1, 0, 1};
    // The opposite case: with the person set aside, the household and the visit cannot be written
    // either, and each is reported with that reason. One plus two dependents makes the 3 records.
    QTest::newRow("óbito malformado")
        << comTrabalho([](TrabalhoTablet &t, int a) {
               t.alteraPessoa(a, {{u"DtObito"_s, u"ontem"_s}});
           })
        << QStringList{u"3 registros separados"_s, u"DtObito"_s, u"ontem"_s,
                       u"a pessoa responsável foi separada"_s, u"a pessoa foi separada"_s}
        << QList<int>{0, 0, 0};
    QTest::newRow("data de lançamento do domicílio malformada")
        << comTrabalho([](TrabalhoTablet &t, int a) {
               // The person already has a household from comTrabalho. One record set aside and
               // none on the host means this call changes that household and does not add a
               // second.
               t.domicilio(a, {{u"DataLanc"_s, u"2024/02/30"_s}});
           })
        << QStringList{u"1 registro separado"_s, u"DataLanc"_s, u"2024/02/30"_s}
        << QList<int>{1, 0, 1};
    QTest::newRow("visita sem data")
        << comTrabalho([](TrabalhoTablet &t, int) { t.executa(u"update faa set Data = ''"_s); })
        << QStringList{u"1 registro separado"_s, u"data"_s} << QList<int>{1, 1, 0};
    QTest::newRow("hora malformada") << comTrabalho([](TrabalhoTablet &t, int) {
        t.executa(u"update faa set Hora = '25:99'"_s);
    }) << QStringList{u"1 registro separado"_s, u"Hora"_s, u"25:99"_s}
                                     << QList<int>{1, 1, 0};
    QTest::newRow("unidade com letras") << comTrabalho([](TrabalhoTablet &t, int) {
        t.executa(u"update faa set CodUnidade = 'um'"_s);
    }) << QStringList{u"1 registro separado"_s, u"CodUnidade"_s, u"um"_s}
                                        << QList<int>{1, 1, 0};
    // A valid number but not a whole one; it must be refused, not rounded to a code that may
    // belong to someone else.
    QTest::newRow("profissional da visita fracionário") << comTrabalho([](TrabalhoTablet &t, int) {
        t.executa(u"update faa set CodProfissional = 7.5"_s);
    }) << QStringList{u"1 registro separado"_s, u"CodProfissional"_s, u"7.5"_s}
                                                        << QList<int>{1, 1, 0};
    // The bad reason belongs to a second visit, which is set aside as a whole. The base visit
    // stays, so the count of visits is still 1.
    QTest::newRow("motivo com letras") << comTrabalho([](TrabalhoTablet &t, int a) {
        const int segunda = t.visita(a, {{u"Data"_s, u"2024/01/05"_s}});
        t.executa(u"insert into FaaMotVisitas (LancFaa, CodUnidade, NumFaa, CodMotivo) "
                  u"values (%1, '1', '', 'x9')"_s.arg(segunda));
    }) << QStringList{u"1 registro separado"_s, u"CodMotivo"_s, u"x9"_s}
                                       << QList<int>{1, 1, 1};
}

// Runs one row: the listed fragments must appear in what the operator is told, and the host must
// hold exactly the expected records with their companion rows.
void TstImportacao::arquivoHostil()
{
    QFETCH(std::function<void(ImportacaoTeste &)>, prepara);
    QFETCH(QStringList, noResultado);
    QFETCH(QList<int>, restam);

    ImportacaoTeste t(*m_servidor);
    QString resultado;
    if (prepara) {
        prepara(t);
        resultado = t.importa();
    } else {
        resultado = t.importa(QByteArray(5000, 'x'));
    }

    // Record problems go to the panel's list and run failures to the result text, so both are
    // joined and a row need not say where its fragments appear.
    const QString dito = resultado + u'\n' + t.painel.problemas.join(u'\n');
    for (const QString &trecho : std::as_const(noResultado))
        QVERIFY2(dito.contains(trecho), qPrintable(dito));
    QCOMPARE((QList<int>{t.conta(u"pessoas"_s), t.conta(u"familias"_s), t.conta(u"faa"_s)}),
             restam);
    // Whatever stays, stays whole: every person, household and visit with its mark, audit
    // line and (for visits) its other rows.
    QCOMPARE(t.conta(u"pessoastransmissao"_s), restam[0]);
    // Equal counts in the companion tables catch a rollback that removed a record but left its
    // audit line or mark, and the reverse.
    QCOMPARE(t.conta(u"logs where tabela = 'Pessoas'"_s), restam[0]);
    QCOMPARE(t.conta(u"familiastransmissao"_s), restam[1]);
    QCOMPARE(t.conta(u"logs where tabela = 'Domicilios'"_s), restam[1]);
    QCOMPARE(t.conta(u"faaproced"_s), restam[2]);
    QCOMPARE(t.conta(u"triagens"_s), restam[2]);
    QCOMPARE(t.conta(u"logs where tabela = 'faa'"_s), restam[2]);
}

// Runs on a QCoreApplication, so no display is needed; the panel is a recorder, not a window.
QTEST_GUILESS_MAIN(TstImportacao)
#include "tst_importacao.moc"
