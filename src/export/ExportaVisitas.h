#pragma once

class HostQuery;
struct EstadoExportacao;

// The visit step of the export: the home visits of the agent's area and micro-area in the
// run's date window, in date order, whose person passes the health-card filter, each with
// its reasons. Visits and reasons are numbered from 1 across the run, and every reason
// carries the number of its visit.
void ExportaVisitas(EstadoExportacao &estado);

// The visit statement on `q`, its text and parameters replaced: from the agent's people to
// their visits (`porPessoa`), or from the window's visits to their people; the same rows.
void MontaSelectVisitas(HostQuery &q, const EstadoExportacao &estado, bool porPessoa);

// The reasons statement of one visit on `q`, its text and parameters replaced.
void MontaSelectMotivos(HostQuery &q);
