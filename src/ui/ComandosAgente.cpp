// The single-agent commands of the page "Selecionar um ACS": export to the agent's tablet
// file on the FTP server, and import of what the agent recorded.
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "context/ParametrosMobileHost.h"
#include "export/ExportaParaMobile.h"
#include "import/ImportaDoMobile.h"
#include "ui/ContextoJanela.h"
#include "ui/MaskEdit.h"
#include "ui/PaginaUnico.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

void PaginaUnico::BTransferirParaMobileClick()
{
    // Only that the fields are filled: the dates were checked when they were left.
    if (MEDataInicial->texto() == MEDataInicial->textoVazio()) {
        m_contexto.mensagem(u"Informe a data inicial!"_s);
        MEDataInicial->setFocus();
        return;
    }
    if (MEDataFinal->texto() == MEDataFinal->textoVazio()) {
        m_contexto.mensagem(u"Informe a data final!"_s);
        MEDataFinal->setFocus();
        return;
    }
    if (ECodProfissional->text().isEmpty()) {
        m_contexto.mensagem(u"Informe o profissional!"_s);
        ECodProfissional->setFocus();
        return;
    }

    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"exportação"_s, OperacaoEmAndamento::Alcance::Pasta))
        return;
    const auto fim = qScopeGuard([this] { m_contexto.execucaoTerminou(); });
    const std::optional<Agente> agente = agenteConferido();
    if (!agente)
        return;
    TDM &dm = m_contexto.DM();
    Painel &painel = m_contexto.painel();
    // The options on screen are the ones exported; keeping them for the next start is a
    // convenience, and a host that cannot store them does not stop the export.
    const ParametrosMobile opcoes = m_contexto.parametrosDosControles();
    try {
        GravaOpcoesExportacao(dm, opcoes);
    } catch (const std::exception &) {
    }

    painel.setProgressoAgentesMaximo(2);
    painel.setProgressoAgentes(1);
    const Resultado resultado =
        ExportaParaMobile(dm, painel, ECodProfissional->text(), agente->cns, MEDataInicial->texto(),
                          MEDataFinal->texto(), opcoes, *marca);
    marca.reset();
    // Any other result was already told by the export itself.
    if (resultado.ok()) {
        painel.setProgressoAgentes(2);
        m_contexto.mensagem(u"Processo concluído!"_s);
    }
}

void PaginaUnico::BBaixarArquivoFtpClick()
{
    std::optional<OperacaoEmAndamento> marca;
    if (!m_contexto.tomaMarca(marca, u"importação"_s, OperacaoEmAndamento::Alcance::Pasta))
        return;
    const auto fim = qScopeGuard([this] { m_contexto.execucaoTerminou(); });
    const std::optional<Agente> agente = agenteConferido();
    if (!agente)
        return;
    Painel &painel = m_contexto.painel();
    painel.setProgressoAgentesMaximo(2);
    painel.setProgressoAgentes(1);
    const Resultado resultado = ImportaDoMobile(m_contexto.DM(), painel, agente->cns, *marca);
    marca.reset();
    if (resultado.concluido())
        painel.setProgressoAgentes(2);
    if (resultado.ok())
        m_contexto.mensagem(u"Processo concluído!"_s);
    else
        m_contexto.mensagem(resultado.texto());
}
