/*
 * Turns a list of runs into the summary's text lines, in two passes. The first gathers the runs by
 * card, with one place for a receiving run and one for a sending run; the second writes a line per
 * agent while adding up the totals. The heading is put in front last, since its numbers are known
 * only then. One table decides which counts are named, in what words and in what order.
 */
#include "historico/ResumoExecucao.h"

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// One count the summary names, after the run it belongs to: a new count is one more line.
struct Item
{
    TipoExecucao tipo;
    int Contagens::*campo;
    QString singular;
    QString plural;
};

const QList<Item> &itens()
{
    // Built once, on the first call. Its order is the order of the counts in the text, and a count
    // is named only for the kind of run given on its line.
    static const QList<Item> lista{
        {TipoExecucao::Recebimento, &Contagens::pessoasInseridas, u"pessoa inserida"_s,
         u"pessoas inseridas"_s},
        {TipoExecucao::Recebimento, &Contagens::pessoasAtualizadas, u"pessoa atualizada"_s,
         u"pessoas atualizadas"_s},
        {TipoExecucao::Recebimento, &Contagens::domiciliosInseridos, u"domicílio inserido"_s,
         u"domicílios inseridos"_s},
        {TipoExecucao::Recebimento, &Contagens::domiciliosAtualizados, u"domicílio atualizado"_s,
         u"domicílios atualizados"_s},
        {TipoExecucao::Recebimento, &Contagens::visitasInseridas, u"visita inserida"_s,
         u"visitas inseridas"_s},
        {TipoExecucao::Recebimento, &Contagens::separados, u"registro separado"_s,
         u"registros separados"_s},
        {TipoExecucao::Recebimento, &Contagens::conflitos, u"conflito"_s, u"conflitos"_s},
        {TipoExecucao::Envio, &Contagens::pessoasEnviadas, u"pessoa enviada"_s,
         u"pessoas enviadas"_s},
        {TipoExecucao::Envio, &Contagens::domiciliosEnviados, u"domicílio enviado"_s,
         u"domicílios enviados"_s},
        {TipoExecucao::Envio, &Contagens::visitasEnviadas, u"visita enviada"_s,
         u"visitas enviadas"_s},
    };
    return lista;
}

QString quantos(int n, const QString &singular, const QString &plural)
{
    // Zero takes the plural: 0 gives "0 enviados", 1 gives "1 enviado".
    return QString::number(n) + u' ' + (n == 1 ? singular : plural);
}

// The counts of `tipo` that are not zero, joined; empty when all are.
QString contagens(const Contagens &c, TipoExecucao tipo)
{
    QStringList partes;
    for (const Item &item : itens()) {
        // The kind is checked too because the grand total holds the counts of both kinds in one
        // Contagens.
        if (item.tipo == tipo && c.*item.campo != 0)
            partes << quantos(c.*item.campo, item.singular, item.plural);
    }
    return partes.join(u", "_s);
}

// "sim", with what it wrote, or "não: " and why.
QString parte(const QString &nome, const Execucao &e)
{
    // simplified() turns line breaks in the result's text into single spaces, so the agent keeps
    // to one line.
    if (!e.bemSucedida())
        return nome + u": não: "_s + e.resultado().simplified();
    const QString feito = contagens(e.contagens, e.tipo);
    // A sending run without counts reads just "enviado: sim".
    if (feito.isEmpty() && e.tipo == TipoExecucao::Recebimento)
        return nome + u": sim, nada a gravar"_s;
    return nome + u": sim"_s + (feito.isEmpty() ? QString() : u", "_s + feito);
}

struct DoAgente
{
    QString cartao;
    std::optional<Execucao> recebimento;
    std::optional<Execucao> envio;
};

} // namespace

QStringList ResumoExecucao(const QList<Execucao> &execucoes, const QHash<QString, QString> &nomes)
{
    QList<DoAgente> agentes;
    for (const Execucao &e : execucoes) {
        // Agents stay in the order of their first run. A later run of the same kind for the same
        // card replaces the earlier one, so a card received twice counts once, with its second
        // result. Runs with an empty card share one entry.
        auto it = std::find_if(agentes.begin(), agentes.end(),
                               [&](const DoAgente &a) { return a.cartao == e.cartao; });
        if (it == agentes.end())
            it = agentes.insert(agentes.end(), DoAgente{e.cartao, {}, {}});
        (e.tipo == TipoExecucao::Envio ? it->envio : it->recebimento) = e;
    }
    if (agentes.isEmpty())
        return {u"Resumo: nenhum ACS processado."_s};

    int recebidos = 0;
    int enviados = 0;
    int falhas = 0;
    Contagens total;
    QStringList linhas;
    for (const DoAgente &a : std::as_const(agentes)) {
        QStringList partes;
        bool falhou = false;
        for (const auto &[nome, e] :
             {std::pair{u"recebido"_s, a.recebimento}, std::pair{u"enviado"_s, a.envio}}) {
            if (!e)
                continue;
            partes << parte(nome, *e);
            if (!e->bemSucedida())
                falhou = true;
            else
                ++(e->tipo == TipoExecucao::Envio ? enviados : recebidos);
            total += e->contagens;
        }
        // Counted per agent, not per run: one who was received but failed to be sent adds 1 to
        // `recebidos` and 1 to `falhas`; one who failed at both still adds only 1 to `falhas`.
        falhas += falhou ? 1 : 0;
        const QString nome = nomes.value(a.cartao);
        const QString quem = a.cartao.isEmpty() ? u"(sem cartão SUS)"_s
                             : nome.isEmpty()   ? a.cartao
                                                : nome + u" ("_s + a.cartao + u')';
        linhas << u"  "_s + quem + u": "_s + partes.join(u"; "_s);
    }

    QStringList cabecalho{quantos(int(agentes.size()), u"ACS"_s, u"ACS"_s),
                          quantos(recebidos, u"recebido"_s, u"recebidos"_s),
                          quantos(enviados, u"enviado"_s, u"enviados"_s)};
    if (falhas > 0)
        cabecalho << quantos(falhas, u"com falha"_s, u"com falha"_s);
    // With two agents received, one of them sent and the other failing there: "Resumo: 2 ACS, 2
    // recebidos, 1 enviado, 1 com falha".
    linhas.prepend(u"Resumo: "_s + cabecalho.join(u", "_s));
    // With a single agent the sum would only repeat his line.
    if (agentes.size() > 1) {
        QStringList soma;
        for (const TipoExecucao tipo : {TipoExecucao::Recebimento, TipoExecucao::Envio}) {
            const QString feito = contagens(total, tipo);
            if (!feito.isEmpty())
                soma << feito;
        }
        if (!soma.isEmpty())
            linhas << u"  Total: "_s + soma.join(u", "_s);
    }
    return linhas;
}
