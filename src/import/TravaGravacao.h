#pragma once

#include "db/HostQuery.h"
#include "db/HostTransaction.h"

class TDM;

// The host writes of one import at a time, across every integrator on the host (two PCs of one
// department): the program's own settings row (ParametrosMobile, Lancamento 1) held in a
// transaction of its own from before the import's transaction starts until it ended. The next
// import, on this PC or another, waits for it and starts after it committed, so it sees every
// person code and visit number the other gave: none is given twice, and nobody waits on a
// number or code not committed yet. Downloads and exports still run side by side.
class TravaGravacao
{
public:
    // Waits for the row at most `segundos`; raises Erro (Erro::emUso) past that.
    TravaGravacao(TDM &dm, int segundos);
    ~TravaGravacao();
    TravaGravacao(const TravaGravacao &) = delete;
    TravaGravacao &operator=(const TravaGravacao &) = delete;

private:
    HostTransaction m_transacao;
    HostQuery m_consulta;
};
