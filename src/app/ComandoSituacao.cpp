/*
 * Reads the state of the agents once, through LeSituacao, and renders that one result either as
 * JSON or as an aligned table followed by the list of agents needing attention. Results go to
 * `saida` and failures to `erros`, so the JSON can be parsed even when a source could not be read.
 * The exit status is worked out last, after what is known has been printed.
 */
#include "app/ComandoSituacao.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "historico/Historico.h"
#include "historico/SituacaoAgentes.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// A default QJsonValue is null, so an empty text reads as null and not as "".
QJsonValue textoOuNulo(const QString &texto)
{
    return texto.isEmpty() ? QJsonValue() : QJsonValue(texto);
}

QJsonValue momentoOuNulo(const QDateTime &momento)
{
    return momento.isValid() ? QJsonValue(TextoMomento(momento)) : QJsonValue();
}

// An agent without such a run gets null in place of the whole object. When there was a run, its
// counts are written even if zero.
QJsonValue execucaoJson(const std::optional<Execucao> &e)
{
    if (!e)
        return QJsonValue();
    const Contagens &c = e->contagens;
    return QJsonObject{
        {u"inicio"_s, momentoOuNulo(e->inicio)},
        {u"fim"_s, momentoOuNulo(e->fim)},
        {u"resultado"_s, e->resultado()},
        {u"pessoas_inseridas"_s, c.pessoasInseridas},
        {u"pessoas_atualizadas"_s, c.pessoasAtualizadas},
        {u"domicilios_inseridos"_s, c.domiciliosInseridos},
        {u"domicilios_atualizados"_s, c.domiciliosAtualizados},
        {u"domicilios_ignorados"_s, c.domiciliosIgnorados},
        {u"visitas_inseridas"_s, c.visitasInseridas},
        {u"visitas_duplicadas"_s, c.visitasDuplicadas},
        {u"visitas_ignoradas"_s, c.visitasIgnoradas},
        {u"separados"_s, c.separados},
        {u"conflitos"_s, c.conflitos},
        {u"copia"_s, textoOuNulo(e->copia)},
    };
}

// Each agent gets the same keys, with null for what is unknown, so a reader need not test whether
// a key exists.
QJsonArray json(const QList<SituacaoAgente> &agentes)
{
    QJsonArray lista;
    for (const SituacaoAgente &s : agentes) {
        lista.append(QJsonObject{
            {u"codigo"_s, textoOuNulo(s.agente.codigo)},
            {u"nome"_s, textoOuNulo(s.agente.nome)},
            {u"cartao"_s, textoOuNulo(s.agente.cns)},
            {u"ultimo_recebimento"_s, execucaoJson(s.ultimoRecebimento)},
            {u"ultimo_envio"_s, execucaoJson(s.ultimoEnvio)},
            {u"ultimo_trabalho_tablet"_s, momentoOuNulo(s.ultimoTrabalho)},
            {u"dias_sem_trabalho"_s,
             s.diasSemTrabalho ? QJsonValue(*s.diasSemTrabalho) : QJsonValue()},
            {u"separados_pendentes"_s, s.separadosPendentes},
            {u"atencao"_s, s.atencao},
            {u"motivo_atencao"_s, textoOuNulo(s.motivoAtencao)},
        });
    }
    return lista;
}

QString quando(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(u"dd/MM/yyyy HH:mm"_s) : u"-"_s;
}

// Gives the start of the run and its outcome, such as `05/03/2024 14:30 ok`, or `-` when there was
// none.
QString resumo(const std::optional<Execucao> &e)
{
    if (!e)
        return u"-"_s;
    return quando(e->inicio) + u' ' + (e->bemSucedida() ? u"ok"_s : u"falhou"_s);
}

// Builds all the rows as text first, the header among them, because a column's width is known only
// once its longest cell has been seen.
void texto(QTextStream &saida, const QList<SituacaoAgente> &agentes)
{
    QList<QStringList> linhas{{u"ACS"_s, u"Código"_s, u"Cartão SUS"_s, u"Último recebimento"_s,
                               u"Último envio"_s, u"Trabalho do tablet"_s, u"Dias"_s,
                               u"Separados"_s, u"Atenção"_s}};
    for (const SituacaoAgente &s : agentes)
        linhas.append({s.agente.nome.isEmpty() ? u"?"_s : s.agente.nome,
                       s.agente.codigo.isEmpty() ? u"?"_s : s.agente.codigo,
                       s.agente.cns.isEmpty() ? u"-"_s : s.agente.cns, resumo(s.ultimoRecebimento),
                       resumo(s.ultimoEnvio), quando(s.ultimoTrabalho),
                       s.diasSemTrabalho ? QString::number(*s.diasSemTrabalho) : u"-"_s,
                       QString::number(s.separadosPendentes), s.atencao ? u"SIM"_s : QString()});
    QList<qsizetype> larguras(linhas.first().size(), 0);
    for (const QStringList &l : std::as_const(linhas))
        for (qsizetype i = 0; i < l.size(); ++i)
            larguras[i] = std::max(larguras[i], l.at(i).size());
    for (const QStringList &l : std::as_const(linhas)) {
        QString linha;
        // Two blanks separate the columns: if the longest cell has 10 characters, each cell of
        // that column is padded to 12. The trim below removes the padding after the last cell.
        for (qsizetype i = 0; i < l.size(); ++i)
            linha += l.at(i).leftJustified(larguras[i] + 2);
        saida << linha.trimmed() << '\n';
    }

    // Set once the heading is out, so it appears before the first agent listed and not at all when
    // no agent needs attention.
    bool titulo = false;
    for (const SituacaoAgente &s : agentes) {
        if (!s.atencao)
            continue;
        if (!titulo)
            saida << "\nPrecisam de atenção:\n";
        titulo = true;
        // The arg() taking three texts replaces them in one pass, so a `%2` inside a name is not
        // taken for a placeholder. The card number stands in for a missing name.
        QString linha = u"  %1 (código %2): %3"_s.arg(
            s.agente.nome.isEmpty() ? s.agente.cns : s.agente.nome,
            s.agente.codigo.isEmpty() ? u"?"_s : s.agente.codigo, s.motivoAtencao);
        // The reason for a failed receipt is added with its line breaks turned into blanks,
        // keeping each agent on one line.
        if (s.ultimoRecebimento && !s.ultimoRecebimento->bemSucedida())
            linha += u": "_s + s.ultimoRecebimento->resultado().replace(u'\n', u' ');
        saida << linha << '\n';
    }
}

} // namespace

int ComandoSituacao(const Configuracao &configuracao, const QStringList &argumentos,
                    QTextStream &saida, QTextStream &erros, const QDateTime &agora)
{
    // The whole list is compared, so `--json` given twice or followed by another word is refused.
    const bool comJson = argumentos == QStringList{u"--json"_s};
    if (!argumentos.isEmpty() && !comJson) {
        erros << "Uso: situacao [--json]" << Qt::endl;
        return 2;
    }
    // A host database that cannot be reached, its setting included, still leaves the list of
    // the history; any other setting it cannot use ends the command.
    try {
        configuracao.exigeValida(Configuracao::Verificacao::SemBancoHost);
    } catch (const Erro &e) {
        erros << e.mensagem() << Qt::endl;
        return 2;
    }
    TDM dm(configuracao);
    const SituacaoGeral geral = LeSituacao(dm, agora);
    if (!geral.falhaHost.isEmpty())
        erros << "Sem acesso ao banco de dados do Quelo; a lista vem só do histórico: "
              << geral.falhaHost << Qt::endl;
    if (!geral.falhaHistorico.isEmpty())
        erros << "O histórico não pôde ser lido: " << geral.falhaHistorico << Qt::endl;

    if (comJson)
        saida << QJsonDocument(json(geral.agentes)).toJson(QJsonDocument::Indented);
    else
        texto(saida, geral.agentes);
    saida.flush();

    // A source that could not be read outranks attention: with the host out of reach and one agent
    // needing attention the status is 2, because the list may be incomplete.
    if (!geral.falhaHost.isEmpty() || !geral.falhaHistorico.isEmpty())
        return 2;
    return geral.algumaAtencao() ? 1 : 0;
}
