#include "db/Firebird.h"

#include "base/Erro.h"

#include <algorithm>
#include <ibase.h>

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
                   // What the client says of a connection it already found broken.
                   isc_bad_db_handle}))
        return QStringLiteral("Sem comunicação com o servidor do banco de dados do Quelo (o "
                              "servidor parou ou a rede caiu); o que não foi concluído foi "
                              "desfeito pelo servidor. Verifique o servidor e a rede e tente "
                              "novamente.");
    return {};
}

} // namespace

void lanca(const QString &contexto, const Firebird::FbException &e)
{
    QString texto = mensagem(e.getStatus());
    const QString porque = explicacao(e.getStatus());
    if (!porque.isEmpty())
        texto = porque + u'\n' + texto;
    throw Erro(contexto.isEmpty() ? texto : contexto + u'\n' + texto);
}

} // namespace fb
