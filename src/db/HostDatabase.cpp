/*
 * Holds one attachment to a Firebird server and everything whose life hangs on it: the watch that
 * limits waiting calls, and the lists of queries and transactions that point back here. open()
 * builds the parameter block, attaches, then records the character set that encode, escreve and
 * decode go by. Closing runs in a fixed order: queries are released, transactions committed, and
 * only then is the attachment detached. After a lost connection the transactions are abandoned
 * instead of committed.
 */
#include "db/HostDatabase.h"

#include "base/Erro.h"
#include "base/Texto.h"
#include "base/Windows1252.h"
#include "db/Firebird.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"
#include "db/Utf8.h"

#include <cstring>
#include <ibase.h>
#include <optional>

#include <QStringDecoder>

using namespace Firebird;

namespace {

// Gives nothing for an unknown name instead of raising, so charsetSuportado can ask while
// numeroCharset turns the same answer into an error.
std::optional<unsigned> charsetConhecido(const QString &nome)
{
    const QString n = nome.trimmed().toUpper();
    if (n.isEmpty() || n == u"UTF8" || n == u"UTF-8")
        return fb::CsUtf8;
    if (n == u"WIN1252")
        return fb::CsWin1252;
    if (n == u"NONE")
        return fb::CsNone;
    return std::nullopt;
}

unsigned numeroCharset(const QString &nome)
{
    if (const std::optional<unsigned> cs = charsetConhecido(nome))
        return *cs;
    throw Erro(QStringLiteral("Conjunto de caracteres não suportado na conexão: %1").arg(nome));
}

// Gives the one spelling sent to the server: " utf-8 " is read as CsUtf8 and goes out as "UTF8".
QString nomeCharset(unsigned cs)
{
    switch (cs) {
    case fb::CsWin1252:
        return QStringLiteral("WIN1252");
    case fb::CsNone:
        return QStringLiteral("NONE");
    default:
        return QStringLiteral("UTF8");
    }
}

// An empty user or password is left out of the block rather than sent as empty text, and a limit
// of 0 adds no connect timeout.
fb::Xpb montaDpb(ThrowStatusWrapper &st, const QString &usuario, const QString &senha,
                 const QString &charset, int tempoLimite = 0)
{
    fb::Xpb dpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    if (!usuario.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, usuario.toUtf8().constData());
    if (!senha.isEmpty())
        dpb->insertString(&st, isc_dpb_password, senha.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, charset.toUtf8().constData());
    if (tempoLimite > 0)
        dpb->insertInt(&st, isc_dpb_connect_timeout, tempoLimite);
    return dpb;
}

} // namespace

HostDatabase::HostDatabase() = default;

HostDatabase::~HostDatabase()
{
    try {
        close();
    } catch (const Erro &) {
        // Nothing left to tell anyone at destruction; the handles are released regardless.
    }
    // Queries and transactions may outlive the connection; clearing their pointer keeps them from
    // reaching a destroyed object.
    for (HostQuery *q : std::as_const(m_consultas))
        q->m_db = nullptr;
    for (HostTransaction *t : std::as_const(m_transacoes))
        t->m_db = nullptr;
}

void HostDatabase::setParam(const QString &nome, const QString &valor)
{
    m_params.insert(nome.toLower(), valor);
}

QString HostDatabase::param(const QString &nome) const
{
    return m_params.value(nome.toLower());
}

void HostDatabase::open()
{
    if (m_att)
        return;
    if (m_nome.trimmed().isEmpty())
        throw Erro(QStringLiteral("O nome do banco de dados não foi informado."));
    // Checked before attaching, so an unsupported name fails without touching the server.
    // m_charset changes only once the attachment exists.
    const unsigned cs = numeroCharset(param(QStringLiteral("lc_ctype")));
    m_att.reset(fb::chama({}, [&](ThrowStatusWrapper &st) {
        const fb::Xpb dpb =
            montaDpb(st, param(QStringLiteral("user_name")), param(QStringLiteral("password")),
                     nomeCharset(cs), m_tempoLimite);
        const fb::Ref<IProvider> prov(fb::master()->getDispatcher());
        return prov->attachDatabase(&st, m_nome.toUtf8().constData(), dpb->getBufferLength(&st),
                                    dpb->getBuffer(&st));
    }));
    m_charset = cs;
    m_vigia = std::make_unique<VigiaConexao>(m_att.get(), std::chrono::seconds(m_tempoLimite));
}

bool HostDatabase::charsetSuportado(const QString &nome)
{
    return charsetConhecido(nome).has_value();
}

void HostDatabase::setTempoLimite(int segundos)
{
    // An open connection's watch takes the new limit at once; the connect timeout in the parameter
    // block changes only at the next open().
    m_tempoLimite = segundos;
    if (m_vigia)
        m_vigia->setLimite(std::chrono::seconds(segundos));
}

void HostDatabase::close()
{
    if (!m_att)
        return;
    for (HostQuery *q : std::as_const(m_consultas))
        q->libera();
    QString falha;
    try {
        commitTransacoes(true);
    } catch (const Erro &e) {
        // Held back until release() has run, so that a failed commit still leaves the connection
        // closed.
        falha = e.mensagem();
    }
    release();
    if (!falha.isEmpty())
        throw Erro(falha);
}

void HostDatabase::commitTransacoes(bool tambemApartadas)
{
    QString falha;
    // One failed commit does not stop the others. When several fail, the last message kept is the
    // one raised.
    for (HostTransaction *t : std::as_const(m_transacoes)) {
        if (!t->inTransaction() || (t->apartada() && !tambemApartadas))
            continue;
        try {
            t->commit();
        } catch (const Erro &e) {
            t->abandona();
            // On a connection the server has dropped there is nothing left to commit: the
            // server undid the work when the connection went, and whatever ran into that was
            // told then. Raising it again would only fail the next run, once the server is back.
            if (alive())
                falha = e.mensagem();
        }
    }
    if (!falha.isEmpty())
        throw Erro(falha);
}

void HostDatabase::reopenIfLost()
{
    // alive() pings through m_att, so the test for an attachment has to come first.
    if (!m_att || alive())
        return;
    for (HostQuery *q : std::as_const(m_consultas))
        q->libera();
    for (HostTransaction *t : std::as_const(m_transacoes))
        t->abandona();
    release();
    // Attaches with the name and parameters as they stand now, including any set since the
    // previous open().
    open();
}

bool HostDatabase::alive() const
{
    const ChamadaVigiada chamada = vigia();
    fb::Status st;
    try {
        m_att->ping(&st);
        return true;
    } catch (const FbException &) {
        return false;
    }
}

void HostDatabase::release()
{
    {
        // Detaching waits on the server too; the watch ends with the call, before it goes.
        const ChamadaVigiada chamada = vigia();
        // A lost connection cannot be detached cleanly; releasing the handle is all we can do.
        fb::fecha(m_att, [](IAttachment *att, ThrowStatusWrapper *st) { att->detach(st); });
    }
    m_vigia.reset();
}

void HostDatabase::createDatabase(const QString &nome, const QString &usuario, const QString &senha)
{
    fb::chama(QStringLiteral("Não foi possível criar o banco de dados %1").arg(nome),
              [&](ThrowStatusWrapper &st) {
                  const fb::Xpb dpb = montaDpb(st, usuario, senha, QStringLiteral("UTF8"));
                  dpb->insertInt(&st, isc_dpb_page_size, 8192);
                  // Sets the default character set of the new database itself; the "UTF8" given to
                  // montaDpb covers only this connection.
                  dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
                  const fb::Ref<IProvider> prov(fb::master()->getDispatcher());
                  fb::Ref<IAttachment> att(prov->createDatabase(&st, nome.toUtf8().constData(),
                                                                dpb->getBufferLength(&st),
                                                                dpb->getBuffer(&st)));
                  att->detach(&st);
                  // A successful detach already released the attachment, so the reference is given
                  // up without releasing it a second time.
                  att.solta();
              });
}

void HostDatabase::dropDatabase(const QString &nome, const QString &usuario, const QString &senha)
{
    // A local connection, closed by its destructor if the drop fails and raises.
    HostDatabase db;
    db.setDatabaseName(nome);
    db.setParam(QStringLiteral("user_name"), usuario);
    db.setParam(QStringLiteral("password"), senha);
    db.open();
    fb::chama(QStringLiteral("Não foi possível apagar o banco de dados %1").arg(nome),
              [&](ThrowStatusWrapper &st) { db.m_att->dropDatabase(&st); });
    // Dropping ended the connection and released it.
    db.m_att.solta();
}

void HostDatabase::executeScript(const QString &script)
{
    // Does nothing when already connected, so a script can run on a connection in use.
    open();
    QString comando;
    const QStringList linhas = script.split(u'\n');
    for (const QString &linha : linhas) {
        const QString limpa = linha.trimmed();
        // Blank and "--" lines are skipped only between statements; inside one they are kept as
        // part of its text.
        if (comando.isEmpty() && (limpa.isEmpty() || limpa.startsWith(u"--")))
            continue;
        comando += linha + u'\n';
        // Only a ';' that ends a line closes a statement. The line "a; b;" is sent whole, as "a;
        // b", in a single call.
        if (!limpa.endsWith(u';'))
            continue;
        comando = comando.trimmed();
        comando.chop(1);
        const QByteArray sql = encode(comando);
        fb::chama(comando.left(200), [&](ThrowStatusWrapper &st) {
            fb::Ref<ITransaction> tra(m_att->startTransaction(&st, 0, nullptr));
            try {
                m_att->execute(&st, tra.get(), 0, sql.constData(), SQL_DIALECT_V6, nullptr, nullptr,
                               nullptr, nullptr);
                tra->commit(&st);
                tra.solta();
            } catch (...) {
                // The rollback has a status of its own, so the error being rethrown stays intact
                // for chama, which puts the statement's first 200 characters before it.
                fb::fecha(tra, [](ITransaction *t, ThrowStatusWrapper *s) { t->rollback(s); });
                throw;
            }
        });
        comando.clear();
    }
    // By now the earlier statements have been run and committed; only the unfinished tail is
    // refused.
    if (!comando.trimmed().isEmpty())
        throw Erro(QStringLiteral("Comando sem ';' no fim do script: %1").arg(comando.left(200)));
}

IAttachment *HostDatabase::attachment() const
{
    if (!m_att)
        throw Erro(QStringLiteral("O banco de dados %1 não está conectado.").arg(m_nome));
    return m_att.get();
}

QString HostDatabase::charsetName() const
{
    return nomeCharset(m_charset);
}

// NONE shares the UTF-8 path: only WIN1252 is converted differently, here and in decode.
QByteArray HostDatabase::encode(const QString &texto) const
{
    return m_charset == fb::CsWin1252 ? paraWindows1252(texto) : texto.toUtf8();
}

// Three bytes per code unit are enough for UTF-8: a character in one unit takes at most 3 bytes,
// and a surrogate pair takes 4 for its two units.
char *HostDatabase::escreve(char *saida, QStringView texto) const
{
    if (m_charset != fb::CsWin1252)
        return EscreveUtf8(saida, texto);
    const QByteArray bytes = paraWindows1252(texto.toString());
    std::memcpy(saida, bytes.constData(), static_cast<size_t>(bytes.size()));
    return saida + bytes.size();
}

QString HostDatabase::caractereSemLugar(const QString &texto) const
{
    // UTF8 and NONE connections send UTF-8, so the search is made for WIN1252 alone.
    if (m_charset != fb::CsWin1252)
        return {};
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (cabeEmWindows1252(texto.at(i)))
            continue;
        // A character outside the first plane is two code units: named whole.
        const bool par = texto.at(i).isHighSurrogate() && i + 1 < texto.size();
        return texto.mid(i, par ? 2 : 1);
    }
    return {};
}

// Pure ASCII bytes mean the same in both encodings, so they are widened directly without a
// decoder. Empty data skips that shortcut and goes through the ordinary path.
QString HostDatabase::decode(const char *dados, qsizetype tamanho) const
{
    // Most values of a row are plain ASCII.
    if (tamanho > 0 && SoAscii(QByteArrayView(dados, tamanho)))
        return QString::fromLatin1(dados, tamanho);
    if (m_charset == fb::CsWin1252)
        return deWindows1252(QByteArrayView(dados, tamanho));
    // QString::fromUtf8 would drop a text's leading U+FEFF.
    const auto modo = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;
    QStringDecoder utf8(QStringDecoder::Utf8, modo);
    return utf8(QByteArrayView(dados, tamanho));
}
