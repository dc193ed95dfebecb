#include "app/ResumoDoComando.h"

#include "app/SaidaConsole.h"
#include "context/Agente.h"
#include "historico/ResumoExecucao.h"

#include <QTextStream>

namespace {

// Program-wide: everything runs on the main thread.
ResumoDoComando *g_atual = nullptr;

} // namespace

ResumoDoComando::ResumoDoComando(const QString &caminhoLog) : m_caminhoLog(caminhoLog)
{
    g_atual = this;
}

ResumoDoComando::~ResumoDoComando()
{
    if (g_atual == this)
        g_atual = nullptr;
    // A command refused or stopped before its first agent has said why; nothing ran.
    if (m_coleta.execucoes().isEmpty())
        return;
    QTextStream &saida = SaidaConsole::saida();
    SaidaConsole::progresso(QString());
    for (const QString &linha : ResumoExecucao(m_coleta.execucoes(), m_nomes))
        saida << linha << '\n';
    if (SaidaConsole::mostraProgresso() && !m_caminhoLog.isEmpty())
        saida << "Registro completo desta execução: " << m_caminhoLog << '\n';
    saida.flush();
}

void ResumoDoComando::nomeia(const Agente &agente)
{
    if (g_atual && !agente.cns.isEmpty())
        g_atual->m_nomes.insert(agente.cns, agente.nome);
}
