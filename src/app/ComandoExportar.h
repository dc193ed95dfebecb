#pragma once

#include <QStringList>

class Configuracao;

// exportar CODIGO [--de DD/MM/AAAA] [--ate DD/MM/AAAA]: exports the agent whose professional
// code is CODIGO, as the export button does: the options saved in the host database, the card
// number of the agent's record, and the window of the batch run (90 days before today to today)
// unless --de or --ate give its ends.
int ComandoExportar(const Configuracao &configuracao, const QStringList &argumentos);
