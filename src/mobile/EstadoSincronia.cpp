/*
 * Keeps, in one SQLite file of the settings folder, what was last agreed on single tablet records
 * and a fingerprint of the last file received for a card. abre has to run first: it creates and
 * checks the file and opens the one connection that the lookups and writes then share. Those
 * methods get their statements by SQL text from m_consultas and set every parameter before running
 * them. Moments are stored as milliseconds since 1970 and a record's values as JSON text.
 */
#include "mobile/EstadoSincronia.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "context/Configuracao.h"
#include "db/MobileQuery.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// The primary keys carry the replacing rule: insert or replace overwrites the row with the same
// key instead of adding a second one. The index serves poda, which selects by momento alone. The
// user_version set at the end must equal Versao, or confereVersao would refuse the file the next
// time it is opened.
const QString Tabelas = uR"(
create table acordos (
    cartao text not null,
    tabela text not null,
    chave text not null,
    codigo text not null,
    valores text not null,
    momento integer not null,
    primary key (cartao, tabela, chave)
);
create index acordos_momento on acordos (momento);
create table recebidos (
    cartao text primary key,
    tamanho integer not null,
    modificado integer,
    hash text not null
);
pragma user_version = 1;
)"_s;

// Every value goes in as a JSON string, even one made of digits. deJson depends on this, because
// toString gives an empty text for a JSON number.
QString paraJson(const LinhaMobile &valores)
{
    QJsonObject o;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        o.insert(it.key(), it.value());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON object gives an empty row, not an error.
LinhaMobile deJson(const QString &texto)
{
    LinhaMobile l;
    const QJsonObject o = QJsonDocument::fromJson(texto.toUtf8()).object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it)
        l.insert(it.key(), it.value().toString());
    return l;
}

} // namespace

// No file is touched here, so the failures of a missing or foreign file come from abre.
EstadoSincronia::EstadoSincronia(const Configuracao &configuracao)
    : m_arquivo(caminho(configuracao)), m_consultas(m_conexao)
{
    // Another program holding the file costs a run this much at most.
    m_conexao.setEsperaOcupado(1000);
}

// The kept statements are released while m_conexao, which they were built on, still exists.
EstadoSincronia::~EstadoSincronia()
{
    m_consultas.limpa();
}

QString EstadoSincronia::caminho(const Configuracao &configuracao)
{
    return QDir(configuracao.pasta()).filePath(u"Sincronia.db"_s);
}

// The order matters: the file exists and has its permissions narrowed before the connection opens
// it, so no table or row is written while others could still read it. The version check comes last
// because it queries the open connection.
void EstadoSincronia::abre()
{
    MobileConnection::criaVazioSeFaltar(m_arquivo);
    TornaPrivado(m_arquivo);
    m_conexao.setParam(u"Database"_s, m_arquivo);
    m_conexao.open();
    confereVersao();
}

// SQLite reports user_version 0 for a new file, so 0 alone does not prove the file is ours. Tables
// are created only when it is also empty; a database with other content and a version below Versao
// is refused and left as it was.
void EstadoSincronia::confereVersao()
{
    const int versao = m_consultas.versao();
    if (versao > Versao)
        throw Erro(u"O estado da sincronização %1 foi gravado por uma versão mais nova do "
                   u"programa."_s.arg(QDir::toNativeSeparators(m_arquivo)));
    if (versao == Versao)
        return;
    if (!m_consultas.vazio())
        throw Erro(u"O arquivo %1 não é um estado de sincronização deste programa."_s.arg(
            QDir::toNativeSeparators(m_arquivo)));
    m_consultas.executaEmTransacao(Tabelas);
}

MobileQuery &EstadoSincronia::consulta(const QString &sql)
{
    return m_consultas.consulta(sql);
}

// The key finds at most one row, and `desde` is applied afterwards in code. An agreement made
// exactly at `desde` does not count, the same strict comparison temAcordos makes in SQL.
std::optional<EstadoSincronia::Acordo> EstadoSincronia::acordo(const QString &cartao,
                                                               const QString &tabela,
                                                               const QString &chave,
                                                               const QDateTime &desde)
{
    MobileQuery &q = consulta(u"select codigo, valores, momento from acordos where cartao = "
                              u":cartao and tabela = :tabela and chave = :chave"_s);
    q.paramByName(u"cartao"_s).setAsString(cartao);
    q.paramByName(u"tabela"_s).setAsString(tabela);
    q.paramByName(u"chave"_s).setAsString(chave);
    q.open();
    std::optional<Acordo> a;
    if (!q.isEmpty()) {
        const QDateTime momento =
            QDateTime::fromMSecsSinceEpoch(q.fieldByName(u"momento"_s).toLongLong(), Qt::UTC);
        if (!desde.isValid() || momento > desde)
            a = Acordo{tabela, chave, q.fieldByName(u"codigo"_s),
                       deJson(q.fieldByName(u"valores"_s)), momento};
    }
    q.close();
    return a;
}

bool EstadoSincronia::temAcordos(const QString &cartao, const QDateTime &desde)
{
    MobileQuery &q = consulta(u"select 1 as n from acordos where cartao = :cartao and momento > "
                              u":desde limit 1"_s);
    q.paramByName(u"cartao"_s).setAsString(cartao);
    // With no valid `desde` the bound is -1, below any moment from 1970 on, so one statement
    // serves both cases. The column is declared integer, so SQLite compares the digits as a
    // number, not as text.
    q.paramByName(u"desde"_s)
        .setAsString(QString::number(desde.isValid() ? desde.toMSecsSinceEpoch() : -1));
    q.open();
    const bool tem = !q.isEmpty();
    q.close();
    return tem;
}

// An empty list returns before a transaction is opened. Otherwise all the agreements share one
// moment, and an Erro on any of them undoes the whole batch before it is passed on.
void EstadoSincronia::grava(const QString &cartao, const QList<Acordo> &acordos,
                            const QDateTime &momento)
{
    if (acordos.isEmpty())
        return;
    MobileTransaction tr(&m_conexao);
    tr.startTransaction();
    try {
        MobileQuery &q = consulta(
            u"insert or replace into acordos (cartao, tabela, chave, codigo, valores, momento) "
            u"values (:cartao, :tabela, :chave, :codigo, :valores, :momento)"_s);
        const QString ms = QString::number(momento.toMSecsSinceEpoch());
        for (const Acordo &a : acordos) {
            q.paramByName(u"cartao"_s).setAsString(cartao);
            q.paramByName(u"tabela"_s).setAsString(a.tabela);
            q.paramByName(u"chave"_s).setAsString(a.chave);
            q.paramByName(u"codigo"_s).setAsString(a.codigo);
            q.paramByName(u"valores"_s).setAsString(paraJson(a.valores));
            q.paramByName(u"momento"_s).setAsString(ms);
            q.execSql();
        }
        tr.commit();
    } catch (const Erro &) {
        // A failed commit may already have ended the transaction, so it is rolled back only while
        // still active.
        if (tr.active())
            tr.rollback();
        throw;
    }
}

std::optional<EstadoSincronia::Recebido> EstadoSincronia::ultimoRecebido(const QString &cartao)
{
    MobileQuery &q =
        consulta(u"select tamanho, modificado, hash from recebidos where cartao = :cartao"_s);
    q.paramByName(u"cartao"_s).setAsString(cartao);
    q.open();
    std::optional<Recebido> r;
    if (!q.isEmpty()) {
        r.emplace();
        r->tamanho = q.fieldByName(u"tamanho"_s).toLongLong();
        // gravaRecebido stores null for an unknown time; leaving the field invalid here keeps it
        // from being read as 1 January 1970.
        if (!q.fieldByName(u"modificado"_s).isEmpty())
            r->modificado = QDateTime::fromMSecsSinceEpoch(
                q.fieldByName(u"modificado"_s).toLongLong(), Qt::UTC);
        r->hash = QByteArray::fromHex(q.fieldByName(u"hash"_s).toLatin1());
    }
    q.close();
    return r;
}

// One row is kept per card, so the file recorded before is forgotten. The hash is written as
// hexadecimal text, which ultimoRecebido turns back into bytes.
void EstadoSincronia::gravaRecebido(const QString &cartao, const Recebido &recebido)
{
    MobileQuery &q = consulta(u"insert or replace into recebidos (cartao, tamanho, modificado, "
                              u"hash) values (:cartao, :tamanho, :modificado, :hash)"_s);
    q.paramByName(u"cartao"_s).setAsString(cartao);
    q.paramByName(u"tamanho"_s).setAsString(QString::number(recebido.tamanho));
    if (recebido.modificado.isValid())
        q.paramByName(u"modificado"_s)
            .setAsString(QString::number(recebido.modificado.toMSecsSinceEpoch()));
    else
        q.paramByName(u"modificado"_s).clear();
    q.paramByName(u"hash"_s).setAsString(QString::fromLatin1(recebido.hash.toHex()));
    q.execSql();
}

// Applies to the agreements of every card; one made exactly at `limite` stays. The rows of
// recebidos are not pruned.
void EstadoSincronia::poda(const QDateTime &limite)
{
    MobileQuery &q = consulta(u"delete from acordos where momento < :limite"_s);
    q.paramByName(u"limite"_s).setAsString(QString::number(limite.toMSecsSinceEpoch()));
    q.execSql();
}

// A file of zero bytes still gives a 32-byte hash, so an empty result means only that reading
// failed. Callers must test for it before comparing, since two failures would compare equal.
QByteArray HashDoArquivo(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    if (!h.addData(&f))
        return {};
    return h.result();
}
