#pragma once

#include <QtGlobal>

class Painel;
class QString;

// The size in bytes of the file being transferred, one value for the whole program: set
// before each transfer and taken as the gauge's maximum when the client reports none.
qint64 TamanhoArquivoFtp();
void setTamanhoArquivoFtp(qint64 tamanho);
// Sets it to the size of a local file; raises Erro when the file cannot be read.
void lembraTamanhoArquivoLocal(const QString &arquivo);

// The FTP client's progress events, shown as the progress of records.
// Work begin: position 0; maximum the client's when above 0, else the remembered size.
void IdFTP1WorkBegin(Painel &painel, qint64 maximoCliente);
// Work: position at the bytes moved so far, then the window answers pending events.
void IdFTP1Work(Painel &painel, qint64 contagem);
// Work end: position back to 0.
void IdFTP1WorkEnd(Painel &painel);
