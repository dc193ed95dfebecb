/*
 * Validates the arguments, resolves the professional's code to a card number in the host database,
 * and passes that number to ImportaArquivo or ImportaDoMobile, depending on `--arquivo`. The
 * lookup needs the connections set up first, and it runs inside ExecutaOperacao, under the
 * folder's lock. A failed import gives 1; wrong usage, an agent that cannot be used or an
 * exception gives 2.
 */
#include "app/ComandoImportar.h"

#include "app/ExecucaoComando.h"
#include "app/PainelConsole.h"
#include "app/ResumoDoComando.h"
#include "app/SaidaConsole.h"
#include "base/Texto.h"
#include "context/Agente.h"
#include "context/DM.h"
#include "import/ImportaDoMobile.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

int ComandoImportar(const Configuracao &configuracao, const QStringList &argumentos)
{
    QTextStream &erros = SaidaConsole::erros();
    const bool comArquivo = argumentos.size() == 3 && argumentos.at(1) == u"--arquivo";
    // The count is tested first, so first() is not reached on an empty list.
    if ((argumentos.size() != 1 && !comArquivo) || !EhNumero(argumentos.first())) {
        erros << "Uso: importar CODIGO [--arquivo CAMINHO] (o código numérico do profissional)"
              << Qt::endl;
        return 2;
    }
    const QString codigo = argumentos.first();
    return ExecutaOperacao(configuracao, u"importação"_s, [&](TDM &dm, PainelConsole &painel) {
        dm.ConfiguraConexoes();
        const std::optional<Agente> agente = LocalizaAgente(dm.IBQLivre, codigo);
        // The import is keyed by card number, so a record without one stops the command just as a
        // missing record does.
        if (!agente || agente->cns.isEmpty()) {
            if (agente)
                erros << "O profissional " << codigo << " não tem cartão SUS cadastrado.";
            else
                erros << "Profissional não encontrado: " << codigo;
            erros << Qt::endl;
            return 2;
        }
        ResumoDoComando::nomeia(*agente);
        const Resultado resultado = comArquivo
                                        ? ImportaArquivo(dm, painel, agente->cns, argumentos.at(2))
                                        : ImportaDoMobile(dm, painel, agente->cns);
        if (!resultado.ok()) {
            erros << resultado.texto() << Qt::endl;
            return 1;
        }
        painel.mensagem(u"Processo concluído!"_s, QString(), Painel::Icone::Informacao);
        return 0;
    });
}
