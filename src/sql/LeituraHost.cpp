/*
 * Runs a counting query and closes it before checking the number, even when that is invalid.
 */
#include "sql/LeituraHost.h"

#include "base/Erro.h"

qint64 ContaLinhas(HostQuery &q)
{
    q.open();
    bool ok = false;
    const qint64 total = q.field(0).toLongLong(&ok);
    q.close();
    if (!ok)
        throw Erro(QStringLiteral("Contagem inválida: %1").arg(q.sql().join(u' ')));
    return total;
}
