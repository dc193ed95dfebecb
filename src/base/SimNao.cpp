/*
 * Turns a flag into its stored word and back, by exact comparison.
 */
#include "base/SimNao.h"

using namespace Qt::StringLiterals;

QString TextoOpcao(bool marcada)
{
    return marcada ? u"Sim"_s : u"Não"_s;
}

bool OpcaoMarcada(const QString &texto)
{
    return texto == u"Sim"_s;
}
