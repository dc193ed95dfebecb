#pragma once

// The two engines' own APIs with nothing of the program between them, for the benchmarks' raw
// baselines: a host attachment on the Firebird OO API, statements whose messages are described
// once and then filled or read in place, and the moves between a message and SQLite.
//
// Only UTF8 host connections, the program's default: the host's texts are then already the
// bytes the mobile file stores, with nothing to convert either way.

#include "base/Erro.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <sqlite3.h>
#include <string_view>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

namespace Bruto {

using Firebird::CheckStatusWrapper;
using Firebird::FbException;
using Firebird::IAttachment;
using Firebird::IMaster;
using Firebird::IMessageMetadata;
using Firebird::IResultSet;
using Firebird::IStatement;
using Firebird::IStatus;
using Firebird::ITransaction;
using Firebird::IUtil;
using Firebird::ThrowStatusWrapper;

inline IMaster *master()
{
    static IMaster *const m = Firebird::fb_get_master_interface();
    return m;
}

inline IUtil *util()
{
    return master()->getUtilInterface();
}

// Runs raw work, a Firebird failure becoming an Erro with the server's text.
template <typename F> auto executa(F &&f)
{
    try {
        return f();
    } catch (const FbException &e) {
        char texto[2048] = {};
        util()->formatStatus(texto, sizeof texto, e.getStatus());
        throw Erro(QString::fromUtf8(texto));
    }
}

// A status object of our own, through which every call throws FbException on failure.
class Status
{
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    IStatus *m_status;
    ThrowStatusWrapper m_wrapper;
};

// How a handle still held at the end is let go: never by throwing, a failure leaving only
// the reference to drop.
template <typename T, typename F> void encerra(T *p, F &&f)
{
    IStatus *s = master()->getStatus();
    CheckStatusWrapper st(s);
    f(p, &st);
    if (st.getState() & IStatus::STATE_ERRORS)
        p->release();
    s->dispose();
}
inline void encerra(IAttachment *p)
{
    encerra(p, [](IAttachment *a, CheckStatusWrapper *st) { a->detach(st); });
}
inline void encerra(ITransaction *p)
{
    encerra(p, [](ITransaction *t, CheckStatusWrapper *st) { t->rollback(st); });
}
inline void encerra(IStatement *p)
{
    encerra(p, [](IStatement *s, CheckStatusWrapper *st) { s->free(st); });
}
inline void encerra(IResultSet *p)
{
    encerra(p, [](IResultSet *r, CheckStatusWrapper *st) { r->close(st); });
}
inline void encerra(IMessageMetadata *p)
{
    p->release();
}
inline void encerra(Firebird::IProvider *p)
{
    p->release();
}

// Owns one handle of the client library. A handle closed on purpose (commit, detach) is
// taken back with solta(); one still held at the end is rolled back, freed or detached.
template <typename T> class Dono
{
public:
    Dono() = default;
    explicit Dono(T *p) : m_p(p) {}
    ~Dono() { reset(); }
    Dono(const Dono &) = delete;
    Dono &operator=(const Dono &) = delete;
    Dono(Dono &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    Dono &operator=(Dono &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }

    T *operator->() const { return m_p; }
    T *get() const { return m_p; }
    T *solta() { return std::exchange(m_p, nullptr); }
    void reset()
    {
        if (m_p)
            encerra(std::exchange(m_p, nullptr));
    }

private:
    T *m_p = nullptr;
};

// The host database attached as the program attaches it: its user, password (when there is
// one) and connection character set in the parameter block.
class Conexao
{
public:
    Conexao(const QString &banco, const QString &usuario, const QString &senha,
            const QString &charset)
    {
        if (charset.compare(u"UTF8", Qt::CaseInsensitive) != 0 &&
            charset.compare(u"UTF-8", Qt::CaseInsensitive) != 0)
            throw Erro(QStringLiteral("A base bruta só conecta em UTF8, não em %1.").arg(charset));
        Firebird::IXpbBuilder *dpb =
            util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        Dono<Firebird::IProvider> prov(master()->getDispatcher());
        try {
            if (!usuario.isEmpty())
                dpb->insertString(&st, isc_dpb_user_name, usuario.toUtf8().constData());
            if (!senha.isEmpty())
                dpb->insertString(&st, isc_dpb_password, senha.toUtf8().constData());
            dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
            m_att = Dono<IAttachment>(prov->attachDatabase(
                &st, banco.toUtf8().constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        } catch (...) {
            dpb->dispose();
            throw;
        }
        dpb->dispose();
    }
    ~Conexao()
    {
        if (m_att.get()) {
            try {
                m_att->detach(&st);
                m_att.solta();
            } catch (const FbException &) {
                // Released by the owner.
            }
        }
    }

    IAttachment *att() const { return m_att.get(); }
    // The server's default transaction (concurrency, read-write, waiting), as the program
    // starts it.
    Dono<ITransaction> inicia()
    {
        return Dono<ITransaction>(m_att->startTransaction(&st, 0, nullptr));
    }
    static void confirma(Dono<ITransaction> &tra, ThrowStatusWrapper *st)
    {
        tra->commit(st);
        tra.solta();
    }

    Status st;

private:
    Dono<IAttachment> m_att;
};

// Where one value of a message lies, and of what type, read once per statement.
struct Campo
{
    unsigned tipo = 0;
    int escala = 0;
    // 10 to the power of -escala: what a scaled whole number is divided by.
    double divisor = 1;
    unsigned tamanho = 0;
    unsigned deslocamento = 0;
    unsigned nulo = 0;
};

inline std::vector<Campo> descreve(IMessageMetadata *meta, ThrowStatusWrapper *st)
{
    std::vector<Campo> campos(meta->getCount(st));
    for (unsigned i = 0; i < campos.size(); ++i) {
        Campo &c = campos[i];
        c.tipo = meta->getType(st, i) & ~1u;
        c.escala = meta->getScale(st, i);
        c.divisor = std::pow(10.0, -c.escala);
        c.tamanho = meta->getLength(st, i);
        c.deslocamento = meta->getOffset(st, i);
        c.nulo = meta->getNullOffset(st, i);
    }
    return campos;
}

template <typename T> T le(const unsigned char *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T> void escreve(unsigned char *p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// A number as the tablet may write it in a text, with a decimal comma.
inline bool numero(const char *texto, int n, double &valor)
{
    char b[64];
    if (n <= 0 || n >= static_cast<int>(sizeof b))
        return false;
    for (int i = 0; i < n; ++i)
        b[i] = texto[i] == ',' ? '.' : texto[i];
    const auto r = std::from_chars(b, b + n, valor);
    return r.ec == std::errc() && r.ptr == b + n;
}

// The leading digits of a text from `i` on, as a date or time part; `i` moves past them and
// one separator.
inline unsigned parte(const char *t, int n, int &i)
{
    unsigned v = 0;
    while (i < n && t[i] >= '0' && t[i] <= '9')
        v = v * 10 + static_cast<unsigned>(t[i++] - '0');
    if (i < n)
        ++i;
    return v;
}

// A statement prepared once, with its input message described and filled in place, and for
// a select one output buffer that every fetched row overwrites.
class Comando
{
public:
    Comando(Conexao &c, ITransaction *tra, const QByteArray &sql) : m_tra(tra), st(&c.st)
    {
        m_stmt = Dono<IStatement>(c.att()->prepare(st, tra, 0, sql.constData(), SQL_DIALECT_V6,
                                                   IStatement::PREPARE_PREFETCH_METADATA));
        m_metaEntrada = Dono<IMessageMetadata>(m_stmt->getInputMetadata(st));
        m_metaSaida = Dono<IMessageMetadata>(m_stmt->getOutputMetadata(st));
        m_entrada.assign(m_metaEntrada->getMessageLength(st), 0);
        m_saida.assign(m_metaSaida->getMessageLength(st), 0);
        m_campos = descreve(m_metaEntrada.get(), st);
        m_colunas = descreve(m_metaSaida.get(), st);
    }

    void nulo(unsigned i) { escreve<short>(m_entrada.data() + m_campos[i].nulo, -1); }

    void texto(unsigned i, std::string_view t)
    {
        const Campo &c = definido(i);
        if (t.size() > c.tamanho)
            throw Erro(QStringLiteral("Texto longo demais para o parâmetro %1: %2")
                           .arg(i)
                           .arg(QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()))));
        unsigned char *p = m_entrada.data() + c.deslocamento;
        if (c.tipo == SQL_VARYING) {
            escreve(p, static_cast<unsigned short>(t.size()));
            std::memcpy(p + 2, t.data(), t.size());
        } else if (c.tipo == SQL_TEXT) {
            std::memcpy(p, t.data(), t.size());
            std::memset(p + t.size(), ' ', c.tamanho - t.size());
        } else {
            tipoErrado(i);
        }
    }

    void inteiro(unsigned i, qint64 v)
    {
        const Campo &c = definido(i);
        if (c.escala != 0)
            return decimal(i, static_cast<double>(v));
        unsigned char *p = m_entrada.data() + c.deslocamento;
        switch (c.tipo) {
        case SQL_SHORT:
            return escreve(p, static_cast<short>(v));
        case SQL_LONG:
            return escreve(p, static_cast<int>(v));
        case SQL_INT64:
            return escreve(p, v);
        case SQL_DOUBLE:
            return escreve(p, static_cast<double>(v));
        default:
            tipoErrado(i);
        }
    }

    void decimal(unsigned i, double v)
    {
        const Campo &c = definido(i);
        unsigned char *p = m_entrada.data() + c.deslocamento;
        const auto escalado = static_cast<qint64>(std::llround(v * c.divisor));
        switch (c.tipo) {
        case SQL_SHORT:
            return escreve(p, static_cast<short>(escalado));
        case SQL_LONG:
            return escreve(p, static_cast<int>(escalado));
        case SQL_INT64:
            return escreve(p, escalado);
        case SQL_FLOAT:
            return escreve(p, static_cast<float>(v));
        case SQL_DOUBLE:
            return escreve(p, v);
        default:
            tipoErrado(i);
        }
    }

    // A date, or the start of that day for a timestamp.
    void data(unsigned i, ISC_DATE d)
    {
        const Campo &c = definido(i);
        unsigned char *p = m_entrada.data() + c.deslocamento;
        if (c.tipo == SQL_TYPE_DATE)
            escreve(p, d);
        else if (c.tipo == SQL_TIMESTAMP)
            escreve(p, ISC_TIMESTAMP{d, 0});
        else
            tipoErrado(i);
    }

    void dataHora(unsigned i, ISC_TIMESTAMP dh)
    {
        const Campo &c = definido(i);
        if (c.tipo != SQL_TIMESTAMP)
            tipoErrado(i);
        escreve(m_entrada.data() + c.deslocamento, dh);
    }

    // A value of a SQLite row, into the parameter's own type as the host would read the text
    // the program gives it: an empty text is null, a date "yyyy/mm/dd", a time "hh:mm[:ss]",
    // a number in a text may have a decimal comma.
    void daColuna(unsigned i, sqlite3_stmt *linha, int coluna)
    {
        const int tipoSqlite = sqlite3_column_type(linha, coluna);
        if (tipoSqlite == SQLITE_NULL)
            return nulo(i);
        const Campo &c = m_campos[i];
        if (tipoSqlite == SQLITE_INTEGER && c.tipo != SQL_VARYING && c.tipo != SQL_TEXT)
            return inteiro(i, sqlite3_column_int64(linha, coluna));
        if (tipoSqlite == SQLITE_FLOAT && c.tipo != SQL_VARYING && c.tipo != SQL_TEXT)
            return decimal(i, sqlite3_column_double(linha, coluna));
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(linha, coluna));
        const int n = sqlite3_column_bytes(linha, coluna);
        if (n == 0)
            return nulo(i);
        switch (c.tipo) {
        case SQL_VARYING:
        case SQL_TEXT:
            return texto(i, std::string_view(t, static_cast<size_t>(n)));
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
            double v = 0;
            if (!numero(t, n, v))
                break;
            return decimal(i, v);
        }
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIME: {
            int k = 0;
            unsigned a = 0, m = 0, d = 0;
            if (c.tipo != SQL_TYPE_TIME) {
                a = parte(t, n, k);
                m = parte(t, n, k);
                d = parte(t, n, k);
                if (a == 0 || m < 1 || m > 12 || d < 1 || d > 31)
                    break;
                if (c.tipo == SQL_TYPE_DATE)
                    return data(i, util()->encodeDate(a, m, d));
            }
            const unsigned h = parte(t, n, k), mi = parte(t, n, k), s = parte(t, n, k);
            if (h > 23 || mi > 59 || s > 59)
                break;
            const ISC_TIME hora = util()->encodeTime(h, mi, s, 0);
            if (c.tipo == SQL_TYPE_TIME) {
                escreve(m_entrada.data() + definido(i).deslocamento, hora);
                return;
            }
            return dataHora(i, {util()->encodeDate(a, m, d), hora});
        }
        default:
            break;
        }
        throw Erro(QStringLiteral("O parâmetro %1 não aceita \"%2\".")
                       .arg(i)
                       .arg(QString::fromUtf8(t, n)));
    }

    void executa()
    {
        m_stmt->execute(st, m_tra, m_metaEntrada.get(), m_entrada.data(), nullptr, nullptr);
    }

    void abre()
    {
        m_cursor = Dono<IResultSet>(m_stmt->openCursor(st, m_tra, m_metaEntrada.get(),
                                                       m_entrada.data(), m_metaSaida.get(), 0));
    }
    bool proxima() { return m_cursor->fetchNext(st, m_saida.data()) == IStatus::RESULT_OK; }
    void fecha()
    {
        m_cursor->close(st);
        m_cursor.solta();
    }

    const std::vector<Campo> &parametros() const { return m_campos; }
    const std::vector<Campo> &colunas() const { return m_colunas; }
    const unsigned char *linha() const { return m_saida.data(); }

private:
    // The parameter, no longer null.
    const Campo &definido(unsigned i)
    {
        const Campo &c = m_campos[i];
        escreve<short>(m_entrada.data() + c.nulo, 0);
        return c;
    }
    [[noreturn]] void tipoErrado(unsigned i) const
    {
        throw Erro(
            QStringLiteral("O parâmetro %1 é do tipo %2, que a base bruta não preenche assim.")
                .arg(i)
                .arg(m_campos[i].tipo));
    }

    ITransaction *m_tra;
    ThrowStatusWrapper *st;
    Dono<IStatement> m_stmt;
    Dono<IMessageMetadata> m_metaEntrada, m_metaSaida;
    Dono<IResultSet> m_cursor;
    std::vector<Campo> m_campos, m_colunas;
    std::vector<unsigned char> m_entrada, m_saida;
};

// SQLite: a failed call raises with the library's message.
inline void confere(sqlite3 *db, int rc, const char *oQue)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw Erro(QStringLiteral("%1: %2").arg(QString::fromUtf8(oQue),
                                                QString::fromUtf8(sqlite3_errmsg(db))));
}

class Sqlite
{
public:
    Sqlite(const QString &arquivo, int modo)
    {
        const int rc = sqlite3_open_v2(arquivo.toUtf8().constData(), &db, modo, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_close(db);
            throw Erro(QStringLiteral("%1 não abriu: %2")
                           .arg(arquivo, QString::fromUtf8(sqlite3_errstr(rc))));
        }
    }
    ~Sqlite() { sqlite3_close_v2(db); }
    Sqlite(const Sqlite &) = delete;
    Sqlite &operator=(const Sqlite &) = delete;
    void executa(const char *sql)
    {
        confere(db, sqlite3_exec(db, sql, nullptr, nullptr, nullptr), sql);
    }

    sqlite3 *db = nullptr;
};

class Preparado
{
public:
    Preparado(sqlite3 *db, const QByteArray &sql) : m_db(db)
    {
        confere(db,
                sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &s, nullptr),
                sql.constData());
    }
    ~Preparado() { sqlite3_finalize(s); }
    Preparado(const Preparado &) = delete;
    Preparado &operator=(const Preparado &) = delete;

    bool linha()
    {
        const int rc = sqlite3_step(s);
        confere(m_db, rc, sqlite3_sql(s));
        return rc == SQLITE_ROW;
    }
    void executa()
    {
        linha();
        sqlite3_reset(s);
    }
    // The position of the first column of that name, in any case.
    int coluna(const char *nome) const
    {
        for (int i = 0; i < sqlite3_column_count(s); ++i) {
            if (sqlite3_stricmp(sqlite3_column_name(s, i), nome) == 0)
                return i;
        }
        throw Erro(QStringLiteral("Coluna %1 não encontrada.").arg(QString::fromUtf8(nome)));
    }

    sqlite3_stmt *s = nullptr;

private:
    sqlite3 *m_db;
};

// One value of a fetched host row bound to a SQLite insert in its native form. A text is
// bound where it lies in the row (the buffer stays as it is until the step); a date becomes
// the mobile file's "yyyy/mm/dd", a time "hh:mm:ss".
inline void vincula(sqlite3 *db, sqlite3_stmt *s, int indice, const Campo &c,
                    const unsigned char *linha)
{
    int rc = SQLITE_OK;
    const unsigned char *p = linha + c.deslocamento;
    char b[80];
    unsigned a = 0, m = 0, d = 0, h = 0, mi = 0, se = 0, f = 0;
    if (le<short>(linha + c.nulo) == -1) {
        rc = sqlite3_bind_null(s, indice);
    } else {
        switch (c.tipo) {
        case SQL_VARYING:
            rc = sqlite3_bind_text(s, indice, reinterpret_cast<const char *>(p + 2),
                                   le<unsigned short>(p), SQLITE_STATIC);
            break;
        case SQL_TEXT: {
            // CHAR values come padded with blanks; the value is what precedes them.
            int n = static_cast<int>(c.tamanho);
            while (n > 0 && p[n - 1] == ' ')
                --n;
            rc = sqlite3_bind_text(s, indice, reinterpret_cast<const char *>(p), n, SQLITE_STATIC);
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            const qint64 v = c.tipo == SQL_SHORT  ? le<short>(p)
                             : c.tipo == SQL_LONG ? le<int>(p)
                                                  : le<qint64>(p);
            rc = c.escala == 0 ? sqlite3_bind_int64(s, indice, v)
                               : sqlite3_bind_double(s, indice, static_cast<double>(v) / c.divisor);
            break;
        }
        case SQL_FLOAT:
            rc = sqlite3_bind_double(s, indice, le<float>(p));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            rc = sqlite3_bind_double(s, indice, le<double>(p));
            break;
        case SQL_BOOLEAN:
            rc = sqlite3_bind_int(s, indice, *p ? 1 : 0);
            break;
        case SQL_TYPE_DATE:
            util()->decodeDate(le<ISC_DATE>(p), &a, &m, &d);
            rc = sqlite3_bind_text(s, indice, b,
                                   std::snprintf(b, sizeof b, "%04u/%02u/%02u", a, m, d),
                                   SQLITE_TRANSIENT);
            break;
        case SQL_TYPE_TIME:
            util()->decodeTime(le<ISC_TIME>(p), &h, &mi, &se, &f);
            rc = sqlite3_bind_text(s, indice, b,
                                   std::snprintf(b, sizeof b, "%02u:%02u:%02u", h, mi, se),
                                   SQLITE_TRANSIENT);
            break;
        case SQL_TIMESTAMP: {
            const auto ts = le<ISC_TIMESTAMP>(p);
            util()->decodeDate(ts.timestamp_date, &a, &m, &d);
            util()->decodeTime(ts.timestamp_time, &h, &mi, &se, &f);
            rc = sqlite3_bind_text(
                s, indice, b,
                std::snprintf(b, sizeof b, "%04u/%02u/%02u %02u:%02u:%02u", a, m, d, h, mi, se),
                SQLITE_TRANSIENT);
            break;
        }
        default:
            throw Erro(QStringLiteral("A base bruta não copia valores do tipo %1.").arg(c.tipo));
        }
    }
    confere(db, rc, "bind");
}

} // namespace Bruto
