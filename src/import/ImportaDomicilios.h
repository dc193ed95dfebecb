#pragma once

class Importacao;

// The second step of the import: every household created or changed on the tablet (a
// DataLanc) is written into host `familias` under the code of its responsible person,
// inserted or updated, and its address is copied onto that person and every person whose
// titular that person is; with it the transmission mark, an audit line and the positions of
// the record. A household whose responsible person the host does not know is left out and
// logged. Writes inside the run's host transaction and commits nothing.
void ImportaDomicilios(Importacao &imp);
