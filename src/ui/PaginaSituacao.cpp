/*
 * Fills a sortable table with one row per agent and opens an agent's history on a double click.
 * Showing the page calls atualiza, which reads the situation under the operation mark and ends the
 * host transaction; only then does mostra fill the table, and an open history dialog is refreshed
 * after it. Each row carries its agent's code and card in its first cell, where abreHistorico
 * finds them whatever the sort order. The permission to re-import is remembered here, so it
 * reaches a dialog opened later as well as one already open.
 */
#include "ui/PaginaSituacao.h"

#include "context/OperacaoEmAndamento.h"
#include "historico/SituacaoAgentes.h"
#include "ui/CelulaOrdenavel.h"
#include "ui/ContextoJanela.h"
#include "ui/Controles.h"
#include "ui/DialogoHistorico.h"
#include "ui/TextosHistorico.h"

#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

namespace {

// The order is shared by three places: these values, the header labels in the constructor and the
// list of cells in mostra. A new column goes at the same position in all of them; Colunas stays
// last, because its value (10) is the column count.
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

// A long result is read whole in the agent's history; the columns after it stay in sight.
constexpr int LarguraMaxima = 240;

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
    LFalhaSituacao->hide();

    GSituacao = cria<QTableWidget>(u"GSituacao"_s, 0, int(Colunas));
    GSituacao->setHorizontalHeaderLabels({u"ACS"_s, u"Código"_s, u"Último recebimento"_s,
                                          u"Resultado"_s, u"Último envio"_s, u"Resultado"_s,
                                          u"Último trabalho do tablet"_s, u"Dias sem trabalho"_s,
                                          u"Separados aguardando"_s, u"Cartão SUS"_s});
    GSituacao->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GSituacao->setSelectionBehavior(QAbstractItemView::SelectRows);
    GSituacao->setSelectionMode(QAbstractItemView::SingleSelection);
    GSituacao->verticalHeader()->hide();
    // The page is short: compact rows show more agents.
    GSituacao->verticalHeader()->setDefaultSectionSize(GSituacao->fontMetrics().height() + 6);
    // Set before sorting is turned on: enabling it sorts by the current indicator, so the table
    // starts in order of name.
    GSituacao->horizontalHeader()->setSortIndicator(Nome, Qt::AscendingOrder);
    GSituacao->setSortingEnabled(true);
    GSituacao->setToolTip(u"Clique duas vezes num ACS para ver o seu histórico"_s);

    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(LFalhaSituacao);
    l->addWidget(GSituacao, 1);

    connect(GSituacao, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) {
        m_contexto.executa([this, linha] { abreHistorico(linha); });
    });
}

// Qt also sends this event when a minimized window is restored, so the table is read again then
// too.
void PaginaSituacao::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    m_contexto.executa([this] { atualiza(); });
}

void PaginaSituacao::atualiza()
{
    if (!m_contexto.conectado() || OperacaoEmAndamento::ativa())
        return;
    SituacaoGeral situacao;
    {
        // The mark lives only in this block: it covers the read and the end of the transaction,
        // and is gone before the table is filled. A call that arrives while it is held stops at
        // the check above.
        const OperacaoEmAndamento marca(u"leitura da situação dos ACS"_s);
        situacao = LeSituacao(m_contexto.DM(), m_contexto.relogio()());
        // Nothing is kept open while the operator looks at the page.
        m_contexto.desfazTransacaoHost();
    }
    mostra(situacao);
    if (m_historico)
        m_historico->atualiza();
}

void PaginaSituacao::mostra(const SituacaoGeral &situacao)
{
    QStringList falhas;
    if (!situacao.falhaHost.isEmpty())
        falhas << u"Não foi possível ler os ACS do Quelo (a tabela mostra os do histórico): "_s +
                      situacao.falhaHost;
    // Both failures can occur in one reading; each gets its own line, and the agents that were
    // read are still shown below them.
    if (!situacao.falhaHistorico.isEmpty())
        falhas << u"Não foi possível ler o histórico: "_s + situacao.falhaHistorico;
    LFalhaSituacao->setText(falhas.join(u'\n'));
    LFalhaSituacao->setVisible(!falhas.isEmpty());

    // Filled unsorted; enabling sorting again puts the rows in the operator's order.
    GSituacao->setSortingEnabled(false);
    GSituacao->setRowCount(0);
    GSituacao->setRowCount(int(situacao.agentes.size()));
    const QIcon aviso = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    int linha = 0;
    for (const SituacaoAgente &s : situacao.agentes) {
        // An agent with no such run gets an empty text here and, from the next helper, an invalid
        // date, so the row keeps all its cells.
        const auto resultado = [](const std::optional<Execucao> &e) {
            return CelulaOrdenavel::texto(e ? ResultadoNaTela(*e) : QString());
        };
        const auto inicio = [](const std::optional<Execucao> &e) {
            return CelulaOrdenavel::momento(e ? e->inicio : QDateTime());
        };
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
        // The row number is no key to the agent once the operator sorts, so code and card travel
        // with the name cell.
        celulas.at(Nome)->setData(CodigoDaLinha, s.agente.codigo);
        celulas.at(Nome)->setData(CartaoDaLinha, s.agente.cns);
        // Not by colour alone: the icon tells it too, and the tooltip says why.
        if (s.atencao) {
            celulas.at(Nome)->setIcon(aviso);
            for (QTableWidgetItem *c : celulas) {
                c->setBackground(CorAtencao);
                c->setToolTip(s.motivoAtencao);
            }
        }
        // The table takes ownership of the cells. With sorting on, placing a cell in the sorted
        // column could move the row at once, and the remaining cells would land in another agent's
        // row.
        for (int coluna = 0; coluna < celulas.size(); ++coluna)
            GSituacao->setItem(linha, coluna, celulas.at(coluna));
        ++linha;
    }
    GSituacao->setSortingEnabled(true);
    GSituacao->resizeColumnsToContents();
    // Columns fit their contents up to the limit: one that needs 400 pixels is cut to 240, one
    // that needs 90 stays at 90.
    for (int coluna = 0; coluna < GSituacao->columnCount(); ++coluna)
        GSituacao->setColumnWidth(coluna, qMin(GSituacao->columnWidth(coluna), LarguraMaxima));
}

void PaginaSituacao::abreHistorico(int linha)
{
    const QTableWidgetItem *primeira = GSituacao->item(linha, Nome);
    if (!primeira)
        return;
    const Agente agente{primeira->data(CodigoDaLinha).toString(), primeira->text(),
                        primeira->data(CartaoDaLinha).toString()};
    // One history dialog at a time. The pointer is a QPointer, so it turns null by itself if the
    // dialog is destroyed, and the tests on it remain valid.
    if (m_historico)
        m_historico->close();
    m_historico = new DialogoHistorico(m_contexto, agente, this);
    // A new dialog knows nothing of an earlier setReimportacaoHabilitada, so it is given the
    // remembered value, and is filled before it is shown.
    m_historico->setReimportacaoHabilitada(m_reimportacao);
    m_historico->atualiza();
    m_historico->open();
}

void PaginaSituacao::setReimportacaoHabilitada(bool habilitada)
{
    m_reimportacao = habilitada;
    if (m_historico)
        m_historico->setReimportacaoHabilitada(habilitada);
}

QWidget *PaginaSituacao::encadeiaTab(QWidget *anterior)
{
    return Controles::encadeiaTab(anterior, {GSituacao});
}
