/*
 * Provides the frame around a command's own work. ExecutaComando makes the log and the summary and
 * then calls the command, which may in turn call ExecutaOperacao for the lock, the console and the
 * data module. Both rely on the order of their local objects, which are destroyed in reverse.
 */
#include "app/ExecucaoComando.h"

#include "app/Comando.h"
#include "app/LogDoComando.h"
#include "app/PainelConsole.h"
#include "app/ResumoDoComando.h"
#include "app/SaidaConsole.h"
#include "base/Erro.h"
#include "context/Configuracao.h"
#include "context/DM.h"
#include "context/TravaPasta.h"
#include "transfer/ContaConexao.h"

#include <optional>

#include <QTextStream>

int ExecutaComando(const Comando &comando, const Configuracao &configuracao,
                   const QStringList &argumentos)
{
    std::optional<LogDoComando> log;
    if (comando.registro != Registro::Nenhum) {
        try {
            configuracao.exigeValida(comando.verificacao);
        } catch (const Erro &e) {
            SaidaConsole::erros() << e.mensagem() << Qt::endl;
            return 2;
        }
        log.emplace(configuracao, comando.nome);
    }
    // Ended before the log: the summary goes into it.
    std::optional<ResumoDoComando> resumo;
    // This kind of record is not Nenhum, so the log was made above and can be dereferenced.
    if (comando.registro == Registro::LogEResumo)
        resumo.emplace(log->caminho());
    return comando.executa(configuracao, argumentos);
}

bool RecusaArgumentos(const QString &comando, const QStringList &argumentos)
{
    if (argumentos.isEmpty())
        return false;
    SaidaConsole::erros() << "O comando " << comando
                          << " não aceita argumentos: " << argumentos.join(u' ') << Qt::endl;
    return true;
}

int ExecutaOperacao(const Configuracao &configuracao, const QString &descricao,
                    const std::function<int(TDM &dm, PainelConsole &painel)> &corpo)
{
    try {
        // Taken first and therefore released last, after the data module and the console are gone.
        // By the time the catch prints an error, all three have been let go.
        const TravaPasta trava(descricao);
        PainelConsole painel(LeContaFtp(configuracao));
        TDM dm(configuracao);
        return corpo(dm, painel);
    } catch (const std::exception &e) {
        SaidaConsole::erros() << MensagemDoErro(e) << Qt::endl;
        return 2;
    }
}
