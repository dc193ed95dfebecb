#include "db/Firebird.h"

#include "sql/Erro.h"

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

void lanca(const QString &contexto, const Firebird::FbException &e)
{
    const QString texto = mensagem(e.getStatus());
    throw Erro(contexto.isEmpty() ? texto : contexto + u'\n' + texto);
}

} // namespace fb
