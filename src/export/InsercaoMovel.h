#pragma once

#include "db/MobileQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

class MobileConnection;
class Parametro;

// One insert into a mobile table, repeated for many rows: the statement is prepared once
// with a parameter per column, and each row only binds its values. Every column has the
// type code of the column-by-column insert builder ("i" whole number, "s" text, "t" time,
// "f" decimal) and each value is stored exactly as that builder's statement would store it:
// "i" as the whole number (0 for what is not one, null for an empty text), "f" with a
// decimal point (an invalid one raises naming the column), "t" null when empty or the
// blank mask, "s" as given.
class InsercaoMovel
{
public:
    struct Coluna
    {
        QString nome;
        QString tipo;
    };

    InsercaoMovel(MobileConnection &conexao, const QString &tabela, const QList<Coluna> &colunas);
    InsercaoMovel(const InsercaoMovel &) = delete;
    InsercaoMovel &operator=(const InsercaoMovel &) = delete;

    // One row, its values in the order of the columns.
    void insere(const QStringList &valores);
    int colunas() const { return static_cast<int>(m_colunas.size()); }

private:
    MobileQuery m_query;
    QList<Coluna> m_colunas;
    QList<Parametro *> m_parametros;
};
