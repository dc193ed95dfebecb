#pragma once

#include <QStringList>

class Configuracao;

// verificar: looks at the deployment without changing anything, one line per check; 0 when all
// are OK. It takes no lock, so it also runs beside a run under way.
int ComandoVerificar(const Configuracao &configuracao, const QStringList &argumentos);
