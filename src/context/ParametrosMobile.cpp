/*
 * Compares with the old CartaoSusTodos before overwriting it, so only a change from false to true
 * ticks the other two.
 */
#include "context/ParametrosMobile.h"

ParametrosMobile DefineCartaoSusTodos(ParametrosMobile parametros, bool marcado)
{
    if (marcado && !parametros.CartaoSusTodos) {
        parametros.CartaoSus7 = true;
        parametros.CartaoSus8 = true;
    }
    parametros.CartaoSusTodos = marcado;
    return parametros;
}
