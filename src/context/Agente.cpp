/*
 * Copies agents out of host query rows into plain values that outlive the query, either one looked
 * up by its code or a whole result that the caller has already opened.
 */
#include "context/Agente.h"

#include "db/HostQuery.h"
#include "sql/Redefine.h"

using namespace Qt::StringLiterals;

std::optional<Agente> LocalizaAgente(HostQuery &q, const QString &codigo)
{
    Redefine(q, {u"select codigo, NOME, cns from PROFISSIONAIS where codigo = :pcodigo"_s});
    q.prepare();
    q.paramByName(u"pcodigo"_s).setAsString(codigo);
    q.open();
    std::optional<Agente> agente;
    // Only the first row is read, and its fields are copied before the query is closed.
    if (!q.isEmpty())
        agente =
            Agente{q.fieldByName(u"codigo"_s), q.fieldByName(u"NOME"_s), q.fieldByName(u"cns"_s)};
    q.close();
    return agente;
}

QList<Agente> LeAgentes(HostQuery &q)
{
    q.fetchAll();
    QList<Agente> agentes;
    for (q.first(); !q.eof(); q.next())
        agentes.append(
            {q.fieldByName(u"codigo"_s), q.fieldByName(u"nome"_s), q.fieldByName(u"cns"_s)});
    q.close();
    return agentes;
}
