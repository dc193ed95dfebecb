#pragma once

#include "db/MobileQuery.h"
#include "mobile/FormaMobile.h"
#include "sql/TipoCampo.h"

#include <QList>
#include <QString>
#include <QStringList>

class MobileConnection;
class Parametro;

// One insert into a mobile table, repeated for many rows: the statement is prepared once
// with a parameter per column, and each row only binds its values. Every column has the
// type of the column-by-column insert builder (Inteiro, Texto, Hora or Decimal) and each value
// is stored exactly as that builder's statement would store it: a whole number as the number
// (0 for what is not one, null for an empty text), a decimal with a decimal point (an invalid
// one raises naming the column), a time null when empty or the blank mask, a text as given.
class InsercaoMobile
{
public:
    using Coluna = ColunaMobile;

    InsercaoMobile(MobileConnection &conexao, const QString &tabela, const QList<Coluna> &colunas);
    InsercaoMobile(const InsercaoMobile &) = delete;
    InsercaoMobile &operator=(const InsercaoMobile &) = delete;

    // One row, its values in the order of the columns.
    void insere(const QStringList &valores);
    int colunas() const { return static_cast<int>(m_colunas.size()); }

private:
    MobileQuery m_query;
    QList<Coluna> m_colunas;
    QList<Parametro *> m_parametros;
};
