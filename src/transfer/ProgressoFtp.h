#pragma once

#include <QtGlobal>

class Painel;

// The FTP client's progress events, shown as the progress of records.
// Work begin: position 0; maximum the client's when above 0, else `lembrado`, the size the
// session was told to expect (FtpClient::lembraTamanho).
void IdFTP1WorkBegin(Painel &painel, qint64 maximoCliente, qint64 lembrado);
// Work: position at the bytes moved so far, then the window answers pending events.
void IdFTP1Work(Painel &painel, qint64 contagem);
// Work end: position back to 0.
void IdFTP1WorkEnd(Painel &painel);
