/*
 * Keeps the runs of each agent, and the records they set aside, in a SQLite file in the
 * configuration's folder. abre comes first: it creates, upgrades or replaces the file, or marks
 * the history as empty when there is none to read. After that grava adds a run and settles older
 * set-aside records in one transaction, poda drops old runs, and the remaining methods answer
 * questions by agent or by operation. Times are kept as text whose alphabetical order is time
 * order, and the sorting and the limits in the SQL depend on it.
 */
#include "historico/Historico.h"

#include "base/Erro.h"
#include "context/Configuracao.h"
#include "db/MobileQuery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The whole schema as of version 3, so a new file skips the upgrade scripts; a column added here
// needs an upgrade script too, and both must end at the same user_version. In separados a null
// resolvido_por means the record still waits, otherwise it holds the id of the run that settled
// it. The size and time of the tablet's file may be null, for unknown.
const QString Tabelas = uR"(
create table execucoes (
    id integer primary key,
    cartao text not null,
    tipo text not null,
    inicio text not null,
    fim text not null,
    situacao text not null,
    texto text not null,
    pessoas_inseridas integer not null default 0,
    pessoas_atualizadas integer not null default 0,
    domicilios_inseridos integer not null default 0,
    domicilios_atualizados integer not null default 0,
    domicilios_ignorados integer not null default 0,
    visitas_inseridas integer not null default 0,
    visitas_duplicadas integer not null default 0,
    visitas_ignoradas integer not null default 0,
    separados integer not null default 0,
    conflitos integer not null default 0,
    copia text not null default '',
    tamanho_arquivo integer,
    arquivo_modificado text,
    trabalho_novo integer not null default 0,
    origem text not null default '',
    pessoas_enviadas integer not null default 0,
    domicilios_enviados integer not null default 0,
    visitas_enviadas integer not null default 0,
    processamento text not null default ''
);
create index execucoes_cartao on execucoes (cartao, tipo, inicio);
create index execucoes_inicio on execucoes (inicio);
create index execucoes_processamento on execucoes (processamento);
create table separados (
    id integer primary key,
    execucao integer not null references execucoes (id),
    cartao text not null,
    tabela text not null,
    chave text not null,
    nome text not null,
    motivo text not null,
    copia text not null,
    resolvido_por integer
);
create index separados_execucao on separados (execucao);
create index separados_cartao on separados (cartao, copia);
pragma user_version = 3;
)"_s;

// From one version to the next.
const QString Versao2 = uR"(
alter table execucoes add column origem text not null default '';
pragma user_version = 2;
)"_s;
// The defaults fill the rows already there: older runs get 0 for what they sent and an empty
// processamento, which ultimoProcessamento treats as no operation.
const QString Versao3 = uR"(
alter table execucoes add column pessoas_enviadas integer not null default 0;
alter table execucoes add column domicilios_enviados integer not null default 0;
alter table execucoes add column visitas_enviadas integer not null default 0;
alter table execucoes add column processamento text not null default '';
create index execucoes_processamento on execucoes (processamento);
pragma user_version = 3;
)"_s;

// The select list for whatever goes through leExecucao, which reads these columns by name; a
// column read there must be listed here.
const QString Colunas =
    u"id, cartao, tipo, inicio, fim, situacao, texto, pessoas_inseridas, pessoas_atualizadas, "
    u"domicilios_inseridos, domicilios_atualizados, domicilios_ignorados, visitas_inseridas, "
    u"visitas_duplicadas, visitas_ignoradas, separados, conflitos, copia, tamanho_arquivo, "
    u"arquivo_modificado, trabalho_novo, origem, pessoas_enviadas, domicilios_enviados, "
    u"visitas_enviadas, processamento"_s;

// A value that is not a number, an empty one included, counts as 0.
int inteiro(const MobileQuery &q, const QString &coluna)
{
    return q.fieldByName(coluna).toInt();
}

} // namespace

// Year first and fixed width, so that comparing texts compares times: "2024-03-05T09:07:00" sorts
// before "2024-03-05T10:00:00". Fractions of a second are dropped, which is why the queries break
// ties by id. An invalid time gives an empty text.
QString TextoMomento(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(u"yyyy-MM-ddTHH:mm:ss"_s) : QString();
}

// The way back from TextoMomento, read as local time. A text of another shape, or an empty one,
// gives an invalid QDateTime, which callers take as unknown.
QDateTime MomentoDoTexto(const QString &texto)
{
    return QDateTime::fromString(texto, u"yyyy-MM-ddTHH:mm:ss"_s);
}

Historico::Historico(const Configuracao &configuracao)
    : m_arquivo(caminho(configuracao)), m_consultas(m_conexao)
{
    // Another program holding the file costs each run this much at most, not the run itself.
    m_conexao.setEsperaOcupado(1000);
}

// The body runs before the members are destroyed, so the statements are cleared while the
// connection still exists, whatever the order of the members.
Historico::~Historico()
{
    m_consultas.limpa();
}

QString Historico::caminho(const Configuracao &configuracao)
{
    return QDir(configuracao.pasta()).filePath(u"Historico.db"_s);
}

// Reading never creates a file: without one, m_vazio makes the reading methods answer with nothing
// and the connection stays closed. With a file, both modes go through confereVersao, so even a
// reader may upgrade it. `agora` only names a damaged file that is put aside.
void Historico::abre(Modo modo, const QDateTime &agora)
{
    if (modo == Modo::Leitura && !QFileInfo::exists(m_arquivo)) {
        m_vazio = true;
        return;
    }
    MobileConnection::criaVazioSeFaltar(m_arquivo);
    m_conexao.setParam(u"Database"_s, m_arquivo);
    m_conexao.open();
    try {
        confereVersao();
    } catch (const Erro &) {
        // Only a run that writes may replace the file, and only when the connection reports it
        // unreadable. Other errors, such as a newer version or a file with foreign tables, reach
        // the caller with the file left in place.
        if (modo == Modo::Leitura || !m_conexao.arquivoIlegivel())
            throw;
        // A history that cannot be read would stop every later run's history too: it is kept
        // for whoever wants to look at it, and a new one starts.
        m_consultas.limpa();
        // Closed before the rename, because Windows can refuse to rename a file that is still
        // open.
        m_conexao.close();
        // For example, 5 March 2024 at 09:07:00 gives "Historico.db.ilegivel-20240305-090700".
        const QDateTime momento = agora.isValid() ? agora : QDateTime::currentDateTime();
        const QString destino =
            m_arquivo + u".ilegivel-"_s + momento.toString(u"yyyyMMdd-HHmmss"_s);
        // QFile::rename does not overwrite, so a file already put aside under the same second is
        // kept and this raises instead.
        if (!QFile::rename(m_arquivo, destino))
            throw Erro(u"O histórico %1 está danificado e não pôde ser trocado por um novo."_s.arg(
                m_arquivo));
        // Set only after the rename worked, so a path here means the damaged file is there.
        m_movido = destino;
        MobileConnection::criaVazioSeFaltar(m_arquivo);
        m_conexao.open();
        // Outside the try: an error in the new file goes to the caller instead of starting another
        // replacement.
        confereVersao();
    }
}

// Brings the file to the current version by its user_version. 0 is a file just created and gets
// the full schema; 1 gets both upgrades, since `versao` keeps the value first read and passes both
// tests; 2 gets only the last. Each script sets its own number inside its transaction, so an
// upgrade that stops halfway leaves a file of a whole version, and the next opening goes on from
// there.
void Historico::confereVersao()
{
    const int versao = m_consultas.versao();
    if (versao == 0) {
        // A file with tables of its own is not one this program made.
        if (!m_consultas.vazio())
            throw Erro(u"O arquivo %1 não é um histórico deste programa."_s.arg(m_arquivo));
        m_consultas.executaEmTransacao(Tabelas);
    } else if (versao > Versao) {
        // Refused rather than used, since a later schema may hold rules this code would break.
        throw Erro(
            u"O histórico %1 foi gravado por uma versão mais nova do programa."_s.arg(m_arquivo));
    } else {
        if (versao < 2)
            m_consultas.executaEmTransacao(Versao2);
        if (versao < 3)
            m_consultas.executaEmTransacao(Versao3);
    }
}

// Single statements come through here; the schema scripts, with several statements each, go
// through executaEmTransacao. Callers close what they opened once they have read it.
MobileQuery &Historico::consulta(const QString &sql)
{
    return m_consultas.consulta(sql);
}

// Writes one run and returns its id; the id in `e` is not used. Everything shares one transaction,
// so a run is never kept without its set-aside records. The order matters: the run's row gives the
// id, older records are settled with it, and only then are the run's own records added, or the run
// would settle them itself.
qint64 Historico::grava(const Execucao &e)
{
    MobileTransaction tr(&m_conexao);
    tr.startTransaction();
    try {
        MobileQuery &q = consulta(
            u"insert into execucoes (cartao, tipo, inicio, fim, situacao, texto, "
            u"pessoas_inseridas, pessoas_atualizadas, domicilios_inseridos, "
            u"domicilios_atualizados, domicilios_ignorados, visitas_inseridas, "
            u"visitas_duplicadas, visitas_ignoradas, separados, conflitos, copia, "
            u"tamanho_arquivo, arquivo_modificado, trabalho_novo, origem, pessoas_enviadas, "
            u"domicilios_enviados, visitas_enviadas, processamento) values (:cartao, :tipo, "
            u":inicio, :fim, :situacao, :texto, :pi, :pa, :di, :da, :dg, :vi, :vd, :vg, :se, :co, "
            u":copia, :tamanho, :modificado, :novo, :origem, :pe, :de, :ve, :processamento)"_s);
        const Contagens &c = e.contagens;
        // Numbers are bound as text; the integer affinity of the columns turns them back into
        // integers.
        const auto numero = [&](const QString &nome, qint64 valor) {
            q.paramByName(nome).setAsString(QString::number(valor));
        };
        q.paramByName(u"cartao"_s).setAsString(e.cartao);
        q.paramByName(u"tipo"_s).setAsString(NomeTipo(e.tipo));
        q.paramByName(u"inicio"_s).setAsString(TextoMomento(e.inicio));
        q.paramByName(u"fim"_s).setAsString(TextoMomento(e.fim));
        q.paramByName(u"situacao"_s).setAsString(e.situacao);
        q.paramByName(u"texto"_s).setAsString(e.texto);
        numero(u"pi"_s, c.pessoasInseridas);
        numero(u"pa"_s, c.pessoasAtualizadas);
        numero(u"di"_s, c.domiciliosInseridos);
        numero(u"da"_s, c.domiciliosAtualizados);
        numero(u"dg"_s, c.domiciliosIgnorados);
        numero(u"vi"_s, c.visitasInseridas);
        numero(u"vd"_s, c.visitasDuplicadas);
        numero(u"vg"_s, c.visitasIgnoradas);
        numero(u"se"_s, c.separados);
        numero(u"co"_s, c.conflitos);
        numero(u"pe"_s, c.pessoasEnviadas);
        numero(u"de"_s, c.domiciliosEnviados);
        numero(u"ve"_s, c.visitasEnviadas);
        q.paramByName(u"copia"_s).setAsString(e.copia);
        // A negative size means unknown and is stored as null; an empty file keeps its 0.
        if (e.tamanhoArquivo >= 0)
            numero(u"tamanho"_s, e.tamanhoArquivo);
        else
            q.paramByName(u"tamanho"_s).clear();
        // Null rather than an empty text when unknown; max() in ultimoTrabalho skips nulls.
        if (e.arquivoModificado.isValid())
            q.paramByName(u"modificado"_s).setAsString(TextoMomento(e.arquivoModificado));
        else
            q.paramByName(u"modificado"_s).clear();
        numero(u"novo"_s, e.trabalhoNovo ? 1 : 0);
        q.paramByName(u"origem"_s).setAsString(e.origem);
        q.paramByName(u"processamento"_s).setAsString(e.processamento);
        q.execSql();

        // Read before the inserts into separados, each of which would replace the last rowid with
        // its own.
        MobileQuery &id = consulta(u"select last_insert_rowid() as id"_s);
        id.open();
        const QString execucao = id.fieldByName(u"id"_s);
        id.close();

        // A run that went to its end on a copy answers for all that the copy had waiting. If run 7
        // set aside two records of a copy and run 9 reads it again and sets aside one, both old
        // records get resolvido_por 9 and the new one, added below, is the only one waiting.
        // Without a copy name there is nothing to match by.
        if (e.tipo == TipoExecucao::Recebimento && e.bemSucedida() && !e.copia.isEmpty()) {
            MobileQuery &resolve =
                consulta(u"update separados set resolvido_por = :execucao where cartao = "
                         u":cartao and copia = :copia and resolvido_por is null"_s);
            resolve.paramByName(u"execucao"_s).setAsString(execucao);
            resolve.paramByName(u"cartao"_s).setAsString(e.cartao);
            resolve.paramByName(u"copia"_s).setAsString(e.copia);
            resolve.execSql();
        }

        // A record set aside from any copy stops waiting once a later run wrote it.
        if (e.tipo == TipoExecucao::Recebimento && !e.gravados.isEmpty())
            resolveGravados(e, execucao);

        // resolvido_por is left out, so each new record starts as waiting.
        MobileQuery &separado = consulta(
            u"insert into separados (execucao, cartao, tabela, chave, nome, motivo, copia) "
            u"values (:execucao, :cartao, :tabela, :chave, :nome, :motivo, :copia)"_s);
        for (const RegistroSeparado &s : e.separados) {
            separado.paramByName(u"execucao"_s).setAsString(execucao);
            separado.paramByName(u"cartao"_s).setAsString(e.cartao);
            separado.paramByName(u"tabela"_s).setAsString(s.tabela);
            separado.paramByName(u"chave"_s).setAsString(s.chave);
            separado.paramByName(u"nome"_s).setAsString(s.nome);
            separado.paramByName(u"motivo"_s).setAsString(s.motivo);
            // A record that names no copy takes the run's, so that a later run on that copy can
            // settle it.
            separado.paramByName(u"copia"_s).setAsString(s.copia.isEmpty() ? e.copia : s.copia);
            separado.execSql();
        }
        tr.commit();
        return execucao.toLongLong();
    } catch (const Erro &) {
        // A failed commit may already have ended the transaction, so it is rolled back only while
        // active. The error still goes to the caller.
        if (tr.active())
            tr.rollback();
        throw;
    }
}

// Settles the agent's waiting records that this run wrote, whichever copy they came from and even
// if the run did not go to its end. It needs the id of the run's row and relies on the transaction
// opened by grava.
void Historico::resolveGravados(const Execucao &e, const QString &execucao)
{
    MobileQuery &pendentes = consulta(u"select id, tabela, chave from separados where cartao = "
                                      u":cartao and resolvido_por is null"_s);
    pendentes.paramByName(u"cartao"_s).setAsString(e.cartao);
    pendentes.open();
    QStringList resolvidos;
    if (!pendentes.isEmpty()) {
        // A set, so that each waiting record is looked up directly instead of searching the whole
        // list; it is built only when something waits.
        const QSet<std::pair<QString, QString>> gravados(e.gravados.cbegin(), e.gravados.cend());
        for (pendentes.first(); !pendentes.eof(); pendentes.next()) {
            // The table name is part of the key: a person with code 12 and a visit with entry
            // number 12 are different records.
            if (gravados.contains(
                    {pendentes.fieldByName(u"tabela"_s), pendentes.fieldByName(u"chave"_s)}))
                resolvidos << pendentes.fieldByName(u"id"_s);
        }
    }
    // The ids are gathered and the select closed before the updates, which change the very column
    // the select filters on.
    pendentes.close();
    MobileQuery &resolve =
        consulta(u"update separados set resolvido_por = :execucao where id = :id"_s);
    for (const QString &id : std::as_const(resolvidos)) {
        resolve.paramByName(u"execucao"_s).setAsString(execucao);
        resolve.paramByName(u"id"_s).setAsString(id);
        resolve.execSql();
    }
}

// Deletes the runs that began before `limite`, with their set-aside records; a run that began in
// that same second stays. An invalid limit becomes an empty text, which no start time is below, so
// nothing is deleted.
void Historico::poda(const QDateTime &limite)
{
    MobileTransaction tr(&m_conexao);
    tr.startTransaction();
    try {
        // The records go first: they are found through their runs, and they refer to them.
        for (const QString &sql :
             {u"delete from separados where execucao in (select id from execucoes where inicio "
              u"< :limite)"_s,
              u"delete from execucoes where inicio < :limite"_s}) {
            MobileQuery &q = consulta(sql);
            q.paramByName(u"limite"_s).setAsString(TextoMomento(limite));
            q.execSql();
        }
        tr.commit();
    } catch (const Erro &) {
        if (tr.active())
            tr.rollback();
        throw;
    }
}

// Builds a run from the current row without moving the query. The lists `separados` and `gravados`
// stay empty and jaRecebidos stays 0, as none of them has a column in execucoes; the set-aside
// records are read by separados().
Execucao Historico::leExecucao(const MobileQuery &q) const
{
    Execucao e;
    e.id = q.fieldByName(u"id"_s).toLongLong();
    e.cartao = q.fieldByName(u"cartao"_s);
    // Whatever is not the stored name of a sending run is read as a receiving one.
    e.tipo = q.fieldByName(u"tipo"_s) == NomeTipo(TipoExecucao::Envio) ? TipoExecucao::Envio
                                                                       : TipoExecucao::Recebimento;
    e.inicio = MomentoDoTexto(q.fieldByName(u"inicio"_s));
    e.fim = MomentoDoTexto(q.fieldByName(u"fim"_s));
    e.situacao = q.fieldByName(u"situacao"_s);
    e.texto = q.fieldByName(u"texto"_s);
    Contagens &c = e.contagens;
    c.pessoasInseridas = inteiro(q, u"pessoas_inseridas"_s);
    c.pessoasAtualizadas = inteiro(q, u"pessoas_atualizadas"_s);
    c.domiciliosInseridos = inteiro(q, u"domicilios_inseridos"_s);
    c.domiciliosAtualizados = inteiro(q, u"domicilios_atualizados"_s);
    c.domiciliosIgnorados = inteiro(q, u"domicilios_ignorados"_s);
    c.visitasInseridas = inteiro(q, u"visitas_inseridas"_s);
    c.visitasDuplicadas = inteiro(q, u"visitas_duplicadas"_s);
    c.visitasIgnoradas = inteiro(q, u"visitas_ignoradas"_s);
    c.separados = inteiro(q, u"separados"_s);
    c.conflitos = inteiro(q, u"conflitos"_s);
    c.pessoasEnviadas = inteiro(q, u"pessoas_enviadas"_s);
    c.domiciliosEnviados = inteiro(q, u"domicilios_enviados"_s);
    c.visitasEnviadas = inteiro(q, u"visitas_enviadas"_s);
    e.copia = q.fieldByName(u"copia"_s);
    const QString tamanho = q.fieldByName(u"tamanho_arquivo"_s);
    // Undoes what grava did for an unknown size: empty becomes -1 again, while "0" stays 0.
    e.tamanhoArquivo = tamanho.isEmpty() ? -1 : tamanho.toLongLong();
    e.arquivoModificado = MomentoDoTexto(q.fieldByName(u"arquivo_modificado"_s));
    e.trabalhoNovo = inteiro(q, u"trabalho_novo"_s) != 0;
    e.origem = q.fieldByName(u"origem"_s);
    e.processamento = q.fieldByName(u"processamento"_s);
    return e;
}

// The caller binds the parameters first, and the SQL alone decides the order of the list. The
// query is closed here, ready for its next use.
QList<Execucao> Historico::leExecucoes(MobileQuery &q) const
{
    q.open();
    q.fetchAll();
    QList<Execucao> lista;
    for (q.first(); !q.eof(); q.next())
        lista << leExecucao(q);
    q.close();
    return lista;
}

QStringList Historico::cartoes()
{
    if (m_vazio)
        return {};
    MobileQuery &q = consulta(u"select distinct cartao from execucoes order by cartao"_s);
    q.open();
    q.fetchAll();
    QStringList cartoes;
    for (q.first(); !q.eof(); q.next())
        cartoes << q.fieldByName(u"cartao"_s);
    q.close();
    return cartoes;
}

// Newest first; of two runs that began in the same second, the one written later comes first.
QList<Execucao> Historico::execucoes(const QString &cartao)
{
    if (m_vazio)
        return {};
    MobileQuery &q = consulta(u"select "_s + Colunas +
                              u" from execucoes where cartao = :cartao order by inicio desc, id "
                              u"desc"_s);
    q.paramByName(u"cartao"_s).setAsString(cartao);
    return leExecucoes(q);
}

// Returns the runs that share the operation of the last run written, in the order they were
// written. The last one is chosen by id and not by start time, unlike in ultima().
QList<Execucao> Historico::ultimoProcessamento()
{
    if (m_vazio)
        return {};
    // The newest run kept is the one written last: ids only grow.
    MobileQuery &ultima =
        consulta(u"select id, processamento from execucoes order by id desc limit 1"_s);
    ultima.open();
    const QString id = ultima.fieldByName(u"id"_s);
    const QString processamento = ultima.fieldByName(u"processamento"_s);
    ultima.close();
    // An empty id means the table has no runs.
    if (id.isEmpty())
        return {};
    // A run of an earlier version belongs to no operation: it stands alone.
    MobileQuery &q = consulta(u"select "_s + Colunas +
                              u" from execucoes where (:processamento <> '' and processamento = "
                              u":processamento) or id = :id order by id"_s);
    // With an empty processamento the first half of the condition is false and only the id
    // matches; without that test, every run kept with an empty one would come back together.
    q.paramByName(u"processamento"_s).setAsString(processamento);
    q.paramByName(u"id"_s).setAsString(id);
    return leExecucoes(q);
}

// The latest by start time, with the id to break ties; nullopt when the agent has no run of that
// kind.
std::optional<Execucao> Historico::ultima(const QString &cartao, TipoExecucao tipo)
{
    if (m_vazio)
        return std::nullopt;
    MobileQuery &q = consulta(u"select "_s + Colunas +
                              u" from execucoes where cartao = :cartao and tipo = :tipo order by "
                              u"inicio desc, id desc limit 1"_s);
    q.paramByName(u"cartao"_s).setAsString(cartao);
    q.paramByName(u"tipo"_s).setAsString(NomeTipo(tipo));
    q.open();
    std::optional<Execucao> e;
    if (!q.isEmpty())
        e = leExecucao(q);
    q.close();
    return e;
}

// Set-aside records of an agent, those of the newest run first and, within a run, in the order
// they were written. The join brings the start of the run that set each one aside, which separados
// does not store.
QList<RegistroSeparado> Historico::separados(const QString &cartao, bool soPendentes)
{
    if (m_vazio)
        return {};
    MobileQuery &q =
        consulta(u"select s.tabela, s.chave, s.nome, s.motivo, s.copia, s.execucao, e.inicio, "
                 u"s.resolvido_por from separados s join execucoes e on e.id = s.execucao "
                 u"where s.cartao = :cartao and (:todos = '1' or s.resolvido_por is null) "
                 u"order by e.inicio desc, s.id"_s);
    q.paramByName(u"cartao"_s).setAsString(cartao);
    // "1" makes the first half of the condition true for every row; "0" leaves only the test for
    // records not yet settled.
    q.paramByName(u"todos"_s).setAsString(soPendentes ? u"0"_s : u"1"_s);
    q.open();
    q.fetchAll();
    QList<RegistroSeparado> lista;
    for (q.first(); !q.eof(); q.next()) {
        RegistroSeparado s;
        s.tabela = q.fieldByName(u"tabela"_s);
        s.chave = q.fieldByName(u"chave"_s);
        s.nome = q.fieldByName(u"nome"_s);
        s.motivo = q.fieldByName(u"motivo"_s);
        s.copia = q.fieldByName(u"copia"_s);
        s.execucao = q.fieldByName(u"execucao"_s).toLongLong();
        s.inicio = MomentoDoTexto(q.fieldByName(u"inicio"_s));
        s.pendente = q.fieldByName(u"resolvido_por"_s).isEmpty();
        lista << s;
    }
    q.close();
    return lista;
}

// Runs a query for a single value. The SQL must take :cartao and name its result `v`; callers turn
// an empty text into 0 or an invalid time.
QString Historico::valorDoCartao(const QString &sql, const QString &cartao)
{
    MobileQuery &q = consulta(sql);
    q.paramByName(u"cartao"_s).setAsString(cartao);
    q.open();
    const QString valor = q.fieldByName(u"v"_s);
    q.close();
    return valor;
}

int Historico::separadosPendentes(const QString &cartao)
{
    if (m_vazio)
        return 0;
    return valorDoCartao(u"select count(*) as v from separados where cartao = :cartao and "
                         u"resolvido_por is null"_s,
                         cartao)
        .toInt();
}

// When the tablet last wrote a file that held new work. Only runs marked with trabalho_novo count,
// so receiving an unchanged file again does not move the time; without such a run it is invalid.
QDateTime Historico::ultimoTrabalho(const QString &cartao)
{
    if (m_vazio)
        return {};
    return MomentoDoTexto(valorDoCartao(
        u"select max(arquivo_modificado) as v from execucoes where cartao = :cartao and tipo = "
        u"'recebimento' and trabalho_novo = 1"_s,
        cartao));
}

// Runs that kept no copy are passed over, so the name may come from an earlier run than the
// latest. How that run ended does not matter.
QString Historico::ultimaCopia(const QString &cartao)
{
    if (m_vazio)
        return {};
    return valorDoCartao(u"select copia as v from execucoes where cartao = :cartao and tipo = "
                         u"'recebimento' and copia <> '' order by inicio desc, id desc limit 1"_s,
                         cartao);
}

// The earliest receiving run still kept, so the answer can move forward after poda; invalid when
// there is none.
QDateTime Historico::primeiroRecebimento(const QString &cartao)
{
    if (m_vazio)
        return {};
    return MomentoDoTexto(valorDoCartao(u"select min(inicio) as v from execucoes where cartao = "
                                        u":cartao and tipo = 'recebimento'"_s,
                                        cartao));
}
