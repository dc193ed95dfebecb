#include "ui/DialogoHistorico.h"

#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "historico/Historico.h"
#include "historico/RegistroExecucao.h"
#include "import/ArquivoRecebido.h"
#include "import/ImportaDoMobile.h"
#include "ui/ContextoJanela.h"
#include "ui/Controles.h"
#include "ui/TextosHistorico.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

namespace {

// Starts with no rows; the column count comes from the headings, so the code that fills the table
// must supply its cells in the same order.
QTableWidget *tabela(const QString &nome, const QStringList &colunas)
{
    auto *t = cria<QTableWidget>(nome, 0, int(colunas.size()));
    t->setHorizontalHeaderLabels(colunas);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    // Row height follows the font: a text height of 13 pixels gives rows of 19.
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    return t;
}

// The item has no owner until setItem() hands it to a table, which then deletes it.
QTableWidgetItem *celula(const QString &texto, const QString &dica = QString())
{
    auto *c = new QTableWidgetItem(texto);
    c->setToolTip(dica);
    return c;
}

// Numbers to the right, as they are read.
QTableWidgetItem *numero(int n)
{
    auto *c = new QTableWidgetItem(QString::number(n));
    c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return c;
}

} // namespace

DialogoHistorico::DialogoHistorico(ContextoJanela &contexto, const Agente &agente, QWidget *parent)
    : QDialog(parent), m_contexto(contexto), m_agente(agente)
{
    setObjectName(u"DialogoHistorico"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // An agent without a card has no history; a card the host did not name is all there is.
    if (agente.cns.isEmpty())
        setWindowTitle(u"Histórico de %1 (sem cartão SUS)"_s.arg(agente.nome));
    else if (agente.nome.isEmpty())
        setWindowTitle(u"Histórico do cartão SUS %1"_s.arg(agente.cns));
    else
        setWindowTitle(u"Histórico de %1 (cartão SUS %2)"_s.arg(agente.nome, agente.cns));

    LFalhaHistorico = rotulo(u"LFalhaHistorico"_s, QString());
    LFalhaHistorico->setWordWrap(true);
    LFalhaHistorico->hide();

    GExecucoes =
        tabela(u"GExecucoes"_s,
               {u"Início"_s, u"Fim"_s, u"Tipo"_s, u"Resultado"_s, u"Pessoas inseridas"_s,
                u"Pessoas atualizadas"_s, u"Domicílios inseridos"_s, u"Domicílios atualizados"_s,
                u"Domicílios ignorados"_s, u"Visitas inseridas"_s, u"Visitas duplicadas"_s,
                u"Visitas ignoradas"_s, u"Separados"_s, u"Conflitos"_s, u"Pessoas enviadas"_s,
                u"Domicílios enviados"_s, u"Visitas enviadas"_s, u"Cópia recebida"_s});
    GSeparados =
        tabela(u"GSeparados"_s, {u"Recebido em"_s, u"Tabela"_s, u"Chave no tablet"_s, u"Nome"_s,
                                 u"Motivo"_s, u"Cópia recebida"_s, u"Aguardando"_s});
    BReimportar = botao(u"BReimportar"_s, u"Reimportar"_s);
    BFechar = botao(u"BFechar"_s, u"Fechar"_s);

    auto *separados = new QWidget;
    auto *ls = new QVBoxLayout(separados);
    ls->addWidget(GSeparados, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BReimportar);
    botoes->addStretch(1);
    ls->addLayout(botoes);

    PCHistorico = cria<QTabWidget>(u"PCHistorico"_s);
    PCHistorico->addTab(GExecucoes, u"Execuções"_s);
    PCHistorico->addTab(separados, u"Registros separados"_s);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(BFechar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(LFalhaHistorico);
    l->addWidget(PCHistorico, 1);
    l->addLayout(rodape);
    resize(900, 420);

    connect(BFechar, &QPushButton::clicked, this, &QDialog::close);
    connect(GSeparados, &QTableWidget::itemSelectionChanged, this,
            &DialogoHistorico::habilitaReimportar);
    m_contexto.liga(BReimportar, &QPushButton::clicked, this, [this] { BReimportarClick(); });
    habilitaReimportar();
}

void DialogoHistorico::atualiza()
{
    QList<Execucao> execucoes;
    // Cleared before the read, so a history that cannot be opened leaves no records from an
    // earlier one. If only the second query fails, the runs already read are still shown beside
    // the message.
    m_separados.clear();
    QString falha;
    try {
        Historico historico(m_contexto.DM().configuracao());
        historico.abre(Historico::Modo::Leitura);
        execucoes = historico.execucoes(m_agente.cns);
        m_separados = historico.separados(m_agente.cns);
    } catch (const std::exception &e) {
        falha = u"Não foi possível ler o histórico: "_s + MensagemDoErro(e);
    }
    LFalhaHistorico->setText(falha);
    LFalhaHistorico->setVisible(!falha.isEmpty());
    mostraExecucoes(execucoes);
    mostraSeparados();
}

void DialogoHistorico::mostraExecucoes(const QList<Execucao> &execucoes)
{
    GExecucoes->setRowCount(0);
    GExecucoes->setRowCount(int(execucoes.size()));
    int linha = 0;
    for (const Execucao &e : execucoes) {
        QList<QTableWidgetItem *> celulas{celula(MomentoNaTela(e.inicio)),
                                          celula(MomentoNaTela(e.fim)), celula(NomeTipo(e.tipo)),
                                          celula(ResultadoNaTela(e), e.texto)};
        // A sending run writes nothing into the host, a receiving run sends no file: each has
        // its own counts only.
        const Contagens &c = e.contagens;
        const bool recebimento = e.tipo == TipoExecucao::Recebimento;
        for (const int n : {c.pessoasInseridas, c.pessoasAtualizadas, c.domiciliosInseridos,
                            c.domiciliosAtualizados, c.domiciliosIgnorados, c.visitasInseridas,
                            c.visitasDuplicadas, c.visitasIgnoradas, c.separados, c.conflitos})
            celulas << (recebimento ? numero(n) : celula(QString()));
        for (const int n : {c.pessoasEnviadas, c.domiciliosEnviados, c.visitasEnviadas})
            celulas << (recebimento ? celula(QString()) : numero(n));
        celulas << celula(e.copia);
        for (int coluna = 0; coluna < celulas.size(); ++coluna)
            GExecucoes->setItem(linha, coluna, celulas.at(coluna));
        ++linha;
    }
    GExecucoes->resizeColumnsToContents();
}

void DialogoHistorico::mostraSeparados()
{
    // Rows are added in list order and must stay so: sorting the table alone would make a selected
    // row point at another record.
    GSeparados->setRowCount(0);
    GSeparados->setRowCount(int(m_separados.size()));
    int linha = 0;
    for (const RegistroSeparado &s : std::as_const(m_separados)) {
        const QList<QTableWidgetItem *> celulas{celula(MomentoNaTela(s.inicio)),
                                                celula(s.tabela),
                                                celula(s.chave),
                                                celula(s.nome),
                                                celula(s.motivo, s.motivo),
                                                celula(s.copia),
                                                celula(s.pendente ? u"sim"_s : u"não"_s)};
        for (int coluna = 0; coluna < celulas.size(); ++coluna)
            GSeparados->setItem(linha, coluna, celulas.at(coluna));
        ++linha;
    }
    GSeparados->resizeColumnsToContents();
    // Refilling can change the selection while the table is half built, so the button is settled
    // once more when rows and list agree.
    habilitaReimportar();
}

void DialogoHistorico::setReimportacaoHabilitada(bool habilitada)
{
    // Kept as a field because the selection can change long after the login state was set.
    m_reimportacao = habilitada;
    habilitaReimportar();
}

void DialogoHistorico::habilitaReimportar()
{
    // A record no longer waiting was written, or set aside again by a later run.
    const int linha = GSeparados->currentRow();
    // A current row can remain with nothing selected, hence both tests. The upper bound matters
    // during atualiza(), which empties m_separados while the table still has its old rows: row 2
    // against a size of 0 gives false instead of an out-of-range read.
    const bool aguardando = GSeparados->selectionModel()->hasSelection() && linha >= 0 &&
                            linha < m_separados.size() && m_separados.at(linha).pendente;
    BReimportar->setEnabled(m_reimportacao && aguardando);
    // The tip depends on the login alone, so a logged-in operator with no waiting record selected
    // sees the button disabled with its usual description.
    BReimportar->setToolTip(m_reimportacao ? u"Recebe de novo a cópia que guarda o registro "
                                             u"escolhido"_s
                                           : u"Faça o login para reimportar"_s);
}

// "Reimportar" of the history dialog: the received copy that holds a record set aside imported
// again for its agent, under the window's one-operation rules, as "Baixar" imports a download.

void DialogoHistorico::BReimportarClick()
{
    const int linha = GSeparados->currentRow();
    if (linha < 0 || linha >= m_separados.size())
        return;
    const RegistroSeparado registro = m_separados.at(linha);

    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"reimportação"_s, OperacaoEmAndamento::Alcance::Pasta))
        return;
    TDM &dm = m_contexto.DM();
    // Copies older than the deployment's days are deleted: say so rather than run and fail.
    const QString pasta = PastaRecebidos(dm.configuracao());
    const QString arquivo = QDir(pasta).filePath(registro.copia);
    if (registro.copia.isEmpty() || !QFileInfo(arquivo).isFile()) {
        marca.reset();
        m_contexto.mensagem(u"A cópia recebida \"%1\" não está mais em %2: não há o que "
                            u"reimportar."_s.arg(registro.copia, QDir::toNativeSeparators(pasta)),
                            QString(), Painel::Icone::Aviso);
        return;
    }
    const auto fim = qScopeGuard([this] { m_contexto.execucaoTerminou(); });

    Painel &painel = m_contexto.painel();
    painel.setProgressoAgentesMaximo(2);
    painel.setProgressoAgentes(1);
    const Resultado resultado =
        ImportaArquivo(dm, painel, m_agente.cns, arquivo, *marca, m_contexto.relogio());
    marca.reset();
    if (resultado.concluido())
        painel.setProgressoAgentes(2);
    atualiza();
    if (resultado.ok())
        m_contexto.mensagem(u"Processo concluído!"_s);
    else
        m_contexto.mensagem(resultado.texto());
}
