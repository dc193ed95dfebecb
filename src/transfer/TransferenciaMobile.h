#pragma once

#include "context/Resultado.h"

#include <QString>
#include <QStringList>

class ConferenciaRemota;
struct CarimboRemoto;
class Painel;
class TDM;

// Where the agents' files are on the FTP server, from the account's first folder.
inline const QStringList PastaDosAgentes{QStringLiteral("Quelo"), QStringLiteral("AgenteSaude")};

// The text of an upload that failed after the login.
inline const QString TextoFalhaEnvio = QStringLiteral("problemas ao enviar base de dados");

// The agent's mobile database on the FTP server: folder "Quelo", inside it "AgenteSaude",
// under the agent file name of the card number. The account is the one of the connection
// boxes (Painel::contaFtp) at the moment of connecting; the mobile connection is closed
// during the transfer and opened again after it. A failed connection or login raises Erro
// to the caller and leaves the mobile connection closed; so does a second transfer asked for
// while one is under way, which is refused before anything starts.
//
// With a ConferenciaRemota that carries the batch run's sessions (TransferenciasLote), both go
// through them instead of logging in: a download waits for the one started ahead (or starts it)
// and a failed login of theirs raises as above; an upload goes on in the background while the
// run exports the next agents, and its result is pending (Resultado::pendente) until the run
// concludes it: then the message box, the Enviados bookkeeping and the result are as above.

// Uploads the mobile connection's file as the agent's file (the export's last stage). Ok
// once it is there; FalhaEnvio ("problemas ao enviar base de dados", after the message box
// "Problemas ao enviar Base de Dados!") when the upload failed after the login. With the batch
// run's ConferenciaRemota, a server file that changed since it was downloaded is not replaced:
// TabletEnviouNovo (no box). Without it (a single export), a server file holding tablet work
// that was never received is not replaced either (TrabalhoPorReceber): TabletEnviouNovo with
// TextoTrabalhoNaoRecebido, also shown in a box. A stamped file (GeracaoMobile) is kept among
// the files sent (Enviados) before it travels; it stays there when it reached the server, and
// also when the upload ended without telling whether it did; it goes when it surely did not.
Resultado EnviaArquivoMobile(TDM &dm, Painel &painel, const QString &cns,
                             const ConferenciaRemota *conferencia = nullptr);

// Downloads the agent's file over the mobile connection's file (the import's first stage).
// Ok when the file arrived; Falha, "Problemas ao baixar Base de Dados! " and the remote name,
// when anything after the login failed. With the batch run's ConferenciaRemota, the file's size
// and time are noted in it before it is fetched; `baixado`, when given, gets them too.
Resultado BaixaArquivoMobile(TDM &dm, Painel &painel, const QString &cns,
                             ConferenciaRemota *conferencia = nullptr,
                             CarimboRemoto *baixado = nullptr);
