#pragma once

class Importacao;

// The third step of the import: every home visit made on the tablet (no visit number yet)
// gets the next host visit number and is written into the host with its procedure,
// measurements and reasons, unless the host does not know its person or already has a visit
// of that unit, person and date (both logged). The agent's visits are committed together,
// once all of them are written (a visit that failed is undone alone), and only then are their
// numbers written back into the mobile file, so a later run does not list them again.
void ImportaVisitas(Importacao &imp);
