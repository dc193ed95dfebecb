/*
 * Shows one transfer as record progress, from begin through work to end.
 */
#include "transfer/ProgressoFtp.h"

#include "context/Painel.h"

void IdFTP1WorkBegin(Painel &painel, qint64 maximoCliente, qint64 lembrado)
{
    painel.setProgressoRegistros(0);
    // With 0 from the client and 5000 remembered, the maximum becomes 5000.
    painel.setProgressoRegistrosMaximo(maximoCliente > 0 ? maximoCliente : lembrado);
}

void IdFTP1Work(Painel &painel, qint64 contagem)
{
    painel.setProgressoRegistros(contagem);
    painel.processaEventos();
}

void IdFTP1WorkEnd(Painel &painel)
{
    painel.setProgressoRegistros(0);
}
