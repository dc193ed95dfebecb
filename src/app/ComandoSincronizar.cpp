/*
 * Runs SincronizaTodos once inside ExecutaOperacao, with the saved options wrapped in
 * ControlesFixos in place of a window's controls. The connections must be set up before the
 * options are loaded from the host. The end of the run and the number of agents listed together
 * decide the exit status.
 */
#include "app/ComandoSincronizar.h"

#include "app/ExecucaoComando.h"
#include "app/PainelConsole.h"
#include "app/ResumoDoComando.h"
#include "context/Agente.h"
#include "context/DM.h"
#include "context/ParametrosMobileHost.h"
#include "historico/SituacaoAgentes.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"

using namespace Qt::StringLiterals;

int ComandoSincronizar(const Configuracao &configuracao, const QStringList &argumentos)
{
    if (RecusaArgumentos(u"sincronizar"_s, argumentos))
        return 2;
    return ExecutaOperacao(
        configuracao, DescricaoSincronizacao, [](TDM &dm, PainelConsole &painel) {
            dm.ConfiguraConexoes();
            ParametrosMobile parametros;
            CarregaParametrosMobile(dm, parametros);
            ControlesFixos controles(parametros);
            int listados = 0;
            if (SincronizaTodos(dm, painel, controles, RelogioDoSistema, QString(), nullptr,
                                &listados) != FimSincronizacao::Concluida)
                return 2;
            // The summary's names; the host is still reachable once the run went to its end.
            try {
                // A failure while collecting names is swallowed here; left to ExecutaOperacao, it
                // would turn a finished run into status 2.
                for (const Agente &agente : LeAgentesMarcados(dm))
                    ResumoDoComando::nomeia(agente);
            } catch (const std::exception &) {
                // The cards alone, then.
            }
            return listados > 0 ? 1 : 0;
        });
}
