#include "sync/SincronizacaoLote.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "base/SimNao.h"
#include "context/Agente.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "context/TravaAgente.h"
#include "export/ExportaParaMobile.h"
#include "import/ArquivoRecebido.h"
#include "import/ImportaDoMobile.h"
#include "mobile/NomeArquivo.h"
#include "sql/Redefine.h"
#include "sync/ControlesLote.h"
#include "transfer/ConferenciaRemota.h"
#include "transfer/FtpClient.h"
#include "transfer/TransferenciasLote.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include <QHash>
#include <QList>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

const QString TituloErro = u"Problema encontrado ao baixar arquivos do ACS"_s;
// The same while the fresh files go out: the operator must know which half failed.
const QString TituloErroEnvio = u"Problema encontrado ao enviar arquivos para o ACS"_s;
const QString Seta = u"     -->> "_s;

// The whole list, read before the first agent: every import and export reconnects the host
// database, which closes the query.
QList<Agente> leAgentes(TDM &dm, bool envio)
{
    HostQuery &q = dm.IBQProfissionais;
    Redefine(q, {u"select p.codigo, P.NOME, P.CODUNIDADE, P.PRESCRITOR, p.cns, U.DATADESATIVADO "
                 u"AS UNIDADEDESATIVADA from PROFISSIONAIS P LEFT OUTER JOIN UNIDADES U ON "
                 u"P.CODUNIDADE=U.CODIGO "_s,
                 envio ? u"where p.SincronizarTablet = 'Sim' and p.PodeEnviarTablet = 'Sim'"_s
                       : u"where p.SincronizarTablet = 'Sim'"_s});
    q.open();
    return LeAgentes(q);
}

// Committed at once, together with whatever the import left in the transaction; through the
// agent's turn (TravaAgente) when the run holds it. `mantemNoTurno`: kept in the turn's own
// transaction instead, seen by the others when the turn ends. Committing it there lets the lock
// go for an instant, in which another integrator could take the agent and receive again the
// file this run has just received.
void gravaPodeEnviar(TDM &dm, const QString &codigo, const QString &valor,
                     TravaAgente *turno = nullptr, bool mantemNoTurno = false)
{
    if (turno) {
        turno->gravaPodeEnviar(valor);
        if (!mantemNoTurno)
            turno->confirma();
        if (dm.IBTransaction.inTransaction())
            dm.IBTransaction.commitRetaining();
        return;
    }
    HostQuery &q = dm.consultaHost({u"update profissionais set PodeEnviarTablet = :pparametro"_s,
                                    u"where codigo = :pcodigo"_s});
    q.paramByName(u"pparametro"_s).setAsString(valor);
    q.paramByName(u"pcodigo"_s).setAsString(codigo);
    q.execSql();
    dm.IBTransaction.commitRetaining();
}

// Why the card number cannot name the agent's file, or empty when it can. A refused card is one
// agent's failure, not the run's.
QString recusaDoCartao(const QString &cns)
{
    if (NomeArquivoSeguro(cns))
        return {};
    try {
        MontaNomeArquivoMobile(QString(), cns);
    } catch (const Erro &e) {
        return e.mensagem();
    }
    return u"O cartão SUS do profissional não pode ser usado como nome de arquivo."_s;
}

// An agent sent, whose upload may still be under way: listed, and his turn let go, once it
// ended, in the order the agents were sent.
struct EnvioEmCurso
{
    Agente agente;
    Resultado resultado;
    std::shared_ptr<TravaAgente> turno;
};

// What one batch run carries from agent to agent.
struct Lote
{
    TDM &dm;
    Painel &painel;
    ControlesLote &controles;
    const Relogio &relogio;
    const OperacaoEmAndamento &marca;
    // The agent files this run downloaded, checked before each is replaced.
    ConferenciaRemota conferencia;
    // The agent being processed, for the message of an error that ends the run.
    QString nomeAtual;
    // Each agent's phase times, in the order received.
    QList<TemposAgente> tempos;
    // Agents another integrator had when this run came to them: left to it, sent nothing.
    QSet<QString> ocupados;
    // How many times an agent was listed on the problems list.
    int listados = 0;
    // The turns of the agents this run received, held until it sent them their fresh files.
    QHash<QString, std::shared_ptr<TravaAgente>> turnos;
    // The run's FTP sessions, and how many transfers they may have under way.
    TransferenciasLote *transferencias = nullptr;
    std::deque<EnvioEmCurso> enviando;
    // Past the receiving half: an error that ends the run is told as one while sending.
    bool naFaseDeEnvio = false;
    // The turns taken to download an agent's file ahead of his import, by card.
    QHash<QString, std::shared_ptr<TravaAgente>> turnosAntecipados;

    TemposAgente &temposDe(const Agente &agente)
    {
        for (TemposAgente &t : tempos) {
            if (t.cns == agente.cns && t.nome == agente.nome)
                return t;
        }
        return tempos.emplaceBack(TemposAgente{agente.nome, agente.cns, {}});
    }
};

// An agent without a card number is listed with an empty reason, neither received nor sent;
// one whose card cannot name a file is listed with that reason.
std::optional<Resultado> recusaDoAgente(const Agente &agente)
{
    if (agente.cns.isEmpty())
        return Resultado::falha(QString());
    const QString recusa = recusaDoCartao(agente.cns);
    if (!recusa.isEmpty())
        return Resultado::falha(recusa);
    return std::nullopt;
}

Resultado recebeAgente(Lote &l, const Agente &agente)
{
    if (const std::optional<Resultado> recusa = recusaDoAgente(agente))
        return *recusa;
    return ImportaDoMobile(l.dm, l.painel, agente.cns, l.marca, l.relogio, &l.conferencia);
}

Resultado enviaAgente(Lote &l, const Agente &agente)
{
    if (const std::optional<Resultado> recusa = recusaDoAgente(agente))
        return *recusa;
    const PeriodoVisitas periodo = PeriodoPadraoVisitas(l.relogio().date());
    return ExportaParaMobile(l.dm, l.painel, agente.codigo, agente.cns, periodo.inicial,
                             periodo.final, l.controles.opcoesExportacao(), l.marca,
                             &l.conferencia);
}

void listaProblema(Painel &painel, const Agente &agente, const QString &resultado, int &listados)
{
    painel.adicionaProblema(agente.cns + agente.nome);
    painel.adicionaProblema(Seta + resultado);
    ++listados;
}

QString momento(const QDateTime &agora)
{
    return dataParaTexto(agora.date()) + u" às "_s + agora.time().toString(u"hh:mm:ss"_s);
}

// With several transfers at a time, the files of this agent and of the next ones start
// downloading now, while this one is imported; one at a time, each waits for its turn.
void antecipaDownloads(Lote &l, const QList<Agente> &agentes, qsizetype de,
                       std::vector<bool> &pedidos)
{
    const int quantas = l.transferencias->quantas();
    if (quantas <= 1)
        return;
    for (qsizetype j = de; j < agentes.size() && j < de + quantas; ++j) {
        const Agente &agente = agentes.at(j);
        if (pedidos[size_t(j)] || recusaDoAgente(agente))
            continue;
        // Only under the agent's turn: a file fetched without it may be the one another
        // integrator is receiving and replacing right then. Busy now, he is tried again at the
        // next agent, and at his own turn.
        if (!l.turnosAntecipados.contains(agente.cns)) {
            auto turno = std::make_shared<TravaAgente>(l.dm, agente.cns);
            if (!turno->obtida())
                continue;
            l.turnosAntecipados.insert(agente.cns, turno);
        }
        pedidos[size_t(j)] = true;
        try {
            l.transferencias->antecipa(NomeArquivoMobile(l.dm, agente.cns));
        } catch (const Erro &) {
            // Not ahead then: the agent's own turn meets the error.
        }
    }
}

// Lists the agents whose uploads ended, in the order they were sent, waiting for the first one
// while more than `emCurso` are under way.
void colheEnvios(Lote &l, qsizetype emCurso)
{
    while (!l.enviando.empty()) {
        qsizetype pendentes = 0;
        for (const EnvioEmCurso &e : l.enviando)
            pendentes += e.resultado.pendente() ? 1 : 0;
        EnvioEmCurso &primeiro = l.enviando.front();
        if (primeiro.resultado.pendente() && pendentes <= emCurso &&
            !primeiro.resultado.pendencia()->pronto())
            return;
        EnvioEmCurso e = std::move(primeiro);
        l.enviando.pop_front();
        if (e.resultado.pendente()) {
            const std::shared_ptr<ResultadoPendente> pendencia = e.resultado.pendencia();
            const QString atual = std::exchange(l.nomeAtual, e.agente.nome);
            e.resultado = pendencia->conclui();
            l.nomeAtual = atual;
            l.temposDe(e.agente).fases.envio = pendencia->duracao();
        }
        if (!e.resultado.ok())
            listaProblema(l.painel, e.agente, e.resultado.texto(), l.listados);
    }
}

// After an error that ends the run: the uploads under way end as they would have, their
// history kept, nothing more listed.
void abandonaEnvios(Lote &l)
{
    for (EnvioEmCurso &e : std::exchange(l.enviando, {})) {
        if (!e.resultado.pendente())
            continue;
        try {
            e.resultado.pendencia()->conclui();
        } catch (const std::exception &) {
            // The error that ended the run is the one shown.
        }
    }
}

void recebe(Lote &l)
{
    const QList<Agente> agentes = leAgentes(l.dm, false);
    l.painel.setProgressoAgentesMaximo(agentes.size());
    l.painel.adicionaProblema(u"BAIXANDO ARQUIVOS"_s);
    // Once for the whole run, not at every agent's import: the folder holds every agent's copies.
    LimpaRecebidos(l.dm.configuracao(), l.painel, l.relogio());
    std::vector<bool> antecipados(size_t(agentes.size()), false);
    for (qsizetype i = 0; i < agentes.size(); ++i) {
        const Agente &agente = agentes.at(i);
        antecipaDownloads(l, agentes, i, antecipados);
        l.nomeAtual = agente.nome;
        l.painel.setProgressoAgentes(i + 1);
        // The agent's turn, across every integrator of the host; one another has is left to it,
        // his flags as they are.
        std::shared_ptr<TravaAgente> turno;
        if (!agente.cns.isEmpty()) {
            turno = l.turnosAntecipados.take(agente.cns);
            if (!turno)
                turno = std::make_shared<TravaAgente>(l.dm, agente.cns);
            if (!turno->obtida()) {
                l.painel.adicionaLog(TravaAgente::textoOcupado(agente.nome, agente.cns));
                l.ocupados.insert(agente.codigo);
                continue;
            }
        }
        TravaAgente *trava = turno.get();
        gravaPodeEnviar(l.dm, agente.codigo, TextoOpcao(false), trava);
        // Taken by another integrator in the instant the flag was committed: left to it.
        if (turno && !turno->obtida()) {
            l.painel.adicionaLog(TravaAgente::textoOcupado(agente.nome, agente.cns));
            l.ocupados.insert(agente.codigo);
            continue;
        }
        l.painel.setSituacao(u"Recebendo de: "_s + agente.nome);

        l.dm.tempos = {};
        const Resultado resultado = recebeAgente(l, agente);
        TemposFases &fases = l.temposDe(agente).fases;
        fases.download = l.dm.tempos.download;
        fases.importacao = l.dm.tempos.importacao;
        // Records set aside stay in the received copy; the agent's other work is in, and the
        // agent gets a fresh file.
        if (!resultado.ok())
            listaProblema(l.painel, agente, resultado.texto(), l.listados);
        // Held on, his "Sim" stays in his turn until he is sent (listed for sending by
        // agentesAEnviar); without a turn it is committed at once.
        if (resultado.concluido())
            gravaPodeEnviar(l.dm, agente.codigo, TextoOpcao(true), trava, true);
        // Held until he is sent; one not to be sent is let go (quietly: a connection lost in
        // his import ends the run at its next statement, as always).
        if (turno && resultado.concluido() && turno->obtida())
            l.turnos.insert(agente.codigo, turno);
        turno.reset();
    }
    l.transferencias->descartaAntecipados();
}

// The agents whose flag says "Sim", and those whose turn this run holds: their "Sim" is in
// the turn's own transaction, not yet seen from here. In the order the host lists them.
QList<Agente> agentesAEnviar(Lote &l)
{
    QList<Agente> agentes = leAgentes(l.dm, true);
    if (l.turnos.isEmpty())
        return agentes;
    QSet<QString> marcados;
    for (const Agente &a : std::as_const(agentes))
        marcados.insert(a.codigo);
    agentes = leAgentes(l.dm, false);
    agentes.removeIf([&](const Agente &a) {
        return !marcados.contains(a.codigo) && !l.turnos.contains(a.codigo);
    });
    return agentes;
}

void envia(Lote &l)
{
    l.painel.adicionaProblema(u"ENVIANDO ARQUIVOS"_s);
    // A fresh view: the flags the agents' turns set were committed apart from it.
    if (l.dm.IBTransaction.inTransaction())
        l.dm.IBTransaction.commit();
    l.dm.IBTransaction.startTransaction();
    const QList<Agente> agentes = agentesAEnviar(l);
    for (qsizetype i = 0; i < agentes.size(); ++i) {
        const Agente &agente = agentes.at(i);
        l.nomeAtual = agente.nome;
        l.painel.setProgressoAgentes(i + 1);
        if (l.ocupados.contains(agente.codigo))
            continue;
        // Held since his receiving, or taken now; let go once he is sent.
        std::shared_ptr<TravaAgente> turno = l.turnos.take(agente.codigo);
        if (!turno && !agente.cns.isEmpty()) {
            turno = std::make_shared<TravaAgente>(l.dm, agente.cns);
            if (!turno->obtida()) {
                l.painel.adicionaLog(TravaAgente::textoOcupado(agente.nome, agente.cns));
                continue;
            }
        }
        l.painel.setSituacao(u"Enviando para: "_s + agente.nome);

        l.dm.tempos = {};
        const Resultado resultado = enviaAgente(l, agente);
        TemposFases &fases = l.temposDe(agente).fases;
        fases.exportacao = l.dm.tempos.exportacao;
        fases.envio = l.dm.tempos.envio;
        // His upload goes on while the next agents are exported; one at a time, it ends first.
        l.enviando.push_back({agente, resultado, std::move(turno)});
        colheEnvios(l, l.transferencias->quantas() - 1);
    }
    colheEnvios(l, 0);
}

QString segundos(qint64 ms)
{
    return ms < 0 ? u"-"_s
                  : QString::number(static_cast<double>(ms) / 1000.0, 'f', 1).replace(u'.', u',');
}

// One line per agent after the run: where the time went.
void registraTempos(Painel &painel, const QList<TemposAgente> &tempos)
{
    if (tempos.isEmpty())
        return;
    painel.adicionaLog(
        u"Tempo por ACS, em segundos (download / importação / exportação / envio):"_s);
    for (const TemposAgente &t : tempos)
        painel.adicionaLog(u"%1 (%2): %3 / %4 / %5 / %6"_s.arg(
            t.nome, t.cns, segundos(t.fases.download), segundos(t.fases.importacao),
            segundos(t.fases.exportacao), segundos(t.fases.envio)));
}

// The host connection kept for the whole run, and let go however it ends.
class ConexaoDoLote
{
public:
    explicit ConexaoDoLote(TDM &dm) : m_dm(dm) { m_dm.mantemHost(true); }
    ~ConexaoDoLote() { m_dm.mantemHost(false); }
    ConexaoDoLote(const ConexaoDoLote &) = delete;
    ConexaoDoLote &operator=(const ConexaoDoLote &) = delete;

private:
    TDM &m_dm;
};

} // namespace

FimSincronizacao SincronizaTodos(TDM &dm, Painel &painel, ControlesLote &controles,
                                 const Relogio &relogio, const QString &linhaAtraso,
                                 QList<TemposAgente> *tempos, int *listados)
{
    // Taken before anything is shown, so a refused start leaves the running one's list alone.
    std::optional<OperacaoEmAndamento> marca;
    try {
        marca.emplace(DescricaoSincronizacao, OperacaoEmAndamento::Alcance::Pasta);
    } catch (const Erro &) {
        return FimSincronizacao::Recusada;
    }
    try {
        // A setting it cannot use ends the run before the list or anything else is touched.
        dm.configuracao().exigeValida();
    } catch (const Erro &e) {
        painel.mensagem(e.mensagem(), TituloErro, Painel::Icone::Erro);
        return FimSincronizacao::Interrompida;
    }
    Lote lote{dm, painel, controles, relogio, *marca, {},    {}, {},
              {}, 0,      {},        nullptr, {},     false, {}};

    controles.limpaProblemas();
    painel.adicionaProblema(u"INÍCIO DO PROCESSAMENTO EM "_s + momento(relogio()));
    if (!linhaAtraso.isEmpty())
        painel.adicionaProblema(linhaAtraso);
    controles.setBotaoHabilitado(false);

    FimSincronizacao fim = FimSincronizacao::Concluida;
    const ConexaoDoLote conexao(dm);
    std::optional<TransferenciasLote> transferencias;
    try {
        // A wrong FTP setting ends the run before the first agent, not at each one.
        transferencias.emplace(dm.configuracao(), painel, LeOpcoesFtp(dm.configuracao()),
                               dm.configuracao().transferenciasFtp());
        lote.transferencias = &*transferencias;
        lote.conferencia.usaTransferencias(lote.transferencias);
        // The program runs all day: a host server that went away since the last run (stopped,
        // restarted, the network down) is reached again for this one.
        dm.IBDatabase.reopenIfLost();
        dm.IBTransaction.restart();

        recebe(lote);
        lote.naFaseDeEnvio = true;
        envia(lote);

        dm.IBQProfissionais.close();
        if (dm.IBTransaction.inTransaction())
            dm.IBTransaction.commit();
        painel.adicionaProblema(u"FINAL DO PROCESSAMENTO EM "_s + momento(relogio()));
    } catch (const std::exception &e) {
        fim = FimSincronizacao::Interrompida;
        const QString mensagem = MensagemDoErro(e);
        // Rolled back before the box: while it is open the window answers timer ticks.
        dm.IBTransaction.rollbackQuietly();
        abandonaEnvios(lote);
        painel.mensagem(
            mensagem, (lote.naFaseDeEnvio ? TituloErroEnvio : TituloErro) + u'\r' + lote.nomeAtual,
            Painel::Icone::Erro);
    }
    lote.conferencia.usaTransferencias(nullptr);
    transferencias.reset();

    registraTempos(painel, lote.tempos);
    if (tempos)
        *tempos = lote.tempos;
    if (listados)
        *listados = lote.listados;
    marca.reset();
    controles.setBotaoHabilitado(true);
    return fim;
}
