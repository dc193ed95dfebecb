#include "app/ComandoVerificar.h"

#include "app/PainelConsole.h"
#include "app/SaidaConsole.h"
#include "sync/VerificaImplantacao.h"
#include "transfer/ContaConexao.h"

#include <QTextStream>

int ComandoVerificar(const Configuracao &configuracao, const QStringList &argumentos)
{
    if (!argumentos.isEmpty()) {
        SaidaConsole::erros() << "O comando verificar não aceita argumentos: "
                              << argumentos.join(u' ') << Qt::endl;
        return 2;
    }
    PainelConsole painel(LeContaFtp(configuracao));
    bool tudoOk = true;
    for (const ItemVerificacao &item : VerificaImplantacao(configuracao, painel)) {
        SaidaConsole::saida() << LinhaVerificacao(item) << Qt::endl;
        tudoOk = tudoOk && item.ok;
    }
    return tudoOk ? 0 : 1;
}
