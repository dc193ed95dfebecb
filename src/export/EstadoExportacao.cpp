#include "export/EstadoExportacao.h"

#include "context/ParametrosMobile.h"
#include "export/RegrasExportacao.h"

OpcoesExportacao OpcoesExportacao::de(const ParametrosMobile &parametros)
{
    OpcoesExportacao o;
    o.IncluirTodasAreas = parametros.IncluirTodasAreas;
    o.IncluirTodasMicro = parametros.IncluirTodasMicro;
    o.CartaoSusTodos = parametros.CartaoSusTodos;
    o.CartaoSus7 = parametros.CartaoSus7;
    o.CartaoSus8 = parametros.CartaoSus8;
    o.CartaoSusBranco = parametros.CartaoSusBranco;
    o.CartaoSusBloqInc = parametros.CartaoSusBloqInc;
    o.CartaoSusBloqAlt = parametros.CartaoSusBloqAlt;
    return o;
}

bool EstadoExportacao::passaFiltroCartaoSus(const QString &cartaoSus) const
{
    return PassaFiltroCartaoSus(cartaoSus, opcoes.CartaoSusTodos, opcoes.CartaoSus7,
                                opcoes.CartaoSus8, opcoes.CartaoSusBranco);
}
