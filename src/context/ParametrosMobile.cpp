#include "context/ParametrosMobile.h"

using namespace Qt::StringLiterals;

QString TextoOpcao(bool marcada)
{
    return marcada ? u"Sim"_s : u"Não"_s;
}

bool OpcaoMarcada(const QString &texto)
{
    return texto == u"Sim"_s;
}

ParametrosMobile DefineCartaoSusTodos(ParametrosMobile parametros, bool marcado)
{
    if (marcado && !parametros.CartaoSusTodos) {
        parametros.CartaoSus7 = true;
        parametros.CartaoSus8 = true;
    }
    parametros.CartaoSusTodos = marcado;
    return parametros;
}
