#include "fixtures/Arquivos.h"
#include "fixtures/CenarioLote.h"
#include "transfer/ContaConexao.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString Programa = QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile");
const QString CnsAna = u"700000000000011"_s;
const QString CnsBia = u"700000000000022"_s;
constexpr int Colunas = 60;

struct Execucao
{
    int status = -1;
    QString saida;
    QString erros;
};

// The program at a terminal of its own, `Colunas` wide (fixtures/terminal.py): what the
// terminal was sent, stdout and stderr together.
Execucao noTerminal(const QStringList &argumentos)
{
    QProcess p;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(u"TERMINAL_COLUNAS"_s, QString::number(Colunas));
    p.setProcessEnvironment(ambiente);
    p.start(u"python3"_s,
            QStringList{QStringLiteral(QUELO_TESTS_DIR "/fixtures/terminal.py"), Programa} +
                argumentos);
    p.closeWriteChannel();
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        qFatal("the terminal did not run: %s", p.readAllStandardError().constData());
    Execucao e;
    for (const QByteArray &linha : p.readAllStandardOutput().split('\n')) {
        if (linha.startsWith("STATUS "))
            e.status = linha.mid(7).toInt();
        else if (linha.startsWith("TELA "))
            e.saida = QString::fromUtf8(QByteArray::fromHex(linha.mid(5)));
    }
    return e;
}

// As cron runs it: standard output and error into pipes.
Execucao semTerminal(const QStringList &argumentos)
{
    QProcess p;
    p.start(Programa, argumentos);
    p.closeWriteChannel();
    if (!p.waitForFinished(180000))
        qFatal("the program did not finish");
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// What a terminal shows once `bytes` were written to it: a carriage return goes back to the
// line's start and what follows overwrites it (a pty turns "\n" into "\r\n").
QStringList tela(const QString &bytes)
{
    QStringList linhas;
    QString linha;
    qsizetype coluna = 0;
    for (const QChar c : bytes) {
        if (c == u'\n') {
            linhas << linha.trimmed();
            linha.clear();
            coluna = 0;
        } else if (c == u'\r') {
            coluna = 0;
        } else {
            if (coluna < linha.size())
                linha[coluna] = c;
            else
                linha += c;
            ++coluna;
        }
    }
    if (!linha.trimmed().isEmpty())
        linhas << linha.trimmed();
    return linhas;
}

// A log's name as a run `dias` days ago, at noon, left it.
QString nomeLog(int dias, const QString &comando)
{
    return QDate::currentDate().addDays(-dias).toString(u"yyyy-MM-dd"_s) + u"_120000_"_s + comando +
           u".log"_s;
}

// The logs a run left in the folder's Registros.
QStringList logs(const QString &pasta)
{
    return QDir(pasta + u"/Registros"_s).entryList({u"*.log"_s}, QDir::Files, QDir::Name);
}

// Ana's tablet sends a new person, Bia's one more the host cannot take; Bruno has no card.
struct Lote
{
    Lote()
    {
        c.agente(1, u"Ana"_s, CnsAna);
        c.agente(2, u"Bia"_s, CnsBia);
        c.agente(3, u"Bruno"_s, QString());
        c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
        c.arquivoTablet(2, CnsBia, u"NOVA DA BIA"_s, u"RUIM DA BIA"_s);
        const ContaFtp conta = c.servidor().conta();
        GravaContaFtp(c.ambiente().configuracao(), conta.usuario, conta.senha, conta.host);
        // The commands export with the options saved in the host: a card option lets people
        // through.
        c.executa(u"insert into ParametrosMobile (Lancamento, CartaoSusTodos) values (1, 'Sim')"_s);
    }
    QStringList argumentos(const QStringList &resto = {u"sincronizar"_s})
    {
        return QStringList{u"--config"_s, c.ambiente().pasta()} + resto;
    }
    CenarioLote c;
};

} // namespace

// The command line as an operator reads it at a terminal, as cron keeps it, and the log each
// run leaves. The program runs in processes of its own, on a host database on the Firebird
// server (an embedded one is held by this process).
class TstConsole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void noTerminalUmaLinhaDeProgresso();
    void detalhesNoTerminal();
    void semTerminalAsLinhasEOLog();
    void logsDaPasta_data();
    void logsDaPasta();
};

void TstConsole::initTestCase()
{
    const ServidorFirebird servidor = ServidorFirebird::doAmbiente();
    if (!servidor.disponivel())
        QSKIP("no Firebird server configured (QUELO_FB_SERVIDOR)");
    BancoHostTeste::criaNoServidor(servidor);
}

void TstConsole::noTerminalUmaLinhaDeProgresso()
{
    Lote l;
    const Execucao e = noTerminal(l.argumentos());
    QCOMPARE(e.status, 1);

    // Each redraw of the progress line stays within the terminal's width, and some name the
    // agent, the step and the records.
    QStringList desenhos;
    for (QString linha : e.saida.split(u'\n')) {
        // What ends with the line end (the pty's "\r\n") is a printed line; before it, redraws.
        if (linha.endsWith(u'\r'))
            linha.chop(1);
        QStringList partes = linha.split(u'\r');
        partes.removeLast();
        desenhos << partes;
    }
    for (const QString &d : std::as_const(desenhos))
        QVERIFY2(d.size() < Colunas, qPrintable(d));
    QVERIFY2(!desenhos.filter(QRegularExpression(u"^ACS 1 de 3 \\| Recebendo de: Ana"_s)).isEmpty(),
             qPrintable(desenhos.join(u'\n')));
    QVERIFY2(
        !desenhos.filter(QRegularExpression(u"Enviando para: .* de .* \\(\\d+%\\)"_s)).isEmpty(),
        qPrintable(desenhos.join(u'\n')));

    // What stays on the screen: the problems list, each line clean, and the summary; none of
    // the run's log lines.
    const QStringList t = tela(e.saida);
    const QString mostrado = t.join(u'\n');
    QVERIFY2(t.contains(u"BAIXANDO ARQUIVOS"_s), qPrintable(mostrado));
    QVERIFY2(t.contains(u"ENVIANDO ARQUIVOS"_s), qPrintable(mostrado));
    QVERIFY2(t.contains(u"Bruno"_s), qPrintable(mostrado));
    QVERIFY2(t.filter(u"Recebendo de:"_s).isEmpty(), qPrintable(mostrado));
    QVERIFY2(t.filter(u"Tempo por ACS"_s).isEmpty(), qPrintable(mostrado));
    const qsizetype resumo = t.indexOf(u"Resumo: 2 ACS, 2 recebidos, 2 enviados"_s);
    QVERIFY2(resumo > 0, qPrintable(mostrado));
    QVERIFY2(t.at(resumo + 1).startsWith(u"Ana ("_s + CnsAna + u"): recebido: sim, 1 pessoa"_s),
             qPrintable(mostrado));
    QVERIFY2(t.at(resumo + 2).contains(u"1 registro separado"_s), qPrintable(mostrado));

    // The whole log is in the file the last line names.
    const QStringList arquivos = logs(l.c.ambiente().pasta());
    QCOMPARE(arquivos.size(), 1);
    QVERIFY2(QRegularExpression(u"^\\d{4}-\\d\\d-\\d\\d_\\d{6}_sincronizar\\.log$"_s)
                 .match(arquivos.first())
                 .hasMatch(),
             qPrintable(arquivos.first()));
    const QString caminho = l.c.ambiente().pasta() + u"/Registros/"_s + arquivos.first();
    QCOMPARE(t.last(), u"Registro completo desta execução: "_s + caminho);
    const QString log = QString::fromUtf8(LeArquivo(caminho));
    QVERIFY2(log.contains(u"\nRecebendo de: Ana\n"_s), qPrintable(log));
    QVERIFY(!log.contains(u'\r'));
    QVERIFY(log.split(u'\n').size() > t.size());
}

void TstConsole::detalhesNoTerminal()
{
    Lote l;
    const Execucao e = noTerminal(l.argumentos({u"--detalhes"_s, u"sincronizar"_s}));
    QCOMPARE(e.status, 1);
    // The lines as without a terminal (the pty ends each with "\r\n"), no progress line.
    QVERIFY2(!e.saida.contains(u"ACS 1 de 3"_s), qPrintable(e.saida));
    const QStringList t = tela(e.saida);
    QVERIFY2(t.contains(u"Recebendo de: Ana"_s), qPrintable(t.join(u'\n')));
    QVERIFY2(t.contains(u"Resumo: 2 ACS, 2 recebidos, 2 enviados"_s), qPrintable(t.join(u'\n')));
    QVERIFY(t.filter(u"Registro completo"_s).isEmpty());
}

void TstConsole::semTerminalAsLinhasEOLog()
{
    Lote l;
    const Execucao e = semTerminal(l.argumentos());
    QCOMPARE(e.status, 1);
    QVERIFY2(e.erros.isEmpty(), qPrintable(e.erros));
    QVERIFY(!e.saida.contains(u'\r'));
    const QStringList linhas = e.saida.split(u'\n');
    QVERIFY2(linhas.contains(u"Recebendo de: Ana"_s), qPrintable(e.saida));
    QVERIFY2(linhas.contains(u"Enviando para: Bia"_s), qPrintable(e.saida));
    const qsizetype resumo = linhas.indexOf(u"Resumo: 2 ACS, 2 recebidos, 2 enviados"_s);
    QVERIFY2(resumo > 0, qPrintable(e.saida));
    // The summary ends the output: two agents and their sum.
    QCOMPARE(linhas.size() - resumo, 5);
    QVERIFY2(linhas.at(resumo + 3).startsWith(u"  Total: 2 pessoas inseridas"_s),
             qPrintable(e.saida));

    // The log is what the pipe got, owner-only.
    const QStringList arquivos = logs(l.c.ambiente().pasta());
    QCOMPARE(arquivos.size(), 1);
    const QString caminho = l.c.ambiente().pasta() + u"/Registros/"_s + arquivos.first();
    QCOMPARE(QString::fromUtf8(LeArquivo(caminho)), e.saida);
    QCOMPARE(QFile::permissions(caminho) & 0x0077, QFileDevice::Permissions());
    QCOMPARE(QFile::permissions(l.c.ambiente().pasta() + u"/Registros"_s) & 0x0077,
             QFileDevice::Permissions());
}

void TstConsole::logsDaPasta_data()
{
    QTest::addColumn<QString>("dias");
    QTest::addColumn<bool>("registrosEhArquivo");
    QTest::addColumn<QStringList>("ficam");
    QTest::newRow("30 dias, o padrão")
        << QString() << false << QStringList{nomeLog(10, u"importar"_s), u"notas.log"_s};
    QTest::newRow("5 dias") << u"5"_s << false << QStringList{u"notas.log"_s};
    QTest::newRow("0: todos ficam")
        << u"0"_s << false
        << QStringList{nomeLog(40, u"sincronizar"_s), nomeLog(10, u"importar"_s), u"notas.log"_s};
    QTest::newRow("pasta que não se grava") << QString() << true << QStringList();
}

void TstConsole::logsDaPasta()
{
    QFETCH(QString, dias);
    QFETCH(bool, registrosEhArquivo);
    QFETCH(QStringList, ficam);
    Lote l;
    AmbienteTeste &a = l.c.ambiente();
    if (!dias.isEmpty())
        a.gravaImplantacao(u"Registros"_s, u"Dias"_s, dias);
    const QString pasta = a.pasta() + u"/Registros"_s;
    if (registrosEhArquivo) {
        QFile f(pasta);
        QVERIFY(f.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkpath(pasta));
        for (const QString &nome :
             {nomeLog(40, u"sincronizar"_s), nomeLog(10, u"importar"_s), u"notas.log"_s}) {
            QFile f(pasta + u'/' + nome);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    // A run that ends at once, with a message.
    const Execucao e = semTerminal({u"--config"_s, a.pasta(), u"importar"_s, u"99"_s});
    QCOMPARE(e.status, 2);
    QVERIFY2(e.erros.endsWith(u"Profissional não encontrado: 99\n"_s), qPrintable(e.erros));
    if (registrosEhArquivo) {
        // One line says so, and the run is as it would be.
        QCOMPARE(e.erros.count(u'\n'), 2);
        QVERIFY2(
            e.erros.startsWith(u"O registro desta execução não pôde ser gravado em "_s + pasta),
            qPrintable(e.erros));
        return;
    }
    QStringList novos = logs(a.pasta());
    for (const QString &f : std::as_const(ficam))
        QVERIFY2(novos.removeOne(f), qPrintable(f));
    QCOMPARE(novos.size(), 1);
    QVERIFY(novos.first().endsWith(u"_importar.log"_s));
    QCOMPARE(QString::fromUtf8(LeArquivo(pasta + u'/' + novos.first())), e.erros);
}

QTEST_GUILESS_MAIN(TstConsole)
#include "tst_console.moc"
