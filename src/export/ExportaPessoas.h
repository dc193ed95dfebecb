#pragma once

class HostQuery;
struct EstadoExportacao;

// How the people step ended.
enum class FimPessoas
{
    Exportadas,
    // The select found nobody in the agent's area and micro-area; nothing was written.
    NinguemNaArea,
    // Somebody lives there, but nobody passed the health-card options: the tablet would be
    // given an empty territory.
    NinguemPeloCartao,
};

// The people step of the export: the registered people of the agent's territory that pass
// the health-card filter, in name order, each written to pessoas, pessoasSocioDem,
// pessoasCondSaude (when the host has health conditions for him) and pessoasSitRua, and
// followed by the household he heads. Anything but Exportadas stops the run before its file
// is sent. Counts what it wrote in the state.
FimPessoas ExportaPessoas(EstadoExportacao &estado);

// The people select on `q`, its text and parameters replaced: every selected row, or with
// `contagem` only their number (the same conditions, no order).
void MontaSelectPessoas(HostQuery &q, const EstadoExportacao &estado, bool contagem);
