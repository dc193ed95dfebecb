/*
 * Builds the table of agents by joining two sources: the host's list of marked agents says which
 * rows there are, and the history fills them in. Each source is read under its own error handling,
 * so one failing leaves its text in the result and the other still gives what it can. The rows
 * keep the order of the list they come from.
 */
#include "historico/SituacaoAgentes.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "historico/Historico.h"

#include <algorithm>

using namespace Qt::StringLiterals;

bool SituacaoGeral::algumaAtencao() const
{
    return std::any_of(agentes.cbegin(), agentes.cend(),
                       [](const SituacaoAgente &s) { return s.atencao; });
}

QList<Agente> LeAgentesMarcados(TDM &dm)
{
    dm.reconectaHost();
    // The code breaks ties between equal names, so the rows keep a steady order.
    HostQuery &q = dm.consultaHost({u"select codigo, nome, cns from profissionais"_s,
                                    u"where SincronizarTablet = 'Sim' order by nome, codigo"_s});
    q.open();
    return LeAgentes(q);
}

namespace {

SituacaoAgente situacaoDe(Historico &historico, const Agente &agente, const QDateTime &agora,
                          int diasLimite)
{
    SituacaoAgente s;
    s.agente = agente;
    // Runs are found by card, so without one the history is not asked and the row keeps no runs.
    if (agente.cns.trimmed().isEmpty()) {
        s.atencao = true;
        s.motivoAtencao = u"sem cartão SUS: não recebe nem envia arquivo"_s;
        return s;
    }
    s.ultimoRecebimento = historico.ultima(agente.cns, TipoExecucao::Recebimento);
    s.ultimoEnvio = historico.ultima(agente.cns, TipoExecucao::Envio);
    s.ultimoTrabalho = historico.ultimoTrabalho(agente.cns);
    s.separadosPendentes = historico.separadosPendentes(agente.cns);
    if (s.ultimoTrabalho.isValid())
        s.diasSemTrabalho = int(s.ultimoTrabalho.date().daysTo(agora.date()));

    // A tablet that never sent work is measured from its first receiving run, while
    // `diasSemTrabalho` stays empty; with neither date, age raises no attention.
    const QDateTime desde =
        s.ultimoTrabalho.isValid() ? s.ultimoTrabalho : historico.primeiroRecebimento(agente.cns);
    // Only one reason is given, and a failed receiving run comes before age. Calendar days are
    // compared strictly: with a limit of 5, day 5 passes and day 6 stands out.
    if (s.ultimoRecebimento && !s.ultimoRecebimento->bemSucedida()) {
        s.atencao = true;
        s.motivoAtencao = u"o último recebimento falhou"_s;
    } else if (desde.isValid() && desde.date().daysTo(agora.date()) > diasLimite) {
        s.atencao = true;
        s.motivoAtencao = u"o tablet não envia trabalho novo há mais de %1 dias"_s.arg(diasLimite);
    }
    return s;
}

} // namespace

QList<SituacaoAgente> MontaSituacao(Historico &historico,
                                    const std::optional<QList<Agente>> &agentes,
                                    const QDateTime &agora, int diasLimite)
{
    QList<Agente> lista;
    // An empty list is not a missing one: it gives no rows, while nullopt falls back to the
    // history's cards.
    if (agentes) {
        lista = *agentes;
    } else {
        for (const QString &cartao : historico.cartoes())
            lista.append({QString(), QString(), cartao});
    }
    QList<SituacaoAgente> situacao;
    for (const Agente &agente : std::as_const(lista))
        situacao.append(situacaoDe(historico, agente, agora, diasLimite));
    return situacao;
}

SituacaoGeral LeSituacao(TDM &dm, const QDateTime &agora)
{
    SituacaoGeral geral;
    std::optional<QList<Agente>> agentes;
    try {
        agentes = LeAgentesMarcados(dm);
    } catch (const std::exception &e) {
        geral.falhaHost = MensagemDoErro(e);
    }
    Historico historico(dm.configuracao());
    try {
        historico.abre(Historico::Modo::Leitura);
        geral.agentes =
            MontaSituacao(historico, agentes, agora, dm.configuracao().diasSemTrabalho());
        geral.ultimoProcessamento = historico.ultimoProcessamento();
    } catch (const std::exception &e) {
        // The history may fail after the rows were filled, so they are rebuilt from the host's
        // list with the agent alone, and none of them stands out.
        geral.falhaHistorico = MensagemDoErro(e);
        if (agentes) {
            geral.agentes.clear();
            for (const Agente &agente : std::as_const(*agentes)) {
                SituacaoAgente s;
                s.agente = agente;
                geral.agentes.append(s);
            }
        }
    }
    return geral;
}
