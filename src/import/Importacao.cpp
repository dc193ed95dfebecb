/*
 * Holds the state the import steps share during one run and decides when each part of it becomes
 * final. What a record agrees on or writes is first kept for that record alone, becomes pending
 * when concluiRegistro accepts it, and is final only once confirmaHost has committed the host. The
 * agreements with the tablet are an aid: if their store fails, the run logs it and goes on without
 * them.
 */
#include "import/Importacao.h"

#include "base/Erro.h"
#include "context/DM.h"
#include "context/Painel.h"

using namespace Qt::StringLiterals;

Importacao::Importacao(TDM &dm_, Painel &painel_, const QString &agente_, Relogio relogio_)
    : dm(dm_), painel(painel_), agente(agente_), relogio(std::move(relogio_))
{}

void Importacao::separa(Tabela tabela, const QString &chave, const QString &nome,
                        const QString &motivo)
{
    ++separados;
    ++contagens.separados;
    // One line each: the server's text may hold several.
    QString linha = motivo;
    // The pair goes first, or "a\r\nb" would keep a stray carriage return before the dash.
    linha.replace(u"\r\n"_s, u" - "_s).replace(u'\n', u" - "_s);
    QString nomeTabela = u"pessoa"_s;
    QString registro = u"pessoa de código %1 no tablet, %2"_s;
    if (tabela == Tabela::Domicilio) {
        nomeTabela = u"domicílio"_s;
        registro = u"domicílio de código %1 no tablet, %2"_s;
    } else if (tabela == Tabela::Visita) {
        nomeTabela = u"visita"_s;
        registro = u"visita de lançamento %1 no tablet, %2"_s;
    }
    painel.adicionaProblema(
        u"Registro separado (ACS %1): %2: %3"_s.arg(agente, registro.arg(chave, nome), linha));
    registrosSeparados.append({nomeTabela, chave, nome, linha, {}, 0, {}, true});
}

void Importacao::confirmaHost()
{
    // The commit comes before the rest: if it throws, the confirmed counts stay as they were and
    // the pending records and agreements stay pending.
    dm.IBTransaction.commitRetaining();
    confirmadas = contagens;
    gravados += m_gravadosPendentes;
    m_gravadosPendentes.clear();
    gravaAcordos();
}

std::optional<EstadoSincronia::Acordo> Importacao::acordo(const QString &tabela,
                                                          const QString &chave)
{
    if (!estado || chave.isEmpty())
        return std::nullopt;
    // A failed read drops the store for the rest of the run, so later look-ups find no agreement
    // and gravaAcordos writes none.
    try {
        // What this run agrees on later steps find in their own state (pessoasGravadas).
        if (!m_temAcordos)
            m_temAcordos = estado->temAcordos(agente, momentoBase);
        if (!*m_temAcordos)
            return std::nullopt;
        return estado->acordo(agente, tabela, chave, momentoBase);
    } catch (const Erro &e) {
        painel.adicionaLog(u"O estado da sincronização não pôde ser lido e não foi usado: "_s +
                           e.mensagem());
        estado = nullptr;
        return std::nullopt;
    }
}

void Importacao::acorda(const QString &tabela, const QString &chave, const QString &codigo,
                        const LinhaMobile &valores)
{
    m_acordosDoRegistro.append({tabela, chave, codigo, valores, {}});
}

// The key is compared in lower case, so `colunasAcrescentadas` must hold entries such as
// "pessoas.dtobito". One added column in `origem` is enough; an empty list gives false.
bool Importacao::acrescentada(const QString &tabela, const QStringList &origem) const
{
    for (const QString &c : origem) {
        if (colunasAcrescentadas.contains((tabela + u'.' + c).toLower()))
            return true;
    }
    return false;
}

QString Importacao::territorio(const QString &coluna, const QString &valor)
{
    // Read once per run; the pair is set even when its values are empty, so the query is not
    // repeated.
    if (!m_territorioAgente) {
        HostQuery &q = consulta({u"select Area, MicroArea from profissionais where cns = :pcns"_s});
        q.paramByName(u"pcns"_s).setAsString(agente);
        q.open();
        q.first();
        m_territorioAgente.emplace(q.fieldByName(u"Area"_s).trimmed(),
                                   q.fieldByName(u"MicroArea"_s).trimmed());
        q.close();
    }
    const QString &doAgente = coluna.compare(u"Area"_s, Qt::CaseInsensitive) == 0
                                  ? m_territorioAgente->first
                                  : m_territorioAgente->second;
    bool a = false;
    bool b = false;
    const qint64 numero = valor.trimmed().toLongLong(&a);
    // Compared as numbers: with "05" on the agent's row, a tablet "5" comes back as "05", while
    // "6" or a text that is no number comes back unchanged.
    if (a && numero == doAgente.toLongLong(&b) && b)
        return doAgente;
    return valor;
}

void Importacao::registraGravado(const QString &tabela, const QString &chave)
{
    m_gravadosDoRegistro.append({tabela, chave});
}

void Importacao::iniciaRegistro()
{
    m_acordosDoRegistro.clear();
    m_gravadosDoRegistro.clear();
}

void Importacao::concluiRegistro(bool gravado)
{
    if (gravado) {
        m_acordosPendentes += m_acordosDoRegistro;
        m_gravadosPendentes += m_gravadosDoRegistro;
    }
    // Cleared on failure too, so an undone record's agreements cannot pass to the next one.
    m_acordosDoRegistro.clear();
    m_gravadosDoRegistro.clear();
}

void Importacao::gravaAcordos()
{
    if (m_acordosPendentes.isEmpty())
        return;
    // Emptied before the write: the host has already committed, and a failed or absent store loses
    // these agreements without a retry.
    const QList<EstadoSincronia::Acordo> acordos = std::exchange(m_acordosPendentes, {});
    if (!estado)
        return;
    try {
        estado->grava(agente, acordos, relogio().toUTC());
    } catch (const Erro &e) {
        painel.adicionaLog(u"O estado da sincronização não pôde ser gravado: "_s + e.mensagem());
        estado = nullptr;
    }
}

Importacao::~Importacao() = default;

HostQuery &Importacao::consulta(const QStringList &linhas)
{
    HostQuery &q = dm.consultaHost(linhas);
    m_consultas.insert(&q);
    return q;
}

MobileQuery &Importacao::consultaMobile(const QStringList &linhas)
{
    const QString chave = linhas.join(u'\n');
    // One query per distinct text, handed out again on each call: callers with the same text share
    // its parameters and cursor, so they must close it before reuse.
    std::shared_ptr<MobileQuery> &q = m_consultasMobile[chave];
    if (!q) {
        q = std::make_shared<MobileQuery>(&dm.FDConnection1);
        q->sql() = linhas;
    }
    return *q;
}

void Importacao::gravaMobile()
{
    if (dm.FDTransaction1.active())
        dm.FDTransaction1.commit();
}
