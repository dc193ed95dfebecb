#include "sql/LeituraHost.h"

#include "base/Erro.h"

QSet<QString> LeCodigos(HostQuery &q, const QString &select)
{
    QSet<QString> codigos;
    SoAvanco avanco(q);
    q.clearSql();
    q.sql() << select;
    for (q.open(); !q.eof(); q.next())
        codigos.insert(q.field(0));
    return codigos;
}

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
