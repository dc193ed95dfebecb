/*
 * Gives each column type its short code; the switch has no default, so compilers can warn of a
 * type left out, and a value outside the enum gives an empty text.
 */
#include "sql/TipoCampo.h"

using namespace Qt::StringLiterals;

QString CodigoTipoCampo(TipoCampo tipo)
{
    switch (tipo) {
    case TipoCampo::Inteiro:
        return u"i"_s;
    case TipoCampo::Texto:
        return u"s"_s;
    case TipoCampo::Data:
        return u"d"_s;
    case TipoCampo::Hora:
        return u"t"_s;
    case TipoCampo::DataHora:
        return u"dt"_s;
    case TipoCampo::Decimal:
        return u"f"_s;
    case TipoCampo::TextoOuNulo:
        return u"snull"_s;
    }
    return {};
}
