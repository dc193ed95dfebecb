/*
 * Both literals come from ValorCampo's rules and need no column name.
 */
#include "sql/Literais.h"

#include "sql/ValorCampo.h"

QString DataOuNulo(const QString &texto)
{
    return ValorTextoOuNulo(texto).sql({});
}

QString DataSQL(const QString &texto)
{
    return ValorDataSQL(texto).sql({});
}
