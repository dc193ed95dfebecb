/*
 * Lays out the three schedule hours and the batch button, and runs the batch for whoever asks. The
 * hours pass through as plain text, to and from ParametrosMobile or as a list, without being
 * checked here. Button and outside callers meet in sincronizaTodos, which gives the run a
 * ControlesJanela, its only way to this page's button, the problems list and the option boxes. The
 * window is told of the end unless the run was refused.
 */
#include "ui/PaginaTodos.h"

#include "context/OperacaoEmAndamento.h"
#include "context/ParametrosMobileHost.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"
#include "ui/ContextoJanela.h"
#include "ui/Controles.h"
#include "ui/MaskEdit.h"
#include "ui/PaginaProblemas.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace Controles;

namespace {

// The run reads the option boxes as they are when each agent is exported, saved or not.
class ControlesJanela : public ControlesLote
{
public:
    // Only references are kept, so the button, the page and the context must outlive this object;
    // sincronizaTodos creates it for a single run.
    ControlesJanela(QPushButton &botao, PaginaProblemas &problemas, const ContextoJanela &contexto)
        : m_botao(botao), m_problemas(problemas), m_contexto(contexto)
    {}

    void setBotaoHabilitado(bool habilitado) override { m_botao.setEnabled(habilitado); }
    void limpaProblemas() override { m_problemas.limpaProblemas(); }
    OpcoesExportacao opcoesExportacao() const override
    {
        return m_contexto.parametrosDosControles();
    }

private:
    QPushButton &m_botao;
    PaginaProblemas &m_problemas;
    const ContextoJanela &m_contexto;
};

} // namespace

PaginaTodos::PaginaTodos(ContextoJanela &contexto, PaginaProblemas &problemas, QWidget *parent)
    : QWidget(parent), m_contexto(contexto), m_problemas(problemas)
{
    setObjectName(u"TSTodos"_s);
    GBAgendamento = cria<QGroupBox>(u"GBAgendamento"_s, u"Agendamento"_s);
    Label7 = rotulo(u"Label7"_s, u"Horário:"_s);
    Label8 = rotulo(u"Label8"_s, u"Horário:"_s);
    Label9 = rotulo(u"Label9"_s, u"Horário:"_s);
    MEHorario1 = cria<MaskEdit>(u"MEHorario1"_s, u"99:99"_s);
    MEHorario2 = cria<MaskEdit>(u"MEHorario2"_s, u"99:99"_s);
    MEHorario3 = cria<MaskEdit>(u"MEHorario3"_s, u"99:99"_s);
    BGravar = botao(u"BGravar"_s, u"Gravar Agendamento"_s);
    auto *agenda = new QGridLayout(GBAgendamento);
    int linha = 0;
    for (auto [r, h] : {std::pair{Label7, MEHorario1}, std::pair{Label8, MEHorario2},
                        std::pair{Label9, MEHorario3}}) {
        h->setFixedWidth(50);
        agenda->addWidget(r, linha, 0);
        // The increment comes after the box is placed, so label and box share a row: the pairs
        // take rows 0 to 2 and linha ends at 3, the row of the save button, which spans both
        // columns.
        agenda->addWidget(h, linha++, 1);
    }
    agenda->addWidget(BGravar, linha, 0, 1, 2);

    BBaixarNuvemTodos = botao(u"BBaixarNuvemTodos"_s, u"Baixar da Nuvem e receber no Quelo   /   "
                                                      u"Enviar do Quelo para a Nuvem Atualizado"_s);
    LSituacao = rotulo(u"LSituacao"_s, u"..."_s);

    auto *direita = new QVBoxLayout;
    direita->addWidget(BBaixarNuvemTodos);
    direita->addWidget(LSituacao);
    // Takes the spare height, keeping the button and the label at the top.
    direita->addStretch(1);
    auto *l = new QHBoxLayout(this);
    l->addWidget(GBAgendamento);
    l->addLayout(direita, 1);

    m_contexto.liga(BGravar, &QPushButton::clicked, this, [this] { BGravarClick(); });
    m_contexto.liga(BBaixarNuvemTodos, &QPushButton::clicked, this,
                    [this] { BBaixarNuvemTodosClick(); });
}

void PaginaTodos::leHorarios(ParametrosMobile &p) const
{
    // Only these three fields are written; whatever else the caller has in p stays as it was.
    p.HoraAgendamento1 = MEHorario1->texto();
    p.HoraAgendamento2 = MEHorario2->texto();
    p.HoraAgendamento3 = MEHorario3->texto();
}

void PaginaTodos::mostraHorarios(const ParametrosMobile &p)
{
    MEHorario1->setText(p.HoraAgendamento1);
    MEHorario2->setText(p.HoraAgendamento2);
    MEHorario3->setText(p.HoraAgendamento3);
}

QStringList PaginaTodos::horarios() const
{
    return {MEHorario1->texto(), MEHorario2->texto(), MEHorario3->texto()};
}

void PaginaTodos::BGravarClick()
{
    // The page hands over the function that saves and the name of the operation; it neither
    // collects the values nor writes them itself.
    m_contexto.gravaParametros(&GravaAgendamento, u"gravação do agendamento"_s);
}

void PaginaTodos::setSituacao(const QString &texto)
{
    LSituacao->setText(texto);
    // setText alone would wait for the event loop to paint; repaint draws at once, even while a
    // run keeps that loop busy.
    LSituacao->repaint();
}

void PaginaTodos::setAgendamentoHabilitado(bool habilitado)
{
    // Disabling the group disables the hour boxes and the save button inside it. The batch button
    // lies outside and is not touched.
    GBAgendamento->setEnabled(habilitado);
}

QWidget *PaginaTodos::encadeiaTab(QWidget *anterior)
{
    return Controles::encadeiaTab(anterior,
                                  {MEHorario1, MEHorario2, MEHorario3, BGravar, BBaixarNuvemTodos});
}

// The batch run of every agent marked for tablets, from its button, the tray's command and the
// schedule.

void PaginaTodos::BBaixarNuvemTodosClick()
{
    // The defaults apply: a refusal is shown to the operator and there is no delay line. The
    // result can be dropped because sincronizaTodos has already reported it.
    sincronizaTodos();
}

FimSincronizacao PaginaTodos::sincronizaTodos(bool avisaRecusa, const QString &linhaAtraso)
{
    // Lives on the stack until the method returns, so it is there for the whole call that uses it.
    ControlesJanela controles(*BBaixarNuvemTodos, m_problemas, m_contexto);
    // A single-agent command or a run already under way holds the data module and the FTP
    // client: nothing is started, and whoever asked is told why.
    const FimSincronizacao fim = SincronizaTodos(m_contexto.DM(), m_contexto.painel(), controles,
                                                 m_contexto.relogio(), linhaAtraso);
    // The reason is fetched right after the refused start, while it is still the latest one.
    if (fim == FimSincronizacao::Recusada && avisaRecusa)
        m_contexto.mensagem(OperacaoEmAndamento::ultimaRecusa(), QString(), Painel::Icone::Aviso);
    // A refused run did nothing that needs refreshing; any other result, a failed one too, counts
    // as a run that ended.
    if (fim != FimSincronizacao::Recusada)
        m_contexto.execucaoTerminou();
    return fim;
}
