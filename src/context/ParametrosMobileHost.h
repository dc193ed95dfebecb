#pragma once

#include "context/ParametrosMobile.h"

class TDM;

// Loading and saving the synchronisation settings in the host table ParametrosMobile, on
// the data module's host query IBQuery1 and its one host transaction. Every failure is
// raised as Erro with the text the operator is shown, after the host transaction was
// rolled back if it was still active.

// Reads the first row into `parametros` (no row reads as empty texts and unchecked boxes).
// The card columns may be missing from an older host database: each one that cannot be
// read takes its default ("Todos os Cartões" unchecked, the others checked). Any other
// failure raises, leaving the fields read before it with their new values and the rest as
// they were.
void CarregaParametrosMobile(TDM &dm, ParametrosMobile &parametros);

// "Gravar Agendamento": stores the three hour texts as they are, leaving the options.
void GravaAgendamento(TDM &dm, const ParametrosMobile &parametros);

// "Gravar" on the options tab, and the single-agent export before it runs: stores the
// eight option flags as "Sim"/"Não", leaving the schedule.
void GravaOpcoesExportacao(TDM &dm, const ParametrosMobile &parametros);
