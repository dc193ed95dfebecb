#include "app/ComandoPublicarConexao.h"

#include "app/ExecucaoComando.h"
#include "app/PainelConsole.h"
#include "app/SaidaConsole.h"
#include "transfer/ArquivoConexao.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

int ComandoPublicarConexao(const Configuracao &configuracao, const QStringList &argumentos)
{
    if (!argumentos.isEmpty()) {
        SaidaConsole::erros() << "O comando publicar-conexao não aceita argumentos: "
                              << argumentos.join(u' ') << Qt::endl;
        return 2;
    }
    return ExecutaOperacao(
        configuracao, u"envio do arquivo de conexão"_s,
        [](TDM &dm, PainelConsole &painel) { return PublicaArquivoConexao(dm, painel) ? 0 : 1; });
}
