/*
 * Ties the queries of an export run to their connections: the host ones share one database and
 * transaction, while the template's uses the mobile connection.
 */
#include "export/EstadoExportacao.h"

#include "context/DM.h"
#include "mobile/RegrasExportacao.h"

// The queries are built from the member dm, so it must stay declared before them.
EstadoExportacao::EstadoExportacao(TDM &dm_, Painel &painel_)
    : dm(dm_), painel(painel_), configuracaoHost(&dm.IBDatabase, &dm.IBTransaction),
      referencias(&dm.IBDatabase, &dm.IBTransaction), pessoas(&dm.IBDatabase, &dm.IBTransaction),
      domicilio(&dm.IBDatabase, &dm.IBTransaction), visitas(&dm.IBDatabase, &dm.IBTransaction),
      motivos(&dm.IBDatabase, &dm.IBTransaction), modelo(&dm.FDConnection1)
{}

bool EstadoExportacao::passaFiltroCartaoSus(const QString &cartaoSus) const
{
    return PassaFiltroCartaoSus(cartaoSus, opcoes.CartaoSusTodos, opcoes.CartaoSus7,
                                opcoes.CartaoSus8, opcoes.CartaoSusBranco);
}
