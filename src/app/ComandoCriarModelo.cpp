/*
 * Has CriaModeloMobile build the template at the single path given and turns the outcome into an
 * exit status; no setting is needed, so the configuration parameter stays unnamed.
 */
#include "app/ComandoCriarModelo.h"

#include "app/SaidaConsole.h"
#include "base/Erro.h"
#include "mobile/ModeloMobile.h"

#include <QTextStream>

int ComandoCriarModelo(const Configuracao &, const QStringList &argumentos)
{
    if (argumentos.size() != 1) {
        SaidaConsole::erros() << "Uso: criar-modelo ARQUIVO" << Qt::endl;
        return 2;
    }
    try {
        CriaModeloMobile(argumentos.first());
        SaidaConsole::saida() << "Banco modelo criado: " << argumentos.first() << Qt::endl;
        return 0;
    } catch (const std::exception &e) {
        SaidaConsole::erros() << MensagemDoErro(e) << Qt::endl;
        return 2;
    }
}
