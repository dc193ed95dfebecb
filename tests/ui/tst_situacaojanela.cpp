#include "JanelaTeste.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/ModeloMobileTeste.h"
#include "import/ArquivoRecebido.h"
#include "transfer/ContaConexao.h"
#include "ui/CelulaOrdenavel.h"
#include "ui/DialogoHistorico.h"
#include "ui/FMenuQueloIntegradorMobile.h"

#include <array>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Ana's tablet sent no file (her receiving fails), Bruno's holds a person the import sets
// aside, Carla's goes in clean.
const QString CnsAna = u"700000000000011"_s;
const QString CnsBruno = u"700000000000012"_s;
const QString CnsCarla = u"700000000000013"_s;
const QString RuimDoBruno = u"RUIM DO BRUNO"_s;

enum Coluna
{
    Nome = 0,
    Recebimento = 2,
    ResultadoRecebimento = 3,
    ResultadoEnvio = 5,
    Pendentes = 8,
};

// The three agents' batch run from the tray, with the window shown on "Situação dos ACS".
struct SituacaoNaJanela
{
    SituacaoNaJanela()
    {
        c.agente(1, u"Ana"_s, CnsAna);
        c.agente(2, u"Bruno"_s, CnsBruno);
        c.agente(3, u"Carla"_s, CnsCarla);
        c.arquivoTablet(2, CnsBruno, u"NOVA DO BRUNO"_s, RuimDoBruno);
        c.arquivoTablet(3, CnsCarla, u"NOVA DA CARLA"_s);
        const ContaFtp conta = c.servidor().conta();
        GravaContaFtp(c.ambiente().configuracao(), conta.usuario, conta.senha, conta.host);
        t = std::make_unique<JanelaTeste>(c.ambiente().configuracao());
        t->abre();
        t->janela().setRelogio(c.relogio);
        // Without a card option nobody would be sent, and every export would stop.
        controle<QCheckBox>(t->janela(), "CBCartaoSusTodos")->setChecked(true);
        t->mostraPagina("TSSituacao");
    }

    QTableWidget *grade() { return controle<QTableWidget>(t->janela(), "GSituacao"); }
    static QStringList coluna(QTableWidget *tabela, int coluna)
    {
        QStringList textos;
        for (int linha = 0; linha < tabela->rowCount(); ++linha)
            textos << tabela->item(linha, coluna)->text();
        return textos;
    }
    int linhaDe(const QString &nome) { return int(coluna(grade(), Nome).indexOf(nome)); }

    // Double-clicks the agent's row (the view takes a double click after a press on the same
    // cell); returns the history dialog it opened, if any.
    DialogoHistorico *abreHistorico(const QString &nome)
    {
        QTableWidget *g = grade();
        const QPoint celula = g->visualItemRect(g->item(linhaDe(nome), Nome)).center();
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, celula);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, celula);
        auto *dialogo = t->janela().findChild<DialogoHistorico *>();
        return dialogo && dialogo->isVisible() ? dialogo : nullptr;
    }

    CenarioLote c;
    std::unique_ptr<JanelaTeste> t;
};

} // namespace

// The page "Situação dos ACS" and an agent's history over a real batch run, host database and
// FTP server.
class TstSituacaoJanela : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { QVERIFY(!OperacaoEmAndamento::ativa()); }

    void ordenacao();
    void paginaEHistoricoAposOLote();
    void paginaUsaAJanela();
    void reimportacao();
};

void TstSituacaoJanela::ordenacao()
{
    // Moments and numbers in their order, not their text's; empty cells first.
    QTableWidget t(0, 3);
    const QList<std::array<QTableWidgetItem *, 3>> linhas{
        {CelulaOrdenavel::momento(QDateTime(QDate(2024, 2, 1), QTime(8, 0))),
         CelulaOrdenavel::numero(10), CelulaOrdenavel::codigo(u"10"_s)},
        {CelulaOrdenavel::momento(QDateTime(QDate(2023, 12, 31), QTime(9, 30))),
         CelulaOrdenavel::numero(9), CelulaOrdenavel::codigo(u"9"_s)},
        {CelulaOrdenavel::momento(QDateTime()), CelulaOrdenavel::numero(std::nullopt),
         CelulaOrdenavel::codigo(u"100"_s)},
    };
    t.setRowCount(int(linhas.size()));
    for (int linha = 0; linha < linhas.size(); ++linha) {
        for (int coluna = 0; coluna < 3; ++coluna)
            t.setItem(linha, coluna, linhas.at(linha).at(coluna));
    }
    t.sortItems(0);
    QCOMPARE(SituacaoNaJanela::coluna(&t, 0),
             (QStringList{QString(), u"31/12/2023 09:30"_s, u"01/02/2024 08:00"_s}));
    t.sortItems(1);
    QCOMPARE(SituacaoNaJanela::coluna(&t, 1), (QStringList{QString(), u"9"_s, u"10"_s}));
    t.sortItems(2, Qt::DescendingOrder);
    QCOMPARE(SituacaoNaJanela::coluna(&t, 2), (QStringList{u"100"_s, u"10"_s, u"9"_s}));
}

void TstSituacaoJanela::paginaEHistoricoAposOLote()
{
    SituacaoNaJanela s;
    QTableWidget *g = s.grade();
    // Before any run: the marked agents, nothing received.
    QCOMPARE(SituacaoNaJanela::coluna(g, Nome), (QStringList{u"Ana"_s, u"Bruno"_s, u"Carla"_s}));
    QCOMPARE(SituacaoNaJanela::coluna(g, ResultadoRecebimento), QStringList(3, QString()));

    // The page is read again when the batch run from the tray ends.
    controle<QAction>(s.t->janela(), "Atualizar1")->trigger();
    QTRY_COMPARE(SituacaoNaJanela::coluna(g, ResultadoRecebimento),
                 (QStringList{u"Problemas ao baixar Base de Dados! 12345678_%1.db"_s.arg(CnsAna),
                              u"ok, 1 registro separado (veja a lista de problemas)"_s, u"ok"_s}));
    QCOMPARE(g->rowCount(), 3);
    QCOMPARE(SituacaoNaJanela::coluna(g, ResultadoEnvio),
             (QStringList{QString(), u"ok"_s, u"ok"_s}));
    QCOMPARE(SituacaoNaJanela::coluna(g, Pendentes), (QStringList{u"0"_s, u"1"_s, u"0"_s}));
    QVERIFY(g->item(s.linhaDe(u"Bruno"_s), Recebimento)
                ->text()
                .startsWith(QDate::currentDate().toString(u"dd/MM/yyyy "_s)));

    // Only Ana's row stands out: colour, icon and the reason as its tooltip.
    for (int linha = 0; linha < g->rowCount(); ++linha) {
        const bool ana = g->item(linha, Nome)->text() == u"Ana";
        QCOMPARE(!g->item(linha, Nome)->icon().isNull(), ana);
        for (int coluna = 0; coluna < g->columnCount(); ++coluna) {
            QCOMPARE(g->item(linha, coluna)->background().style() != Qt::NoBrush, ana);
            QCOMPARE(g->item(linha, coluna)->toolTip(),
                     ana ? u"o último recebimento falhou"_s : QString());
        }
    }

    // Sorting by the records waiting, most first.
    g->sortItems(Pendentes, Qt::DescendingOrder);
    QCOMPARE(g->item(0, Nome)->text(), u"Bruno"_s);

    // Bruno's history: the sending run, then the receiving run with its counts and copy; the
    // person set aside, waiting. Logged out, it cannot be re-imported.
    DialogoHistorico *h = s.abreHistorico(u"Bruno"_s);
    QVERIFY(h);
    auto *execucoes = controle<QTableWidget>(*h, "GExecucoes");
    auto *separados = controle<QTableWidget>(*h, "GSeparados");
    QCOMPARE(SituacaoNaJanela::coluna(execucoes, 2), (QStringList{u"envio"_s, u"recebimento"_s}));
    QCOMPARE(SituacaoNaJanela::coluna(execucoes, 3),
             (QStringList{u"ok"_s, u"ok, 1 registro separado (veja a lista de problemas)"_s}));
    QStringList envio, recebimento;
    for (int coluna = 4; coluna < execucoes->columnCount(); ++coluna) {
        envio << execucoes->item(0, coluna)->text();
        recebimento << execucoes->item(1, coluna)->text();
    }
    const QString copia = recebimento.takeLast();
    QCOMPARE(recebimento, (QStringList{u"1"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s, u"0"_s,
                                       u"0"_s, u"1"_s, u"0"_s, QString(), QString(), QString()}));
    // What the file sent held: his one person, no household, no visit.
    QCOMPARE(envio.mid(10), (QStringList{u"1"_s, u"0"_s, u"0"_s, QString()}));
    QVERIFY(copia.startsWith(u"12345678_%1_"_s.arg(CnsBruno)));
    QCOMPARE(separados->rowCount(), 1);
    QCOMPARE(separados->item(0, 1)->text(), u"pessoa"_s);
    QCOMPARE(separados->item(0, 3)->text(), RuimDoBruno);
    QVERIFY2(separados->item(0, 4)->text().contains(u"MicroArea"_s),
             qPrintable(separados->item(0, 4)->text()));
    QCOMPARE(separados->item(0, 5)->text(), copia);
    QCOMPARE(separados->item(0, 6)->text(), u"sim"_s);
    separados->selectRow(0);
    QVERIFY(!controle<QPushButton>(*h, "BReimportar")->isEnabled());
    h->close();
    QVERIFY(s.t->caixas.mensagens.isEmpty());
}

void TstSituacaoJanela::paginaUsaAJanela()
{
    SituacaoNaJanela s;
    auto &j = s.t->janela();
    controle<QAction>(j, "Atualizar1")->trigger();
    QTableWidget *g = s.grade();
    QTRY_COMPARE(g->item(s.linhaDe(u"Carla"_s), ResultadoRecebimento)->text(), u"ok"_s);
    QApplication::processEvents();

    // At the window's own size every column is in sight, the moments and numbers whole.
    QCOMPARE(j.size(), QSize(691, 540));
    QVERIFY(!g->horizontalScrollBar()->isVisible());
    const int largura = g->viewport()->width();
    for (int coluna = 0; coluna < g->columnCount(); ++coluna) {
        const int inicio = g->columnViewportPosition(coluna);
        const QString qual =
            g->horizontalHeaderItem(coluna)->text() + u": "_s + QString::number(inicio) + u" + "_s +
            QString::number(g->columnWidth(coluna)) + u" of "_s + QString::number(largura);
        QVERIFY2(inicio >= 0 && inicio + g->columnWidth(coluna) <= largura, qPrintable(qual));
        QVERIFY2(g->columnWidth(coluna) >= 40, qPrintable(qual));
        if (coluna == Nome || coluna == ResultadoRecebimento || coluna == ResultadoEnvio)
            continue;
        // A moment on two lines, its date and its time, each whole.
        for (int linha = 0; linha < g->rowCount(); ++linha) {
            for (const QString &parte : g->item(linha, coluna)->text().split(u' '))
                QVERIFY2(g->fontMetrics().horizontalAdvance(parte) < g->columnWidth(coluna),
                         qPrintable(qual + u" cuts "_s + parte));
            QVERIFY(g->rowHeight(linha) >= 2 * g->fontMetrics().height());
        }
    }

    // A bigger window, a bigger table; the log below keeps a part.
    const int altura = g->height();
    j.resize(j.width() + 200, j.height() + 300);
    QApplication::processEvents();
    QVERIFY2(g->height() > altura + 150,
             qPrintable(QString::number(altura) + u" -> "_s + QString::number(g->height())));
    QVERIFY(controle<QWidget>(j, "Memo1")->height() > 50);

    // The batch run's summary, with the host's names.
    QVERIFY(
        controle<QLabel>(j, "LResumo")->text().startsWith(u"Último processamento, iniciado em "_s));
    const QStringList resumo = controle<QPlainTextEdit>(j, "MResumo")->toPlainText().split(u'\n');
    QCOMPARE(resumo.first(), u"Resumo: 3 ACS, 2 recebidos, 2 enviados, 1 com falha"_s);
    QVERIFY2(resumo.contains(u"  Bruno (%1): recebido: sim, 1 pessoa inserida, 1 registro "
                             u"separado; enviado: sim, 1 pessoa enviada"_s.arg(CnsBruno)),
             qPrintable(resumo.join(u'\n')));

    // The other pages keep their height.
    const int pagina = controle<QWidget>(j, "PageControl1")->height();
    s.t->mostraPagina("TSTodos");
    QApplication::processEvents();
    QVERIFY(controle<QWidget>(j, "PageControl1")->height() < pagina);
}

void TstSituacaoJanela::reimportacao()
{
    SituacaoNaJanela s;
    controle<QAction>(s.t->janela(), "Atualizar1")->trigger();
    QTRY_COMPARE(s.grade()->item(s.linhaDe(u"Bruno"_s), Pendentes)->text(), u"1"_s);
    // Logged in (the login brings the first page to the front).
    s.t->login(CenarioLote::Login(1), u"x"_s);
    s.t->mostraPagina("TSSituacao");

    DialogoHistorico *h = s.abreHistorico(u"Bruno"_s);
    QVERIFY(h);
    auto *execucoes = controle<QTableWidget>(*h, "GExecucoes");
    auto *separados = controle<QTableWidget>(*h, "GSeparados");
    auto *reimportar = controle<QPushButton>(*h, "BReimportar");
    separados->selectRow(0);
    QVERIFY(reimportar->isEnabled());
    const QString copia =
        QDir(PastaRecebidos(s.t->dm().configuracao())).filePath(separados->item(0, 5)->text());

    // Another operation holds the mark: nothing runs.
    {
        const OperacaoEmAndamento outra(u"exportação"_s);
        QTest::mouseClick(reimportar, Qt::LeftButton);
    }
    QCOMPARE(s.t->caixas.textos(),
             QStringList{u"Aguarde: já há uma operação em andamento (exportação)."_s});

    // A copy no longer kept is named, and nothing runs.
    QVERIFY(QFile::rename(copia, copia + u".fora"_s));
    QTest::mouseClick(reimportar, Qt::LeftButton);
    QVERIFY(QFile::rename(copia + u".fora"_s, copia));
    QCOMPARE(s.t->caixas.mensagens.size(), 2);
    QVERIFY2(s.t->caixas.textos().last().contains(QFileInfo(copia).fileName()),
             qPrintable(s.t->caixas.textos().last()));
    QCOMPARE(execucoes->rowCount(), 2);
    QCOMPARE(s.c.linhasHost(u"select nome from pessoas where nome = '%1'"_s.arg(RuimDoBruno)),
             QStringList());

    // With the micro-area corrected in the kept copy, the re-import writes the person: the
    // record is no longer waiting, in the dialog and on the page.
    ArquivoSqlite(copia).executa(
        u"update pessoas set MicroArea = 3 where nome = '%1'"_s.arg(RuimDoBruno));
    QTest::mouseClick(reimportar, Qt::LeftButton);
    QCOMPARE(s.t->caixas.textos().last(), u"Processo concluído!"_s);
    QCOMPARE(s.c.linhasHost(u"select nome from pessoas where nome = '%1'"_s.arg(RuimDoBruno)),
             QStringList{RuimDoBruno});
    QCOMPARE(execucoes->rowCount(), 3);
    QCOMPARE(execucoes->item(0, 2)->text(), u"recebimento"_s);
    QCOMPARE(execucoes->item(0, 3)->text(), u"ok"_s);
    QCOMPARE(SituacaoNaJanela::coluna(separados, 6), QStringList{u"não"_s});
    QVERIFY(!reimportar->isEnabled());
    QTRY_COMPARE(s.grade()->item(s.linhaDe(u"Bruno"_s), Pendentes)->text(), u"0"_s);
    h->close();
}

QTEST_MAIN(TstSituacaoJanela)
#include "tst_situacaojanela.moc"
