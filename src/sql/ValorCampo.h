#pragma once

#include "db/Parametros.h"
#include "sql/TipoCampo.h"

#include <optional>

#include <QDateTime>
#include <QString>

// What one column of an assembled statement receives, by the rules of the column builders
// (Construtores.h) and of the literal makers (Literais.h). Both write what `sql` gives; a
// prepared statement that repeats the same insert or update binds its FormaParametrizadaDe
// instead and stores exactly the same values.
struct ValorCampo
{
    enum class Forma
    {
        // A type the builder does not take: it writes no value at all.
        Nenhum,
        Nulo,
        // A numeric literal: an optional "-", digits, at most one "." followed by digits.
        Numero,
        // A string literal; `texto` is what goes between the quotes (quotes not doubled).
        Texto,
        // ":p" + column, the parameter declared as `tipo` and given `texto`.
        Parametro
    };

    Forma forma = Forma::Nenhum;
    QString texto;
    TipoParametro tipo = TipoParametro::Texto;

    // What the builders write into the statement for column `campo`.
    QString sql(const QString &campo) const;
};

enum class BancoDestino
{
    Host,
    Mobile
};

// The blank masks of the date and time fields: an empty date or time.
inline const QString MascaraData = QStringLiteral("  /  /    ");
inline const QString MascaraHora = QStringLiteral("  :  ");

// What an insert writes for an Inteiro value: the digits of an unsigned whole number without
// leading zeros (exact past 15 digits), 0 for anything else.
QString InteiroDoInsert(const QString &valor);
// A plain decimal literal: optional minus, digits, at most one point followed by digits.
// Anything else could change the statement it is written into.
bool EhDecimal(const QString &valor);
// What an insert writes for a Decimal value of column `campo`: the number with a decimal point
// in place of the comma. Raises Erro naming the column and the value when it is no plain
// decimal.
QString DecimalDoInsert(const QString &campo, const QString &valor);

// The value of one column of an insert (every type but TextoOuNulo) and of a host update
// (Inteiro, Texto, TextoOuNulo, Data, Decimal). A value that would be written as a broken literal
// raises Erro naming the column and the value.
ValorCampo ValorCampoInsert(BancoDestino banco, const QString &campo, const QString &valor,
                            TipoCampo tipo);
ValorCampo ValorCampoUpdate(const QString &campo, const QString &valor, TipoCampo tipo);

// A text written into a statement as it is, where a number is expected (the code of a where
// line): a numeric literal when it is one, nothing (Nenhum) otherwise.
ValorCampo ValorNumero(const QString &texto);

// The text as a string literal; the blank date mask is null.
ValorCampo ValorTextoOuNulo(const QString &texto);

// A day/month/year date, with or without a time, as the 'MM/dd/yyyy[ hh:mm]' literal; a
// year-first text is read as its date alone; empty, "//" and the blank mask are null.
// Raises Erro naming the text when it is not a date.
ValorCampo ValorDataSQL(const QString &texto);
// What ValorDataSQL(dataHoraParaTexto(momento)) gives, without writing and reading it back.
ValorCampo ValorMomentoSQL(const QDateTime &momento);

// How a prepared host statement takes the value so that the column stores what the literal
// stores: the SQL to put where the builder puts its value part, and the parameter to bind
// (`parametro`, "p" + column by the builders' naming).
//
// Parameters stay as the builders declare them. A string literal becomes a text parameter
// cast to a string of the connection's character set (`charset`), as a literal is; a numeric
// literal becomes a parameter cast to the exact numeric the literal is (its digits and
// scale), so the server converts it into the column the way it converts the literal; null
// binds NULL. Nothing is returned for what has no such form: a type the builder does not take, a
// number of more than 18 digits, a text longer than MaxTextoParametrizado.
struct FormaParametrizada
{
    QString sql;
    bool nulo = false;
    TipoParametro tipo = TipoParametro::Texto;
    QString valor;

    // Gives the parameter of `q` named `parametro` this value.
    void vincula(ComandoSql &q, const QString &parametro) const;
};

inline constexpr int MaxTextoParametrizado = 1000;

std::optional<FormaParametrizada>
FormaParametrizadaDe(const ValorCampo &v, const QString &parametro, const QString &charset);
