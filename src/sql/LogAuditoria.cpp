/*
 * Writes one audit line as an insert made wholly of literals. ValoresLog gives the values in the
 * order ColunasLog names the columns, and GravaLog's own text repeats that order, so a column
 * added or moved must change in all three.
 */
#include "sql/LogAuditoria.h"

#include "db/HostQuery.h"
#include "sql/Redefine.h"

using namespace Qt::StringLiterals;

QStringList ColunasLog()
{
    return {u"Usuario"_s, u"Datahora"_s, u"Tabela"_s, u"Situacao"_s, u"OutrasInfo"_s};
}

QList<ValorCampo> ValoresLog(const QString &Usuario, const QString &Tabela, const QString &Situacao,
                             const QString &OutrasInfo, const QDateTime &agora)
{
    return {ValorTextoOuNulo(Usuario), ValorMomentoSQL(agora), ValorTextoOuNulo(Tabela),
            ValorTextoOuNulo(Situacao), ValorTextoOuNulo(OutrasInfo)};
}

void GravaLog(HostQuery &IBQuery, const QString &Usuario, const QString &Tabela,
              const QString &Situacao, const QString &OutrasInfo, const QDateTime &agora)
{
    // These values are only nulls or quoted texts, never parameters, so sql() needs no column name
    // and nothing is bound before execSql.
    const QList<ValorCampo> v = ValoresLog(Usuario, Tabela, Situacao, OutrasInfo, agora);
    Redefine(IBQuery,
             {u"insert into Logs(Usuario, Datahora, Tabela, Situacao, OutrasInfo) values("_s,
              v[0].sql({}) + u',', v[1].sql({}) + u',', v[2].sql({}) + u',', v[3].sql({}) + u',',
              v[4].sql({}) + u')'});
    IBQuery.prepare();
    IBQuery.execSql();
}
