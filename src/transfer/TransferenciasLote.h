#pragma once

#include "context/Configuracao.h"
#include "transfer/FtpClient.h"

#include <memory>

#include <QString>

class ConferenciaRemota;
class Painel;

// The batch run's FTP sessions: up to `quantas` agent files move at a time, each session on a
// thread of its own, logged in when first needed and kept, in the agents' folder, until the
// pool ends; a session whose connection broke logs in again for its next transfer. Over a link
// of 100 ms a login and the folder cost more round trips than the file's own commands.
//
// Everything is asked and answered on the window's thread: the sessions touch neither the
// operator interface nor the databases. While it waits for a transfer, the window answers and
// the gauge shows that transfer's bytes. The pool holds the program's FTP mark (a second
// session is refused while it lives), the account of the connection boxes is read when each
// transfer is asked for, and the files on the way are kept owner-only in a folder of its own
// beside the settings, removed with it.
class TransferenciasLote
{
public:
    // What a transfer did. `conectou` false: no session could log in (the text is the client's
    // error, as FtpClient::connect raises it); otherwise `erro` is why the transfer failed after
    // the login, empty when it went through.
    struct Fim
    {
        bool conectou = true;
        // Downloads: whether the agents' folder was entered, and the file's size and time.
        bool naPasta = false;
        CarimboRemoto carimbo;
        // Uploads: whether the server's file was replaced (not, when the check said it changed
        // since it was downloaded), and whether a failure left that unknown.
        bool substituido = false;
        bool incerto = false;
        QString erro;
        // The file's size, once known; and how long the transfer took, in milliseconds.
        qint64 bytes = 0;
        qint64 duracao = 0;
    };
    class Trabalho;
    using Pedido = std::shared_ptr<Trabalho>;

    // Raises Erro when an FTP session is under way in the program.
    TransferenciasLote(const Configuracao &configuracao, Painel &painel, const OpcoesFtp &opcoes,
                       int quantas);
    // Waits for the transfers under way, answering the window, and logs the sessions out.
    ~TransferenciasLote();
    TransferenciasLote(const TransferenciasLote &) = delete;
    TransferenciasLote &operator=(const TransferenciasLote &) = delete;

    int quantas() const { return m_quantas; }

    // Starts the download of the agent file `nome` now, for a later baixa(nome).
    void antecipa(const QString &nome);
    // The download of `nome` (the one started ahead, or one started now) once it ended. Once
    // the folder was entered, `local` is deleted, and the file moved over it when it arrived.
    Fim baixa(const QString &nome, const QString &local);
    // The downloads started ahead that nobody asked for are waited for and their files dropped.
    void descartaAntecipados();

    // Starts uploading `arquivoLocal` (a file of the pool's folder, see copiaParaEnvio) as the
    // agent file `nome`, through a temporary name (EnviaSubstituindo), replacing the server's
    // file only when `conferencia` lets it. The file goes once the upload ended.
    Pedido envia(const QString &arquivoLocal, const QString &nome,
                 const ConferenciaRemota &conferencia);
    // A private copy of `arquivo` in the pool's folder, for envia(): the original may be
    // written again before the upload ends. Raises Erro when it cannot be made.
    QString copiaParaEnvio(const QString &arquivo, const QString &nome);

    bool pronto(const Pedido &pedido) const;
    Fim espera(const Pedido &pedido);

private:
    struct Estado;
    void sessao();
    Pedido pede(const Pedido &pedido);

    Painel &m_painel;
    int m_quantas;
    std::unique_ptr<Estado> m_estado;
};
