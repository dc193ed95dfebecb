#pragma once

#include "context/Configuracao.h"
#include "transfer/OpcoesFtp.h"

#include <atomic>
#include <exception>
#include <functional>

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QStringList>

class Painel;

// What a file on the FTP server looks like: its size and when it was last written.
struct CarimboRemoto
{
    qint64 tamanho = -1;
    // Invalid when the server does not tell; the size alone then tells a change.
    QDateTime modificado;

    bool operator==(const CarimboRemoto &) const = default;
};

// The FTP client every transfer goes through, over libcurl: binary transfers, IPv4, no
// proxy, no keep-alive probes, the standard port unless the host is given as "host:port",
// and active mode unless passive is asked for. Between connect() and quit() it keeps one
// logged-in control connection that every step reuses. A folder is entered with one CWD to its
// whole path from the folder the login started in, and only when a step needs another folder
// than the last one: over a link of 100 ms every command costs a round trip.
// Each request runs on a thread of its own while the window's thread shows its progress and
// keeps answering (Painel::processaEventos, at least every tenth of a second however slow the
// server), and during a transfer the progress of records follows the bytes moved. Failures raise
// Erro. With a time limit, a step during which the server stays silent for that many seconds
// (no connection, no answer to a command, no byte of a transfer) fails, naming the step.
//
// With TLS the user name, the password and every file cross the network only inside TLS, to a
// server whose certificate was checked: a server without TLS, or one whose certificate does
// not verify, is refused before the login, with a text that says what to set.
//
// Only one session may be under way in the whole program: the window answers clicks, the
// tray and the timer in the middle of a transfer, and a second session started from there
// is refused before it touches anything. The batch run's sessions, on threads of their own,
// are clients without a window (below) and hold that mark together (ocupaPrograma).
class FtpClient
{
public:
    FtpClient(Painel &painel, const OpcoesFtp &opcoes);
    // `tempoLimite` in seconds; 0: no limit of its own.
    FtpClient(Painel &painel, bool passivo, int tempoLimite = 0);
    // A client for a transfer thread: it shows no progress, lets no window answer (its
    // requests run on the calling thread) and takes no part in the program's mark.
    explicit FtpClient(const OpcoesFtp &opcoes);
    ~FtpClient();
    FtpClient(const FtpClient &) = delete;
    FtpClient &operator=(const FtpClient &) = delete;

    // Whether some client of the program is between connect() and quit().
    static bool emAndamento();
    // Raises Erro when one is.
    static void recusaSeEmAndamento();
    // The mark held by a pool of clients without a window, as long as it lives; ocupaPrograma
    // raises Erro when a session is under way.
    static void ocupaPrograma();
    static void liberaPrograma();

    // Connects and logs in: an unreachable host, a refused login or, with TLS, a server that
    // does not offer it or whose certificate does not verify raises Erro, and the client is
    // left disconnected.
    void connect(const ContaFtp &conta);
    // Whether the logged-in control connection is still there.
    bool connected() const;
    // Logs in again, back in the current folder, after the connection was lost (libcurl
    // drops it whenever a transfer breaks off). Waits at most `segundos` for the server.
    void reconnect(int segundos);

    enum class SeFaltar
    {
        Falha,
        // Made first (a fresh server has none of the program's folders).
        Cria,
    };
    // Enters a folder of the current one.
    void changeDir(const QString &pasta, SeFaltar seFaltar = SeFaltar::Falha);
    // Enters a path of folders of the current one ("Quelo", "AgenteSaude"), in one command.
    void changeDir(const QStringList &pastas, SeFaltar seFaltar = SeFaltar::Falha);
    // Back to the folder the login started in; nothing is sent.
    void voltaAoInicio() { m_pastas.clear(); }
    // The folders entered since the login.
    const QStringList &pastas() const { return m_pastas; }
    // The size in bytes of a file of the current folder.
    qint64 size(const QString &nome);
    // When a file of the current folder was last written (MDTM), in UTC to the second; an
    // invalid value when the server does not tell. A file that is not there raises Erro.
    QDateTime modificationTime(const QString &nome);
    // Both in one exchange (SIZE, then MDTM); a file that is not there raises Erro.
    CarimboRemoto carimbo(const QString &nome);
    // Downloads a file of the current folder over `arquivoLocal`, from its start.
    void get(const QString &nome, const QString &arquivoLocal);
    // The same for a file whose size was just asked: the server is not asked again, and fewer
    // bytes than `tamanho` are a failed download.
    void get(const QString &nome, const QString &arquivoLocal, qint64 tamanho);
    // Uploads `arquivoLocal` as `nome` in the current folder, replacing a file there.
    void put(const QString &arquivoLocal, const QString &nome);
    void rename(const QString &de, const QString &para);
    void remove(const QString &nome);
    // Logs out and disconnects (when still connected) and ends the session.
    void quit();

    // The size in bytes of the file the next transfer moves, shown as the progress maximum
    // when the server tells none.
    void lembraTamanho(qint64 tamanho) { m_tamanhoLembrado = tamanho; }
    // The same, from a local file; raises Erro when the file cannot be read.
    void lembraTamanhoArquivoLocal(const QString &arquivo);

    // How far the transfer under way is: its size (0 while unknown) and the bytes moved so far.
    // May be read from any thread.
    qint64 totalTransferencia() const { return m_total; }
    qint64 feitoTransferencia() const { return m_feito; }
    // A client without a window: the line its connection had for the run's log, if any.
    const QString &aviso() const { return m_aviso; }

private:
    enum class Pedido
    {
        Pasta,
        CriaPasta,
        Baixa,
        BaixaSemTamanho,
        Envia
    };

    // libcurl's callbacks.
    friend struct ChamadasCurl;

    int executa(Pedido pedido, const QString &url, const QStringList &comandos = {},
                long esperaConexao = 0);
    // Runs a blocking call of libcurl (a request, the logout) on a thread of its own, while
    // this one shows its progress and lets the window answer; returns what the call returned.
    int realiza(const std::function<int()> &pedido);
    void mostraProgresso();
    // Lets the window answer, and notes when.
    void respondeJanela();
    QString url(const QStringList &pastas, const QString &arquivo = QString()) const;
    // Runs commands in the current folder; returns libcurl's code and the server's answers to
    // them, in order (a command starting with "*" may fail without failing the request).
    int pergunta(const QStringList &comandos, QStringList &respostas);
    void entra(const QStringList &pastas, SeFaltar seFaltar);
    QString motivo(int codigo) const;
    // Raises the failure of a step: "what failed: why", or, when the server stayed silent past
    // the time limit, that it did not answer during `passo` ("ao baixar o arquivo ...").
    // Whether the time limit ended the last request.
    bool esgotou(int codigo) const;
    // Why TLS refused the server at connecting and what setting helps; empty for any other
    // failure.
    QString recusaTls(int codigo) const;
    QString textoFalha(const QString &oQue, const QString &passo, int codigo) const;
    [[noreturn]] void falha(const QString &oQue, const QString &passo, int codigo) const;
    void exigeConexao() const;
    void encerra();

    Painel *m_painel = nullptr;
    bool m_passivo;
    int m_tempoLimite;
    bool m_tls;
    QByteArray m_certificadoCA;
    QByteArray m_chavePublica;
    void *m_curl = nullptr;
    bool m_sessao = false;
    bool m_marcaPrograma = false;
    QString m_aviso;
    QByteArray m_endereco;
    QByteArray m_usuario;
    QByteArray m_senha;
    QStringList m_pastas;
    // The folder the login started in, as the server names it (PWD): the folders are entered
    // from there in one command. Empty when the server did not tell.
    QStringList m_entrada;
    bool m_entradaAbsoluta = false;
    qint64 m_tamanhoLembrado = 0;

    // One request's state.
    char m_erroCurl[256] = {};
    QString m_resposta;
    // Every final answer of the request, in order.
    QStringList m_respostas;
    QFile m_arquivo;
    QString m_erroArquivo;
    bool m_transferindo = false;
    bool m_enviando = false;
    bool m_iniciouTrabalho = false;
    qint64 m_contagem = -1;
    std::exception_ptr m_excecao;
    QElapsedTimer m_ultimaResposta;
    // Written by the request's thread, read by the window's.
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_feito{0};
    std::atomic<bool> m_desiste{false};
    // Only the request's thread, while it runs: bytes moved, since when, and whether the time
    // limit stopped it.
    qint64 m_movidos = 0;
    QElapsedTimer m_semMover;
    bool m_esgotou = false;
};
