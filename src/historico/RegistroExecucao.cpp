#include "historico/RegistroExecucao.h"

#include "base/Erro.h"
#include "context/Configuracao.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "historico/Historico.h"

#include <deque>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Program-wide: everything runs on the main thread.
ColetaExecucoes *g_coleta = nullptr;

// A run to be kept, once its result is known.
struct Conclusao
{
    const Configuracao &configuracao;
    Painel &painel;
    Relogio relogio;
    Execucao execucao;
    bool pronta = false;
};

// The runs whose keeping waits for an earlier one still pending, in the order they ended.
std::deque<std::shared_ptr<Conclusao>> g_fila;

void fecha(Execucao &execucao, const Resultado &resultado, const Relogio &relogio)
{
    execucao.fim = relogio();
    execucao.situacao = SituacaoDe(resultado);
    execucao.texto = resultado.texto();
    // A run that did not go to its end is run again whole: its records are set aside anew then.
    if (!execucao.bemSucedida())
        execucao.separados.clear();
}

} // namespace

void RegistroExecucao::guarda(const Configuracao &configuracao, Painel &painel,
                              const Execucao &execucao)
{
    const QString linha = GravaNoHistorico(configuracao, execucao, execucao.fim);
    if (!linha.isEmpty())
        painel.adicionaLog(linha);
    if (g_coleta)
        g_coleta->m_execucoes.append(execucao);
}

void RegistroExecucao::esvaziaFila()
{
    while (!g_fila.empty() && g_fila.front()->pronta) {
        const std::shared_ptr<Conclusao> c = g_fila.front();
        g_fila.pop_front();
        guarda(c->configuracao, c->painel, c->execucao);
    }
}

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
    fecha(m_execucao, resultado, m_relogio);
    // Kept at once, unless an earlier run still pending must be kept first.
    g_fila.push_back(std::make_shared<Conclusao>(
        Conclusao{m_configuracao, m_painel, m_relogio, m_execucao, true}));
    esvaziaFila();
}

void RegistroExecucao::adia(ResultadoPendente &pendencia)
{
    auto conclusao = std::make_shared<Conclusao>(
        Conclusao{m_configuracao, m_painel, m_relogio, m_execucao, false});
    g_fila.push_back(conclusao);
    pendencia.quandoConcluir([conclusao](const Resultado &resultado) {
        fecha(conclusao->execucao, resultado, conclusao->relogio);
        conclusao->pronta = true;
        esvaziaFila();
    });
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
