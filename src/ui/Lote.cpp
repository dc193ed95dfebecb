// The batch run of every agent marked for tablets, from its button, the tray's command and the
// schedule.
#include "context/OperacaoEmAndamento.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"
#include "ui/ContextoJanela.h"
#include "ui/PaginaProblemas.h"
#include "ui/PaginaTodos.h"

#include <QPushButton>

namespace {

// The run reads the option boxes as they are when each agent is exported, saved or not.
class ControlesJanela : public ControlesLote
{
public:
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

void PaginaTodos::BBaixarNuvemTodosClick()
{
    sincronizaTodos();
}

FimSincronizacao PaginaTodos::sincronizaTodos(bool avisaRecusa, const QString &linhaAtraso)
{
    ControlesJanela controles(*BBaixarNuvemTodos, m_problemas, m_contexto);
    // A single-agent command or a run already under way holds the data module and the FTP
    // client: nothing is started, and whoever asked is told why.
    const FimSincronizacao fim = SincronizaTodos(m_contexto.DM(), m_contexto.painel(), controles,
                                                 m_contexto.relogio(), linhaAtraso);
    if (fim == FimSincronizacao::Recusada && avisaRecusa)
        m_contexto.mensagem(OperacaoEmAndamento::ultimaRecusa(), QString(), Painel::Icone::Aviso);
    if (fim != FimSincronizacao::Recusada)
        m_contexto.execucaoTerminou();
    return fim;
}
