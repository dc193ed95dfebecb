#include "JanelaTeste.h"
#include "base/Regional.h"
#include "context/OperacaoEmAndamento.h"
#include "context/TravaPasta.h"
#include "fixtures/CenarioJanela.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/ModeloMobileTeste.h"
#include "platform/InicioAutomatico.h"
#include "transfer/ContaConexao.h"
#include "ui/Agenda.h"
#include "ui/Bandeja.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/MaskEdit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString CnsAna = u"700000000000011"_s;

// A municipality of two marked agents, the second without a card, Ana's tablet file on the
// server, and the window of the program on that deployment, shown and logged out.
struct LoteNaJanela
{
    LoteNaJanela()
    {
        c.agente(1, u"Ana"_s, CnsAna);
        c.agente(2, u"Bruno"_s, QString());
        c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
        const ContaFtp conta = c.servidor().conta();
        GravaContaFtp(c.ambiente().configuracao(), conta.usuario, conta.senha, conta.host);
        t = std::make_unique<JanelaTeste>(c.ambiente().configuracao());
        t->abre();
        t->janela().setRelogio(c.relogio);
        // Without a card option nobody would be sent, and every export would stop.
        controle<QCheckBox>(t->janela(), "CBCartaoSusTodos")->setChecked(true);
    }

    QStringList problemas() const
    {
        return controle<QPlainTextEdit>(t->janela(), "MProblemas")->toPlainText().split(u'\n');
    }
    // A run at `inicio` (the scenario's clock); `atraso`: the line of a scheduled run that
    // started late.
    QStringList linhasEsperadas(const QString &inicio = u"08:00:05"_s,
                                const QString &atraso = {}) const
    {
        const QString agora = dataParaTexto(QDate::currentDate()) + u" às "_s + inicio;
        QStringList linhas{u"INÍCIO DO PROCESSAMENTO EM "_s + agora,
                           u"BAIXANDO ARQUIVOS"_s,
                           u"Bruno"_s,
                           u"     -->> "_s,
                           u"ENVIANDO ARQUIVOS"_s,
                           u"FINAL DO PROCESSAMENTO EM "_s + agora};
        if (!atraso.isEmpty())
            linhas.insert(1, atraso);
        return linhas;
    }
    // The window's clock set to `hora` today, and the schedule's tick.
    void tiqueAs(const QTime &hora)
    {
        t->janela().setRelogio([hora] { return QDateTime(QDate::currentDate(), hora); });
        controle<Agenda>(t->janela())->Timer1Timer();
    }

    CenarioLote c;
    std::unique_ptr<JanelaTeste> t;
};

// Runs `acao` once, the first time the event loop turns while a batch run is under way.
QTimer *duranteOLote(QObject *dono, std::function<void()> acao)
{
    auto *timer = new QTimer(dono);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, dono, [timer, acao = std::move(acao)] {
        if (!OperacaoEmAndamento::ativa())
            return;
        timer->stop();
        acao();
    });
    timer->start();
    return timer;
}

} // namespace

// The window's side of the batch run, the schedule, the tray and the start at logon, against a
// real host database and FTP server.
class TstLoteJanela : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(!OperacaoEmAndamento::ativa()); }

    void botaoSincronizaSemLogin();
    void comandoDaBandejaDuranteUmaExecucao();
    void outroProcessoNaMesmaPasta();
    void agendamentoPeloRelogio();
    void fecharTerminaAposAExecucao();
    void fecharSemBandejaMinimiza();
    void fecharComBandejaEsconde();
    void iniciarComOSistema();
    void iniciarComOSistemaNaPastaDada();
};

void TstLoteJanela::botaoSincronizaSemLogin()
{
    LoteNaJanela l;
    auto &j = l.t->janela();
    auto *lote = controle<QPushButton>(j, "BBaixarNuvemTodos");
    QVERIFY(!controle<QPushButton>(j, "BTransferirParaMobile")->isEnabled());
    QVERIFY(lote->isEnabled());
    // An option box changed on screen and never saved is what the run exports.
    controle<QCheckBox>(j, "CBCartaoSusBloqInc")->setChecked(true);

    bool botaoDuranteORun = true;
    duranteOLote(&j, [&] { botaoDuranteORun = lote->isEnabled(); });
    QTest::mouseClick(lote, Qt::LeftButton);

    QVERIFY(!botaoDuranteORun);
    QVERIFY(lote->isEnabled());
    QCOMPARE(l.problemas(), l.linhasEsperadas());
    QCOMPARE(controle<QLabel>(j, "LSituacao")->text(), u"Enviando para: Ana"_s);
    QVERIFY(l.t->caixas.mensagens.isEmpty());
    QCOMPARE(l.c.linhasHost(u"select nome from pessoas where nome starting with 'NOVA'"_s),
             QStringList{u"NOVA DA ANA"_s});
    QCOMPARE(l.c.agenteNoArquivo(CnsAna), u"1"_s);
    ArquivoSqlite ana(l.c.servidor().caminho(ServidorFtp::arquivoDoAgente(CnsAna)));
    QCOMPARE(ana.valor(u"select SusBloqInc from profissionais"_s), u"Sim"_s);
}

void TstLoteJanela::comandoDaBandejaDuranteUmaExecucao()
{
    LoteNaJanela l;
    auto &j = l.t->janela();
    auto *atualizar = controle<QAction>(j, "Atualizar1");
    controle<MaskEdit>(j, "MEHorario1")->setText(u"08:00"_s);

    // In the middle of a run the tray command starts nothing and says why; the schedule's tick
    // at its minute starts nothing and says nothing.
    qsizetype caixasNoTick = -1;
    duranteOLote(&j, [&] {
        atualizar->trigger();
        controle<Agenda>(j)->Timer1Timer();
        caixasNoTick = l.t->caixas.mensagens.size();
    });
    atualizar->trigger();

    QCOMPARE(l.t->caixas.textos(),
             QStringList{u"Aguarde: já há uma operação em andamento (sincronização)."_s});
    QCOMPARE(caixasNoTick, 1);
    QCOMPARE(l.problemas(), l.linhasEsperadas());
    QCOMPARE(l.c.linhasHost(u"select count(*) from pessoas where nome starting with 'NOVA'"_s),
             QStringList{u"1"_s});

    // The scheduled time it missed comes at the next free tick, and says so.
    l.tiqueAs(QTime(8, 7, 5));
    QCOMPARE(l.problemas(),
             l.linhasEsperadas(u"08:07:05"_s, u"Processamento agendado das 08:00 iniciado às "
                                              u"08:07 (havia outra operação em andamento)."_s));
    QCOMPARE(l.t->caixas.mensagens.size(), 1);
    // Once.
    l.tiqueAs(QTime(8, 7, 35));
    QCOMPARE(l.problemas().first(), u"INÍCIO DO PROCESSAMENTO EM %1 às 08:07:05"_s.arg(
                                        dataParaTexto(QDate::currentDate())));
}

void TstLoteJanela::outroProcessoNaMesmaPasta()
{
    LoteNaJanela l;
    auto &j = l.t->janela();
    auto *atualizar = controle<QAction>(j, "Atualizar1");
    controle<MaskEdit>(j, "MEHorario1")->setText(u"08:00"_s);
    // The window works this folder, as the command line sets it when it opens the window.
    const QString pasta = l.c.ambiente().pasta();
    TravaPasta::definePasta(pasta);
    const auto restaura = qScopeGuard([] { TravaPasta::definePasta(QString()); });

    // A command from cron on the same folder, its upload crawling.
    l.c.servidor().defineFalhas({ServidorFtp::lento(1)});
    QProcess comando;
    comando.start(QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile"),
                  {u"--config"_s, pasta, u"publicar-conexao"_s});
    QVERIFY(comando.waitForStarted());
    const auto encerra = qScopeGuard([&] {
        comando.kill();
        comando.waitForFinished();
    });
    const QByteArray linha =
        u"envio do arquivo de conexão\n%1\n"_s.arg(comando.processId()).toUtf8();
    const auto trava = [&] {
        QFile f(TravaPasta::arquivo(pasta));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QDeadlineTimer prazo(60000);
    while (trava() != linha && !prazo.hasExpired())
        QTest::qWait(20);
    QCOMPARE(trava(), linha);

    // The tray command is refused with a box naming the other process; the schedule's tick at
    // its minute starts nothing and says nothing.
    atualizar->trigger();
    controle<Agenda>(j)->Timer1Timer();
    QCOMPARE(l.t->caixas.textos(),
             QStringList{u"Aguarde: já há uma operação em andamento (envio do arquivo de conexão, "
                         u"processo %1)."_s.arg(comando.processId())});
    QCOMPARE(l.c.agenteNoArquivo(CnsAna), u""_s);
    QCOMPARE(l.c.linhasHost(u"select count(*) from pessoas where nome starting with 'NOVA'"_s),
             QStringList{u"0"_s});

    // Once that process is gone, killed, the schedule's missed time goes through.
    comando.kill();
    QVERIFY(comando.waitForFinished(30000));
    l.c.servidor().defineFalhas({});
    l.tiqueAs(QTime(8, 30, 5));
    QCOMPARE(l.problemas(),
             l.linhasEsperadas(u"08:30:05"_s, u"Processamento agendado das 08:00 iniciado às "
                                              u"08:30 (havia outra operação em andamento)."_s));
    QCOMPARE(l.c.agenteNoArquivo(CnsAna), u"1"_s);
    QCOMPARE(l.t->caixas.mensagens.size(), 1);
}

void TstLoteJanela::agendamentoPeloRelogio()
{
    LoteNaJanela l;
    auto &j = l.t->janela();
    auto *agenda = controle<Agenda>(j);
    QCOMPARE(controle<QTimer>(j, "Timer1")->interval(), 30000);
    controle<MaskEdit>(j, "MEHorario2")->setText(u"08:00"_s);

    // Another minute, then the scheduled one.
    j.setRelogio([] { return QDateTime(QDate::currentDate(), QTime(8, 1)); });
    agenda->Timer1Timer();
    QCOMPARE(controle<QPlainTextEdit>(j, "MProblemas")->toPlainText(), QString());

    // Its own ticks while it runs leave nothing for later.
    j.setRelogio(l.c.relogio);
    duranteOLote(&j, [agenda] { agenda->Timer1Timer(); });
    agenda->Timer1Timer();
    QCOMPARE(l.problemas(), l.linhasEsperadas());
    l.tiqueAs(QTime(8, 5, 5));
    QCOMPARE(l.problemas(), l.linhasEsperadas());
}

void TstLoteJanela::fecharTerminaAposAExecucao()
{
    LoteNaJanela l;
    auto &j = l.t->janela();

    // "Fechar" in the middle of a run: the run goes on to its final line, then the event loop
    // ends.
    bool fimAntesDoFechar = true;
    duranteOLote(&j, [&] {
        fimAntesDoFechar =
            controle<QPlainTextEdit>(j, "MProblemas")->toPlainText().contains(u"FINAL"_s);
        controle<QAction>(j, "Fechar1")->trigger();
    });
    QTimer::singleShot(0, controle<QPushButton>(j, "BBaixarNuvemTodos"), &QPushButton::click);
    QTimer vigia;
    vigia.setSingleShot(true);
    QObject::connect(&vigia, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
    vigia.start(120000);

    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!fimAntesDoFechar);
    QCOMPARE(l.problemas(), l.linhasEsperadas());
}

void TstLoteJanela::fecharSemBandejaMinimiza()
{
    CenarioJanela c;
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    auto *codigo = controle<QLineEdit>(j, "ECodProfissional");
    controle<Bandeja>(j)->setUsaBandeja(false);
    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    QVERIFY(codigo->isEnabled());

    // The window cannot hide where no tray brings it back: it is minimised, and "Abrir"
    // restores it without the show handler, so the operator stays logged in.
    QVERIFY(!j.close());
    QVERIFY(j.isVisible());
    QTRY_VERIFY(j.isMinimized());
    controle<QAction>(j, "Abrir1")->trigger();
    QTRY_VERIFY(!j.isMinimized());
    QVERIFY(codigo->isEnabled());
}

void TstLoteJanela::fecharComBandejaEsconde()
{
    CenarioJanela c;
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    auto *codigo = controle<QLineEdit>(j, "ECodProfissional");
    auto *bandeja = controle<Bandeja>(j);
    bandeja->setUsaBandeja(true);
    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    QVERIFY(codigo->isEnabled());

    // Hidden into the tray, the program goes on; brought back, it shows logged out, and the
    // password must be typed again.
    QVERIFY(!j.close());
    QVERIFY(!j.isVisible());
    bandeja->TrayIcon1DblClick();
    QVERIFY(j.isVisible());
    QVERIFY(!codigo->isEnabled());
    QCOMPARE(controle<QLineEdit>(j, "ESenha")->text(), QString());
    QTest::mouseClick(controle<QPushButton>(j, "BValidar"), Qt::LeftButton);
    QVERIFY(!codigo->isEnabled());
}

void TstLoteJanela::iniciarComOSistema()
{
    QTemporaryDir casa;
    const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
    const auto restaura = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", antes); });

    CenarioJanela c;
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    const QString entrada =
        casa.filePath(u"autostart/"_s) + ArquivoAutostart(u"Quelo Integrador Mobile"_s);

    // Twice on, one entry; twice off, none; neither says anything.
    QTest::mouseClick(controle<QPushButton>(j, "Button1"), Qt::LeftButton);
    QTest::mouseClick(controle<QPushButton>(j, "Button1"), Qt::LeftButton);
    QVERIFY(QFile::exists(entrada));
    QCOMPARE(QDir(casa.filePath(u"autostart"_s)).entryList(QDir::Files).size(), 1);
    QTest::mouseClick(controle<QPushButton>(j, "Button2"), Qt::LeftButton);
    QTest::mouseClick(controle<QPushButton>(j, "Button2"), Qt::LeftButton);
    QVERIFY(!QFile::exists(entrada));
    QVERIFY(t.caixas.mensagens.isEmpty());
}

void TstLoteJanela::iniciarComOSistemaNaPastaDada()
{
    QTemporaryDir casa;
    const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", casa.path().toUtf8());
    const auto restaura = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", antes); });

    // Started with --config: the entry starts the program on that folder again.
    CenarioJanela c;
    JanelaTeste t(Configuracao(c.configuracao().pasta(), true));
    t.abre();
    QTest::mouseClick(controle<QPushButton>(t.janela(), "Button1"), Qt::LeftButton);
    QFile entrada(casa.filePath(u"autostart/"_s) + ArquivoAutostart(u"Quelo Integrador Mobile"_s));
    QVERIFY(entrada.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(entrada.readAll());
    QVERIFY2(texto.contains(u"\" --config \""_s + c.configuracao().pasta() + u"\"\n"_s),
             qPrintable(texto));
    QVERIFY(t.caixas.mensagens.isEmpty());
}

QTEST_MAIN(TstLoteJanela)
#include "tst_lotejanela.moc"
