/*
 * Formats run-history values for display; line breaks and repeated blanks in a result become
 * single spaces.
 */
#include "ui/TextosHistorico.h"

#include "historico/Execucao.h"

using namespace Qt::StringLiterals;

QString MomentoNaTela(const QDateTime &momento)
{
    return momento.isValid() ? momento.toString(u"dd/MM/yyyy HH:mm"_s) : QString();
}

QString ResultadoNaTela(const Execucao &execucao)
{
    return execucao.resultado().simplified();
}
