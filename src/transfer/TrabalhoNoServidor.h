#pragma once

#include <QString>

class Configuracao;
class ConferenciaRemota;
class FtpClient;
class Painel;

// The text of a single export that kept the agent's file on the server: it holds work of the
// tablet's that no import has received yet.
inline const QString TextoTrabalhoNaoRecebido = QStringLiteral(
    "O arquivo deste ACS no servidor tem trabalho do tablet que ainda não foi recebido, e foi "
    "mantido. Receba primeiro (Baixar da Nuvem e receber no Quelo) e depois transfira de novo.");

// Whether the agent's file `nome`, in the client's current folder, holds tablet work that was
// never received: it is there, and it is neither the file last received whole from that tablet
// (EstadoSincronia) nor one of the files sent to it (Enviados). Sizes tell most cases; when a
// size matches, the file is downloaded (owner-only, removed after) and compared. A file that is
// not there holds nothing. When the answer is no, the file's size and time are noted in
// `conferencia`, so the upload still checks, just before it replaces the file, that the tablet
// did not send another meanwhile. Raises Erro when the server fails on the way.
bool TrabalhoPorReceber(FtpClient &ftp, const Configuracao &configuracao, Painel &painel,
                        const QString &cns, const QString &nome, ConferenciaRemota &conferencia);
