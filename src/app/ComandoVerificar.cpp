/*
 * Prints a line for each item from VerificaImplantacao, going on after a failure so that later
 * items are still shown. It builds its own console, since ExecutaOperacao would take the folder's
 * lock.
 */
#include "app/ComandoVerificar.h"

#include "app/ExecucaoComando.h"
#include "app/PainelConsole.h"
#include "app/SaidaConsole.h"
#include "sync/VerificaImplantacao.h"
#include "transfer/ContaConexao.h"

#include <QTextStream>

using namespace Qt::StringLiterals;

int ComandoVerificar(const Configuracao &configuracao, const QStringList &argumentos)
{
    if (RecusaArgumentos(u"verificar"_s, argumentos))
        return 2;
    PainelConsole painel(LeContaFtp(configuracao));
    bool tudoOk = true;
    for (const ItemVerificacao &item : VerificaImplantacao(configuracao, painel)) {
        SaidaConsole::saida() << LinhaVerificacao(item) << Qt::endl;
        tudoOk = tudoOk && item.ok;
    }
    return tudoOk ? 0 : 1;
}
