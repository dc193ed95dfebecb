#pragma once

class Importacao;

// The first step of the import: every person created or changed on the tablet (a DataLanc)
// is updated in the host when it matches a host person, otherwise inserted under the next
// code; with it the transmission mark, the health conditions, an audit line and the
// positions of the record. Writes inside the run's host transaction and commits nothing.
void ImportaPessoas(Importacao &imp);
