#pragma once

class HostQuery;
struct EstadoExportacao;

// The people step of the export: the registered people of the agent's territory that pass
// the health-card filter, in name order, each written to pessoas, pessoasSocioDem,
// pessoasCondSaude (when the host has health conditions for him) and pessoasSitRua, and
// followed by the household he heads. Returns false, having written nothing, when the
// select finds nobody: the run then stops.
bool ExportaPessoas(EstadoExportacao &estado);

// The people select on `q`, its text and parameters replaced: every selected row, or with
// `contagem` only their number (the same conditions, no order).
void MontaSelectPessoas(HostQuery &q, const EstadoExportacao &estado, bool contagem);
