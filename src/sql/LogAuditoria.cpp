#include "sql/LogAuditoria.h"

#include "db/HostQuery.h"
#include "sql/Literais.h"
#include "sql/Regional.h"

using namespace Qt::StringLiterals;

void GravaLog(HostQuery &IBQuery, const QString &Usuario, const QString &Tabela,
              const QString &Situacao, const QString &OutrasInfo, const QDateTime &agora)
{
    IBQuery.clearSql();
    IBQuery.sql() << u"insert into Logs(Usuario, Datahora, Tabela, Situacao, OutrasInfo) values("_s
                  << DataOuNulo(Usuario) + u',' << DataSQL(dataHoraParaTexto(agora)) + u','
                  << DataOuNulo(Tabela) + u',' << DataOuNulo(Situacao) + u','
                  << DataOuNulo(OutrasInfo) + u')';
    IBQuery.prepare();
    IBQuery.execSql();
}
