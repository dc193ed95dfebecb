/*
 * Shows a caught exception in an error box; notify() reports what escapes event delivery and
 * answers false for that event.
 */
#include "ui/RelatorioErros.h"

#include "base/Erro.h"
#include "base/Versao.h"
#include "ui/CaixaMensagem.h"

void RelataErro(const std::exception &erro)
{
    CaixaMensagem::mostra(nullptr, MensagemDoErro(erro), TituloAplicacao, Painel::Icone::Erro);
}

bool AplicacaoQuelo::notify(QObject *receptor, QEvent *evento)
{
    try {
        return QApplication::notify(receptor, evento);
    } catch (const std::exception &e) {
        RelataErro(e);
    }
    return false;
}
