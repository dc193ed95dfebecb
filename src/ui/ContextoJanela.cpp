#include "ui/ContextoJanela.h"

#include "base/Erro.h"
#include "base/Versao.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "ui/CaixaMensagem.h"
#include "ui/PainelJanela.h"
#include "ui/RelatorioErros.h"

#include <QTimer>
#include <QWidget>

using namespace Qt::StringLiterals;

ContextoJanela::ContextoJanela(QWidget &janela, std::function<ParametrosMobile()> parametros)
    : m_janela(janela), m_parametros(std::move(parametros))
{}

void ContextoJanela::conecta(PainelJanela &painel)
{
    m_painel = &painel;
}

void ContextoJanela::conecta(TDM &dm, TFProcura &procura)
{
    m_dm = &dm;
    m_procura = &procura;
}

TDM &ContextoJanela::DM() const
{
    Q_ASSERT(m_dm);
    return *m_dm;
}

TFProcura &ContextoJanela::FProcura() const
{
    Q_ASSERT(m_procura);
    return *m_procura;
}

Painel &ContextoJanela::painel() const
{
    Q_ASSERT(m_painel);
    return *m_painel;
}

// The mark is built inside the caller's optional, so it lasts as long as that variable. When
// emplace throws, the optional stays empty; exceptions other than Erro go on to the caller.
bool ContextoJanela::tomaMarca(std::optional<OperacaoEmAndamento> &marca, const QString &descricao,
                               OperacaoEmAndamento::Alcance alcance) const
{
    try {
        marca.emplace(descricao, alcance);
        return true;
    } catch (const Erro &e) {
        mensagem(e.mensagem(), QString(), Painel::Icone::Aviso);
        return false;
    }
}

void ContextoJanela::mensagem(const QString &texto, const QString &titulo,
                              Painel::Icone icone) const
{
    if (m_painel)
        m_painel->descarrega();
    CaixaMensagem::mostra(&m_janela, texto, titulo, icone);
}

void ContextoJanela::mensagem(const QString &texto) const
{
    mensagem(texto, TituloAplicacao, Painel::Icone::Nenhum);
}

void ContextoJanela::mostraErroDigitado(const QString &texto) const
{
    mensagem(texto, u"Erro, verifique os dados digitados."_s, Painel::Icone::Erro);
}

void ContextoJanela::gravaParametros(void (*grava)(TDM &, const ParametrosMobile &),
                                     const QString &descricao) const
{
    std::optional<OperacaoEmAndamento> marca;
    if (!tomaMarca(marca, descricao))
        return;
    QString erro;
    try {
        // Rolls the host transaction back itself when it fails.
        grava(DM(), parametrosDosControles());
    } catch (const std::exception &e) {
        erro = MensagemDoErro(e);
    }
    marca.reset();
    if (!erro.isEmpty())
        mostraErroDigitado(erro);
}

void ContextoJanela::execucaoTerminou() const
{
    if (m_painel)
        m_painel->execucaoTerminou();
    if (m_aoTerminar)
        QTimer::singleShot(0, &m_janela, m_aoTerminar);
}

void ContextoJanela::desfazTransacaoHost() const
{
    // Null until conecta(), when there is no transaction to undo.
    if (m_dm)
        m_dm->IBTransaction.rollbackQuietly();
}

void ContextoJanela::relataErro(const std::exception &erro) const
{
    // The one-operation mark was released on the way out: no run is left holding the host
    // transaction, so what the failed handler left in it goes.
    if (!OperacaoEmAndamento::ativa())
        desfazTransacaoHost();
    if (m_painel)
        m_painel->descarrega();
    RelataErro(erro);
}
