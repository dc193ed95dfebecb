#pragma once

#include <QString>

// How a text becomes a column's value in the statement builders and the statements prepared
// in their image.
enum class TipoCampo
{
    // A whole number ("i").
    Inteiro,
    // A text ("s").
    Texto,
    // A day/month/year date ("d").
    Data,
    // A time ("t").
    Hora,
    // A date and time ("dt").
    DataHora,
    // A decimal, with a comma or a point ("f").
    Decimal,
    // A text, or null when empty; host updates only ("snull").
    TextoOuNulo,
};

// The type's short code ("i", "s", "d", "t", "dt", "f", "snull"), for messages.
QString CodigoTipoCampo(TipoCampo tipo);
