#pragma once

#include <QStringList>

// Gives the query `q` (a HostQuery or a MobileQuery) the statement `linhas` in place of the one
// it held: closed first, its old text and parameters gone. For a statement whose text is made
// anew each time (values written into it, a table chosen at run time) on the query kept for
// that role; a statement of fixed text goes on a query of its own instead (TDM::consultaHost,
// Importacao::consultaMobile), prepared once.
template <typename Consulta> void Redefine(Consulta &q, const QStringList &linhas)
{
    q.close();
    q.clearSql();
    q.sql() = linhas;
}
