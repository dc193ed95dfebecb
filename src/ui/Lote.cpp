// The batch run of every agent marked for tablets, from its button, the tray command and the
// schedule's timer.
#include "context/OperacaoEmAndamento.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"
#include "ui/CaixaMensagem.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/MaskEdit.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// The run reads the option boxes as they are when each agent is exported, saved or not.
class ControlesJanela : public ControlesLote
{
public:
    explicit ControlesJanela(TFMenuQueloIntegradorMobile &janela) : m_janela(janela) {}

    void setBotaoHabilitado(bool habilitado) override
    {
        m_janela.BBaixarNuvemTodos->setEnabled(habilitado);
    }
    void limpaProblemas() override { m_janela.MProblemas->clear(); }
    OpcoesExportacao opcoesExportacao() const override { return m_janela.parametrosDosControles(); }

private:
    TFMenuQueloIntegradorMobile &m_janela;
};

} // namespace

void TFMenuQueloIntegradorMobile::BBaixarNuvemTodosClick()
{
    sincronizaTodos();
}

void TFMenuQueloIntegradorMobile::sincronizaTodos()
{
    ControlesJanela controles(*this);
    // A single-agent command or a run already under way holds the data module and the FTP
    // client: nothing is started, and whoever asked is told why.
    if (SincronizaTodos(DM(), painel(), controles, m_relogio) == FimSincronizacao::Recusada)
        CaixaMensagem::mostra(this, OperacaoEmAndamento::aviso(), QString(), Painel::Icone::Aviso);
}

void TFMenuQueloIntegradorMobile::Timer1Timer()
{
    const QStringList horarios{MEHorario1->texto(), MEHorario2->texto(), MEHorario3->texto()};
    if (HoraDeSincronizar(horarios, OperacaoEmAndamento::ativa(), m_relogio))
        sincronizaTodos();
}

void TFMenuQueloIntegradorMobile::setRelogio(Relogio relogio)
{
    m_relogio = std::move(relogio);
}
