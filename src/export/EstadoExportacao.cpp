/*
 * Feeds the run's four card options to the shared card filter, so a step passes only the card
 * number.
 */
#include "export/EstadoExportacao.h"

#include "mobile/RegrasExportacao.h"

bool EstadoExportacao::passaFiltroCartaoSus(const QString &cartaoSus) const
{
    return PassaFiltroCartaoSus(cartaoSus, opcoes.CartaoSusTodos, opcoes.CartaoSus7,
                                opcoes.CartaoSus8, opcoes.CartaoSusBranco);
}
