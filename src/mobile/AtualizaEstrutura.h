#pragma once

#include <QSet>
#include <QString>

class MobileQuery;
class TDM;

// The schema version of a mobile database made by the current template.
constexpr int VersaoAtualBancoMobile = 128;

// Brings the file open on the data module's mobile connection to the current schema: reads
// the version marker (VersaoBancoMovel of profissionais; no row, null or no column is
// version 0), adds the columns and tables of every later version that the file lacks, and
// marks every row of profissionais with each version reached. Only ever adds; each
// statement is committed as it runs. Raises Erro when a column cannot be added (a file
// without profissionais, faa, pessoas or domicilios). Returns the columns it added, as
// "table.column" in lower case: the file said nothing there, so they hold no agent's work.
QSet<QString> AtualizaEstruturaMobile(TDM &dm);

// The columns of profissionais that the upgrade adds, each probed and added when missing, in
// the file open on `q`: the export runs it on the template, which may be older than the
// program, before it writes the professional.
void CompletaColunasProfissional(MobileQuery &q);
