#include "historico/RegistroExecucao.h"

#include "base/Erro.h"
#include "context/Configuracao.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "historico/Historico.h"

using namespace Qt::StringLiterals;

namespace {

// Program-wide: everything runs on the main thread.
ColetaExecucoes *g_coleta = nullptr;

} // namespace

ColetaExecucoes::ColetaExecucoes()
{
    g_coleta = this;
}

ColetaExecucoes::~ColetaExecucoes()
{
    if (g_coleta == this)
        g_coleta = nullptr;
}

RegistroExecucao::RegistroExecucao(const Configuracao &configuracao, Painel &painel,
                                   TipoExecucao tipo, const QString &cartao, Relogio relogio)
    : m_configuracao(configuracao), m_painel(painel), m_relogio(std::move(relogio))
{
    m_execucao.tipo = tipo;
    m_execucao.cartao = cartao;
    m_execucao.inicio = m_relogio();
    m_execucao.processamento = OperacaoEmAndamento::identificador();
}

void RegistroExecucao::conclui(const Resultado &resultado)
{
    m_execucao.fim = m_relogio();
    m_execucao.situacao = SituacaoDe(resultado);
    m_execucao.texto = resultado.texto();
    // A run that did not go to its end is run again whole: its records are set aside anew then.
    if (!m_execucao.bemSucedida())
        m_execucao.separados.clear();
    const QString linha = GravaNoHistorico(m_configuracao, m_execucao, m_execucao.fim);
    if (!linha.isEmpty())
        m_painel.adicionaLog(linha);
    if (g_coleta)
        g_coleta->m_execucoes.append(m_execucao);
}

QString GravaNoHistorico(const Configuracao &configuracao, const Execucao &execucao,
                         const QDateTime &agora)
{
    QString aviso;
    try {
        Historico historico(configuracao);
        historico.abre(Historico::Modo::Gravacao, agora);
        if (!historico.ilegivelMovido().isEmpty())
            aviso = u"O histórico estava danificado e foi guardado como %1; um novo foi "
                    u"começado."_s.arg(historico.ilegivelMovido());
        historico.grava(execucao);
        if (const int dias = configuracao.diasHistorico(); dias > 0)
            historico.poda(agora.addDays(-dias));
    } catch (const std::exception &e) {
        return u"O histórico não foi gravado: "_s + MensagemDoErro(e);
    }
    return aviso;
}
