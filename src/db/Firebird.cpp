#include "db/Firebird.h"

#include "base/Erro.h"

#include <algorithm>
#include <ibase.h>
#include <vector>

#include <QByteArray>

namespace fb {

Firebird::IMaster *master()
{
    static Firebird::IMaster *const m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

namespace {

// The statuses a thread gave back, disposed of when the thread ends.
struct PoolStatus
{
    std::vector<Firebird::IStatus *> livres;
    ~PoolStatus()
    {
        for (Firebird::IStatus *s : livres)
            s->dispose();
    }
};

thread_local PoolStatus pool;

// Calls nest a little (a blob read inside a fetch); more than this are simply disposed of.
constexpr std::size_t MaximoLivres = 8;

} // namespace

Firebird::IStatus *tomaStatus()
{
    if (pool.livres.empty())
        return master()->getStatus();
    Firebird::IStatus *s = pool.livres.back();
    pool.livres.pop_back();
    return s;
}

void devolveStatus(Firebird::IStatus *status)
{
    if (pool.livres.size() >= MaximoLivres) {
        status->dispose();
        return;
    }
    status->init();
    pool.livres.push_back(status);
}

QString mensagem(const Firebird::IStatus *status)
{
    QByteArray buffer(4096, '\0');
    // formatStatus does not change the status; the API just lacks the const.
    const unsigned n = util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size()),
                                            const_cast<Firebird::IStatus *>(status));
    buffer.truncate(qMin<qsizetype>(n, buffer.size()));
    return QString::fromUtf8(buffer).trimmed();
}

namespace {

// Whether the status vector carries one of these error codes.
bool temCodigo(const Firebird::IStatus *status, std::initializer_list<ISC_STATUS> codigos)
{
    const ISC_STATUS *v = const_cast<Firebird::IStatus *>(status)->getErrors();
    while (v && *v != isc_arg_end) {
        const ISC_STATUS tipo = *v++;
        if (tipo == isc_arg_cstring) {
            v += 2;
            continue;
        }
        const ISC_STATUS valor = *v++;
        if (tipo == isc_arg_gds &&
            std::find(codigos.begin(), codigos.end(), valor) != codigos.end())
            return true;
    }
    return false;
}

// What the two failures the operator can do something about mean, said first in the
// operator's words; the server's own text follows for whoever looks further.
QString explicacao(const Firebird::IStatus *status)
{
    if (temCodigo(status, {isc_lock_conflict, isc_lock_timeout, isc_deadlock, isc_update_conflict}))
        return QStringLiteral("Os registros estão em uso: outro usuário ou programa está "
                              "alterando estes mesmos dados no Quelo e ainda não concluiu. "
                              "Aguarde a conclusão e tente novamente.");
    if (temCodigo(status,
                  {isc_network_error, isc_net_read_err, isc_net_write_err, isc_net_connect_err,
                   isc_lost_db_connection, isc_conn_lost, isc_att_shutdown, isc_shutdown,
                   // A server that never answered the connection within the time limit.
                   isc_connect_reject,
                   // What the client says of a connection it already found broken.
                   isc_bad_db_handle}))
        return QStringLiteral("Sem comunicação com o servidor do banco de dados do Quelo (o "
                              "servidor parou ou a rede caiu); o que não foi concluído foi "
                              "desfeito pelo servidor. Verifique o servidor e a rede e tente "
                              "novamente.");
    // The values the server refuses: the reason a record is set aside.
    if (temCodigo(status, {isc_string_truncation, isc_trunc_limits}))
        return QStringLiteral("Um texto é maior do que o campo do Quelo guarda.");
    if (temCodigo(status, {isc_arith_except, isc_numeric_out_of_range}))
        return QStringLiteral("Um número é maior do que o campo do Quelo guarda.");
    if (temCodigo(status, {isc_convert_error, isc_date_range_exceeded, isc_invalid_date_val,
                           isc_malformed_string, isc_transliteration_failed}))
        return QStringLiteral("Um valor não é do tipo que o campo do Quelo guarda.");
    if (temCodigo(status, {isc_unique_key_violation, isc_no_dup}))
        return QStringLiteral("O Quelo já tem outro registro com a mesma chave.");
    if (temCodigo(status, {isc_foreign_key, isc_not_valid}))
        return QStringLiteral("Um valor não é aceito pelas regras do Quelo.");
    return {};
}

// Whether the server refused a value rather than the work: a data exception (SQLSTATE class
// 22: conversion, overflow, truncation, a bad date) or an integrity constraint (class 23).
Erro::Natureza natureza(const Firebird::IStatus *status)
{
    if (temCodigo(status, {isc_lock_conflict, isc_lock_timeout, isc_deadlock, isc_update_conflict}))
        return Erro::Natureza::EmUso;
    if (temCodigo(status, {isc_unique_key_violation, isc_no_dup}))
        return Erro::Natureza::ChaveRepetida;
    // What the settings of the connection can mend; the layer above names the setting.
    if (temCodigo(status, {isc_io_error, isc_bad_db_format}))
        return Erro::Natureza::BancoNaoAberto;
    if (temCodigo(status, {isc_login, isc_login_error}))
        return Erro::Natureza::ContaRecusada;
    char estado[6] = {};
    fb_sqlstate(estado, const_cast<Firebird::IStatus *>(status)->getErrors());
    const bool doValor = (estado[0] == '2' && (estado[1] == '2' || estado[1] == '3'));
    return doValor ? Erro::Natureza::Valor : Erro::Natureza::Execucao;
}

} // namespace

void lanca(const QString &contexto, const Firebird::FbException &e)
{
    QString texto = mensagem(e.getStatus());
    const QString porque = explicacao(e.getStatus());
    if (!porque.isEmpty())
        texto = porque + u'\n' + texto;
    throw Erro(contexto.isEmpty() ? texto : contexto + u'\n' + texto, natureza(e.getStatus()));
}

} // namespace fb
