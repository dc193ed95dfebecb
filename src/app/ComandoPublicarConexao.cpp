/*
 * Refuses arguments, then runs PublicaArquivoConexao inside ExecutaOperacao, giving 0 when it
 * succeeds and 1 when it does not; an exception becomes 2 there.
 */
#include "app/ComandoPublicarConexao.h"

#include "app/ExecucaoComando.h"
#include "app/PainelConsole.h"
#include "transfer/ArquivoConexao.h"

using namespace Qt::StringLiterals;

int ComandoPublicarConexao(const Configuracao &configuracao, const QStringList &argumentos)
{
    if (RecusaArgumentos(u"publicar-conexao"_s, argumentos))
        return 2;
    return ExecutaOperacao(
        configuracao, u"envio do arquivo de conexão"_s,
        [](TDM &dm, PainelConsole &painel) { return PublicaArquivoConexao(dm, painel) ? 0 : 1; });
}
