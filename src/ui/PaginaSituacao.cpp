/*
 * Fills a read-only table of agents, with the summary of the last run under it, from a single read
 * of the host and the run history. Each time the page is shown, or atualiza is called, a
 * SituacaoGeral is read under the operation mark; mostra turns it into failure text, rows and
 * summary, and ajustaColunas then sizes the columns of fixed values. The first cell of a row
 * carries the agent's code and card, so abreHistorico finds the right agent whatever the sort
 * order. The page tracks one history dialog at a time, and passes refreshes and the re-import
 * permission on to it while it exists.
 */
#include "ui/PaginaSituacao.h"

#include "context/OperacaoEmAndamento.h"
#include "historico/ResumoExecucao.h"
#include "historico/SituacaoAgentes.h"
#include "ui/CelulaOrdenavel.h"
#include "ui/ContextoJanela.h"
#include "ui/Controles.h"
#include "ui/DialogoHistorico.h"
#include "ui/TextosHistorico.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

namespace {

// The order is shared by the headings in the constructor and the cells in mostra: a column added
// or moved here must be added or moved in both lists. Colunas stays last because its value, 10, is
// the number of columns.
enum Coluna
{
    Nome,
    Codigo,
    Recebimento,
    ResultadoRecebimento,
    Envio,
    ResultadoEnvio,
    UltimoTrabalho,
    DiasSemTrabalho,
    Pendentes,
    Cartao,
    Colunas
};

// The columns that give way when the page is narrow (a long result is read whole in the
// agent's history); the others are as wide as what they hold.
bool cedeLargura(int coluna)
{
    return coluna == Nome || coluna == ResultadoRecebimento || coluna == ResultadoEnvio;
}

// The agent of a row, kept in its first cell: sorting moves the rows.
constexpr int CodigoDaLinha = Qt::UserRole + 1;
constexpr int CartaoDaLinha = Qt::UserRole + 2;

const QColor CorAtencao(255, 221, 170);

} // namespace

PaginaSituacao::PaginaSituacao(ContextoJanela &contexto, QWidget *parent)
    : QWidget(parent), m_contexto(contexto)
{
    setObjectName(u"TSSituacao"_s);
    LFalhaSituacao = rotulo(u"LFalhaSituacao"_s, QString());
    LFalhaSituacao->setWordWrap(true);
    LFalhaSituacao->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Hidden, it takes no room in the layout; mostra brings it back when a read fails.
    LFalhaSituacao->hide();

    GSituacao = cria<QTableWidget>(u"GSituacao"_s, 0, int(Colunas));
    // Short headings on two lines, the whole name in their tooltip: the columns are as narrow
    // as their values.
    const QList<std::pair<QString, QString>> titulos{
        {u"ACS"_s, QString()},
        {u"Cód."_s, u"Código do profissional"_s},
        {u"Recebido\nem"_s, u"Último recebimento"_s},
        {u"Resultado"_s, u"Resultado do último recebimento"_s},
        {u"Enviado\nem"_s, u"Último envio"_s},
        {u"Resultado"_s, u"Resultado do último envio"_s},
        {u"Trabalho\ndo tablet"_s, u"Último trabalho do tablet"_s},
        {u"Dias"_s, u"Dias sem trabalho do tablet"_s},
        {u"Separados\nà espera"_s, u"Registros separados aguardando"_s},
        {u"Cartão SUS"_s, QString()},
    };
    // titulos is indexed by column, so it needs one entry for each value before Colunas. The table
    // takes ownership of the heading items.
    for (int coluna = 0; coluna < Colunas; ++coluna) {
        auto *titulo = new QTableWidgetItem(titulos.at(coluna).first);
        titulo->setToolTip(titulos.at(coluna).second);
        GSituacao->setHorizontalHeaderItem(coluna, titulo);
    }
    QHeaderView *cabecalho = GSituacao->horizontalHeader();
    // Stretch columns are sized by the header itself and share what is left over; Interactive ones
    // keep the width ajustaColunas gives them, until the operator drags them or the next refresh
    // sets it again.
    for (int coluna = 0; coluna < Colunas; ++coluna)
        cabecalho->setSectionResizeMode(coluna, cedeLargura(coluna) ? QHeaderView::Stretch
                                                                    : QHeaderView::Interactive);
    cabecalho->setMinimumSectionSize(40);
    // Moments and long names on two lines; a longer result ends in "…".
    GSituacao->setWordWrap(true);
    GSituacao->setTextElideMode(Qt::ElideRight);
    GSituacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GSituacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    GSituacao->setSelectionMode(QAbstractItemView::SingleSelection);
    GSituacao->verticalHeader()->hide();
    // Room for two lines of text and a little air: a font 16 pixels high gives rows of 2 * 16 + 6
    // = 38 pixels.
    GSituacao->verticalHeader()->setDefaultSectionSize(2 * GSituacao->fontMetrics().height() + 6);
    // Set before sorting is enabled, because enabling it sorts at once by the header's current
    // indicator.
    cabecalho->setSortIndicator(Nome, Qt::AscendingOrder);
    GSituacao->setSortingEnabled(true);
    // There are no rows yet, so only the headings count here. It must come after the loop that
    // creates them, since it reads each heading item.
    ajustaColunas();
    GSituacao->setToolTip(u"Clique duas vezes num ACS para ver o seu histórico"_s);

    LResumo = rotulo(u"LResumo"_s, u"Último processamento:"_s);
    MResumo = cria<QPlainTextEdit>(u"MResumo"_s);
    MResumo->setReadOnly(true);
    MResumo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto *resumo = new QWidget;
    auto *lr = new QVBoxLayout(resumo);
    lr->setContentsMargins(0, 0, 0, 0);
    lr->setSpacing(2);
    lr->addWidget(LResumo);
    lr->addWidget(MResumo, 1);

    // The operator may give the summary more room, or the table.
    auto *divisao = new QSplitter(Qt::Vertical);
    divisao->setObjectName(u"DSituacao"_s);
    // Dragging the divider stops at the minimum size of either part instead of hiding it.
    divisao->setChildrenCollapsible(false);
    divisao->addWidget(GSituacao);
    divisao->addWidget(resumo);
    divisao->setStretchFactor(0, 3);
    divisao->setStretchFactor(1, 1);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(LFalhaSituacao);
    l->addWidget(divisao, 1);

    // The row number is the one on screen at the click, after any sorting, and is copied into the
    // inner call.
    connect(GSituacao, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        m_contexto.executa([this, linha] { abreHistorico(linha); });
    });
}

void PaginaSituacao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_contexto.executa([this] { atualiza(); });
}

void PaginaSituacao::atualiza()
{
    // Returning here leaves the rows already on screen as they were.
    if (!m_contexto.conectado() || OperacaoEmAndamento::ativa())
        return;
    SituacaoGeral situacao;
    {
        // The inner block limits the mark to the read: it is gone before the table is filled and
        // before the dialog refreshes. That is why situacao is declared outside it.
        const OperacaoEmAndamento marca(u"leitura da situação dos ACS"_s);
        situacao = LeSituacao(m_contexto.DM(), m_contexto.relogio()());
        // Nothing is kept open while the operator looks at the page.
        m_contexto.desfazTransacaoHost();
    }
    mostra(situacao);
    // A QPointer becomes null by itself when the dialog is destroyed, so this test covers both a
    // dialog never opened and one already gone.
    if (m_historico)
        m_historico->atualiza();
}

void PaginaSituacao::mostra(const SituacaoGeral &situacao)
{
    // The two failures are independent: both give two lines, none gives an empty text and hides
    // the label. The table is filled in either case with whatever agents were read.
    QStringList falhas;
    if (!situacao.falhaHost.isEmpty())
        falhas << u"Não foi possível ler os ACS do Quelo (a tabela mostra os do histórico): "_s +
                      situacao.falhaHost;
    if (!situacao.falhaHistorico.isEmpty())
        falhas << u"Não foi possível ler o histórico: "_s + situacao.falhaHistorico;
    LFalhaSituacao->setText(falhas.join(u'\n'));
    LFalhaSituacao->setVisible(!falhas.isEmpty());

    // Filled unsorted; enabling sorting again puts the rows in the operator's order.
    GSituacao->setSortingEnabled(false);
    // Going through zero rows deletes the old cells with their icons and colours. Were sorting
    // still on, setting a cell of the sorted column could move the row, and the cells after it
    // would land on another agent's row.
    GSituacao->setRowCount(0);
    GSituacao->setRowCount(int(situacao.agentes.size()));
    const QIcon aviso = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    int linha = 0;
    for (const SituacaoAgente &s : situacao.agentes) {
        // An agent without such a run has an empty optional: this gives an empty text, and inicio
        // below passes an invalid moment.
        const auto resultado = [](const std::optional<Execucao> &e) {
            return CelulaOrdenavel::texto(e ? ResultadoNaTela(*e) : QString());
        };
        const auto inicio = [](const std::optional<Execucao> &e) {
            return CelulaOrdenavel::momento(e ? e->inicio : QDateTime());
        };
        // In the order of Coluna, one cell for every column: ajustaColunas reads each cell without
        // testing for null.
        const QList<QTableWidgetItem *> celulas{
            CelulaOrdenavel::texto(s.agente.nome),
            CelulaOrdenavel::codigo(s.agente.codigo),
            inicio(s.ultimoRecebimento),
            resultado(s.ultimoRecebimento),
            inicio(s.ultimoEnvio),
            resultado(s.ultimoEnvio),
            CelulaOrdenavel::momento(s.ultimoTrabalho),
            CelulaOrdenavel::numero(s.diasSemTrabalho),
            CelulaOrdenavel::numero(s.separadosPendentes),
            CelulaOrdenavel::codigo(s.agente.cns),
        };
        // With the cell's own text, the name, these two values are all abreHistorico needs to
        // rebuild the agent.
        celulas.at(Nome)->setData(CodigoDaLinha, s.agente.codigo);
        celulas.at(Nome)->setData(CartaoDaLinha, s.agente.cns);
        // Not by colour alone: the icon tells it too, and the tooltip says why.
        if (s.atencao) {
            celulas.at(Nome)->setIcon(aviso);
            // Every cell of the row gets the reason, so it can be read wherever the mouse rests.
            for (QTableWidgetItem *c : celulas) {
                c->setBackground(CorAtencao);
                c->setToolTip(s.motivoAtencao);
            }
        }
        for (int coluna = 0; coluna < celulas.size(); ++coluna)
            GSituacao->setItem(linha, coluna, celulas.at(coluna));
        ++linha;
    }
    GSituacao->setSortingEnabled(true);
    // Only now are all the cells in place to be measured.
    ajustaColunas();

    // Keyed by card, for the summary. A repeated key keeps the last name inserted, so agents with
    // an empty card share one entry.
    QHash<QString, QString> nomes;
    for (const SituacaoAgente &s : situacao.agentes)
        nomes.insert(s.agente.cns, s.agente.nome);
    const QList<Execucao> &ultimo = situacao.ultimoProcessamento;
    // The test for an empty list also protects first(), which must not be called on one.
    LResumo->setText(ultimo.isEmpty() ? u"Último processamento: nenhum no histórico"_s
                                      : u"Último processamento, iniciado em %1:"_s.arg(
                                            MomentoNaTela(ultimo.first().inicio)));
    MResumo->setPlainText(ultimo.isEmpty() ? QString() : ResumoExecucao(ultimo, nomes).join(u'\n'));
}

void PaginaSituacao::ajustaColunas()
{
    // Headings and cells are measured each with their own font, as a style may give the header a
    // different one.
    const QFontMetrics celula = GSituacao->fontMetrics();
    const QFontMetrics titulo = GSituacao->horizontalHeader()->fontMetrics();
    // The cell's margins. The sort arrow of the column sorted by may then cover the end of its
    // heading, which its tooltip says whole.
    const int folga = 2 * GSituacao->style()->pixelMetric(QStyle::PM_HeaderMargin) + 6;
    for (int coluna = 0; coluna < Colunas; ++coluna) {
        if (cedeLargura(coluna))
            continue;
        int largura = 0;
        // The widest line counts, not the whole heading: "Trabalho\ndo tablet" is measured as
        // "Trabalho" and "do tablet".
        for (const QString &l : GSituacao->horizontalHeaderItem(coluna)->text().split(u'\n'))
            largura = qMax(largura, titulo.horizontalAdvance(l));
        // A moment takes two lines, its date and its time.
        for (int linha = 0; linha < GSituacao->rowCount(); ++linha) {
            for (const QString &parte : GSituacao->item(linha, coluna)->text().split(u' '))
                largura = qMax(largura, celula.horizontalAdvance(parte));
        }
        // With a date 70 pixels wide, a time of 35 and a header margin of 4, the width is 70 + (2
        // * 4 + 6) = 84.
        GSituacao->setColumnWidth(coluna, largura + folga);
    }
}

void PaginaSituacao::abreHistorico(int linha)
{
    // Null when the row no longer exists, and then there is nothing to open.
    const QTableWidgetItem *primeira = GSituacao->item(linha, Nome);
    if (!primeira)
        return;
    const Agente agente{primeira->data(CodigoDaLinha).toString(), primeira->text(),
                        primeira->data(CartaoDaLinha).toString()};
    // m_historico can follow only one dialog, so the earlier one is closed before the pointer
    // moves on.
    if (m_historico)
        m_historico->close();
    m_historico = new DialogoHistorico(m_contexto, agente, this);
    // A new dialog knows nothing of the permission given earlier; the page remembers it in
    // m_reimportacao and hands it over before the dialog is shown.
    m_historico->setReimportacaoHabilitada(m_reimportacao);
    m_historico->atualiza();
    m_historico->open();
}

void PaginaSituacao::setReimportacaoHabilitada(bool habilitada)
{
    // Kept for dialogs opened later; one that exists already is told right away.
    m_reimportacao = habilitada;
    if (m_historico)
        m_historico->setReimportacaoHabilitada(habilitada);
}

QWidget *PaginaSituacao::encadeiaTab(QWidget *anterior)
{
    // The qualifier is needed: inside the class the plain name finds this method, which hides the
    // function of the namespace.
    return Controles::encadeiaTab(anterior, {GSituacao});
}
