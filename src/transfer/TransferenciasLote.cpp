/*
 * Moves agent files over FTP on worker threads while the window's thread keeps answering. The
 * window's thread wraps each transfer in a shared Trabalho, and pede queues it and starts a
 * session if the idle ones cannot cover the queue. Each sessao loop takes one job at a time,
 * reuses its login where it can, and publishes a Fim under the mutex. espera is where the window's
 * thread collects that Fim, drives the gauge and removes an upload's copy, so each request needs
 * it even after pronto says true. One mutex and one condition variable serve both directions.
 */
#include "transfer/TransferenciasLote.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "transfer/ConferenciaRemota.h"
#include "transfer/EnvioSubstituindo.h"
#include "transfer/ProgressoFtp.h"
#include "transfer/TransferenciaMobile.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// How often the window answers while a transfer is waited for.
constexpr auto IntervaloJanela = std::chrono::milliseconds(100);

bool mesmaConta(const ContaFtp &a, const ContaFtp &b)
{
    // All three fields must match: a session logged in as another user or on another host would
    // move the file in the wrong account.
    return a.usuario == b.usuario && a.senha == b.senha && a.host == b.host;
}

} // namespace

// Shared by the caller and a session. The fields above the guarded ones are filled before the job
// enters the queue and are not changed afterwards, so the session reads them without the lock.
class TransferenciasLote::Trabalho
{
public:
    enum class Tipo
    {
        Baixa,
        Envia
    };
    Tipo tipo;
    QString nome;
    // Baixa: where the file arrives; Envia: the copy that goes.
    QString arquivo;
    // Not owned: envia keeps the address of the caller's object, which must outlive the upload
    // because a session thread calls it.
    const ConferenciaRemota *conferencia = nullptr;
    ContaFtp conta;

    // Guarded by the pool's mutex.
    bool terminou = false;
    // Set only between login and the end of the transfer. The session clears it under the mutex
    // before it can drop the client, so a reader holding the mutex never follows a dead pointer.
    FtpClient *cliente = nullptr;
    QString aviso;
    Fim fim;
};

// The mutex guards fila, parar, ativas and ociosas. The folder, antecipados and the arquivos
// counter belong to the window's thread alone, and opcoes is fixed before the first session
// starts.
struct TransferenciasLote::Estado
{
    OpcoesFtp opcoes;
    std::unique_ptr<QTemporaryDir> pasta;
    mutable std::mutex mutex;
    // Signals new work, finished transfers and ended sessions alike, hence notify_all: waking a
    // single waiter could reach one that has no use for the news.
    std::condition_variable mudou;
    std::deque<Pedido> fila;
    // The downloads started ahead, in the order asked.
    std::vector<Pedido> antecipados;
    bool parar = false;
    // Sessions started, and those waiting for work.
    int ativas = 0;
    int ociosas = 0;
    std::vector<std::thread> sessoes;
    int arquivos = 0;
};

TransferenciasLote::TransferenciasLote(const Configuracao &configuracao, Painel &painel,
                                       const OpcoesFtp &opcoes, int quantas)
    : m_painel(painel), m_quantas(qMax(quantas, 1)), m_estado(std::make_unique<Estado>())
{
    m_estado->opcoes = opcoes;
    // Beside the settings, so that a file moves over the received file without a copy; made
    // owner-only (the agents' files hold people's health data).
    m_estado->pasta = std::make_unique<QTemporaryDir>(
        QDir(configuracao.pasta()).filePath(u".transferencias-XXXXXX"_s));
    if (!m_estado->pasta->isValid() || !TornaPrivado(m_estado->pasta->path()))
        throw Erro(u"Não foi possível criar a pasta das transferências em %1: %2"_s.arg(
            QDir::toNativeSeparators(configuracao.pasta()), m_estado->pasta->errorString()));
    // Comes last because a constructor that throws gets no destructor call, so a mark taken before
    // the folder checks would never be released.
    FtpClient::ocupaPrograma();
}

TransferenciasLote::~TransferenciasLote()
{
    {
        const std::lock_guard trava(m_estado->mutex);
        m_estado->parar = true;
        // Only downloads started ahead can still wait here (a run that ended early): nobody
        // will take them.
        m_estado->fila.clear();
    }
    m_estado->mudou.notify_all();
    // Logging out waits for the server's answers: the window answers meanwhile.
    std::unique_lock trava(m_estado->mutex);
    // Counting sessions down, rather than joining at once, lets the window answer. The lock is
    // dropped around the events because a session needs it to lower ativas.
    while (m_estado->ativas > 0) {
        m_estado->mudou.wait_for(trava, IntervaloJanela);
        trava.unlock();
        try {
            m_painel.processaEventos();
        } catch (...) {
            // Nothing may stop the sessions' end.
        }
        trava.lock();
    }
    trava.unlock();
    // Each session has already lowered ativas, so this is brief, but a thread may still be
    // notifying through m_estado, which must not be destroyed before it returns.
    for (std::thread &t : m_estado->sessoes)
        t.join();
    FtpClient::liberaPrograma();
}

void TransferenciasLote::sessao()
{
    std::unique_ptr<FtpClient> ftp;
    ContaFtp conta;
    for (;;) {
        Pedido t;
        {
            std::unique_lock trava(m_estado->mutex);
            ++m_estado->ociosas;
            m_estado->mudou.wait(trava, [&] { return m_estado->parar || !m_estado->fila.empty(); });
            --m_estado->ociosas;
            // An empty queue after the wait can only mean parar; with work still queued, the
            // session would serve it before ending.
            if (m_estado->fila.empty())
                break;
            t = m_estado->fila.front();
            m_estado->fila.pop_front();
        }
        QElapsedTimer relogio;
        relogio.start();
        Fim fim;
        try {
            // A session whose connection broke (or whose account changed) logs in anew, as
            // every transfer once did.
            if (!ftp || !ftp->connected() || !mesmaConta(conta, t->conta)) {
                if (ftp) {
                    try {
                        ftp->quit();
                    } catch (const std::exception &) {
                    }
                }
                ftp = std::make_unique<FtpClient>(m_estado->opcoes);
                conta = t->conta;
                ftp->connect(conta);
            }
        } catch (const std::exception &e) {
            // Without a client the transfer block is skipped, and the next job this session takes
            // tries a fresh login.
            ftp.reset();
            fim.conectou = false;
            fim.erro = MensagemDoErro(e);
        }
        if (fim.conectou) {
            {
                const std::lock_guard trava(m_estado->mutex);
                t->cliente = ftp.get();
            }
            try {
                // A session already in the folder saves these commands. Otherwise it goes back to
                // the start first, since the path is relative and an earlier change may have
                // stopped halfway.
                if (ftp->pastas() != PastaDosAgentes) {
                    ftp->voltaAoInicio();
                    ftp->changeDir(PastaDosAgentes, t->tipo == Trabalho::Tipo::Envia
                                                        ? FtpClient::SeFaltar::Cria
                                                        : FtpClient::SeFaltar::Falha);
                }
                fim.naPasta = true;
                if (t->tipo == Trabalho::Tipo::Baixa) {
                    fim.carimbo = ftp->carimbo(t->nome);
                    fim.bytes = fim.carimbo.tamanho;
                    ftp->lembraTamanho(fim.carimbo.tamanho);
                    ftp->get(t->nome, t->arquivo, fim.carimbo.tamanho);
                } else {
                    ftp->lembraTamanhoArquivoLocal(t->arquivo);
                    fim.bytes = QFileInfo(t->arquivo).size();
                    const ConferenciaRemota *conferencia = t->conferencia;
                    FtpClient &cliente = *ftp;
                    const QString nome = t->nome;
                    fim.substituido = EnviaSubstituindo(
                        cliente, t->arquivo, nome,
                        [conferencia, &cliente, nome] {
                            return conferencia->podeSubstituir(cliente, nome);
                        },
                        &fim.incerto);
                }
            } catch (const std::exception &e) {
                fim.erro = MensagemDoErro(e);
            }
            // A partial download must not stay behind; baixa does not move a file whose erro is
            // filled.
            if (t->tipo == Trabalho::Tipo::Baixa && !fim.erro.isEmpty())
                QFile::remove(t->arquivo);
        }
        // Counts from when the session took the job, so it includes any login but not the time
        // spent in the queue.
        fim.duracao = relogio.elapsed();
        {
            const std::lock_guard trava(m_estado->mutex);
            t->cliente = nullptr;
            if (ftp)
                t->aviso = ftp->aviso();
            t->fim = fim;
            // Set under the same lock as fim and aviso, so whoever sees it true also sees the
            // complete result.
            t->terminou = true;
        }
        m_estado->mudou.notify_all();
    }
    if (ftp) {
        try {
            ftp->quit();
        } catch (const std::exception &) {
        }
    }
    {
        const std::lock_guard trava(m_estado->mutex);
        --m_estado->ativas;
    }
    m_estado->mudou.notify_all();
}

TransferenciasLote::Pedido TransferenciasLote::pede(const Pedido &pedido)
{
    // Read here, on the window's thread, because the sessions must not touch Painel.
    pedido->conta = m_painel.contaFtp();
    {
        const std::lock_guard trava(m_estado->mutex);
        m_estado->fila.push_back(pedido);
        // A session already logged in and idle takes it; another starts only when every one
        // is busy, so a run with little to move logs in once.
        if (qsizetype(m_estado->fila.size()) > m_estado->ociosas && m_estado->ativas < m_quantas) {
            // The queue is compared with the idle count because a woken session stays counted as
            // idle until it gets the lock. With one idle session, a first request gives 1 > 1 and
            // starts nothing; a second, asked before the first is taken, gives 2 > 1 and starts
            // another. Raised before the thread exists, so the limit and the destructor count it
            // at once.
            ++m_estado->ativas;
            m_estado->sessoes.emplace_back([this] { sessao(); });
        }
    }
    m_estado->mudou.notify_all();
    return pedido;
}

void TransferenciasLote::antecipa(const QString &nome)
{
    auto t = std::make_shared<Trabalho>();
    t->tipo = Trabalho::Tipo::Baixa;
    t->nome = nome;
    // The counter, shared with copiaParaEnvio, keeps names apart when the same agent is asked for
    // twice: "1.x.baixando", then "2.x.baixando".
    t->arquivo = QDir(m_estado->pasta->path())
                     .filePath(u"%1.%2.baixando"_s.arg(++m_estado->arquivos).arg(nome));
    pede(t);
    m_estado->antecipados.push_back(t);
}

TransferenciasLote::Fim TransferenciasLote::baixa(const QString &nome, const QString &local)
{
    std::vector<Pedido> &antecipados = m_estado->antecipados;
    auto antecipado =
        std::ranges::find_if(antecipados, [&](const Pedido &p) { return p->nome == nome; });
    if (antecipado == antecipados.end()) {
        antecipa(nome);
        antecipado = std::prev(antecipados.end());
    }
    // Holds the job itself, since the erase invalidates the iterator and espera runs window events
    // that may change the list.
    const Pedido t = *antecipado;
    antecipados.erase(antecipado);
    Fim fim = espera(t);
    // The old received file goes once the folder was there, as when the download was the
    // caller's own.
    QFile antigo(local);
    // If the login or the folder failed, the old file stays. Once the folder was entered it goes
    // even when the download failed, and it must go before the rename, because QFile::rename does
    // not overwrite.
    if (fim.conectou && fim.naPasta && antigo.exists() && !antigo.remove()) {
        if (fim.erro.isEmpty())
            fim.erro =
                u"Não foi possível apagar o arquivo %1: %2"_s.arg(local, antigo.errorString());
    } else if (fim.conectou && fim.erro.isEmpty() && !QFile::rename(t->arquivo, local)) {
        // Another file system: copied, then kept owner-only like every download.
        if (!QFile::copy(t->arquivo, local) || !TornaPrivado(local))
            fim.erro = u"Não foi possível gravar o arquivo %1."_s.arg(local);
    }
    QFile::remove(t->arquivo);
    return fim;
}

void TransferenciasLote::descartaAntecipados()
{
    // The list is emptied before waiting, so events handled inside espera cannot disturb this
    // loop.
    for (const Pedido &t : std::exchange(m_estado->antecipados, {})) {
        espera(t);
        QFile::remove(t->arquivo);
    }
}

QString TransferenciasLote::copiaParaEnvio(const QString &arquivo, const QString &nome)
{
    const QString copia = QDir(m_estado->pasta->path())
                              .filePath(u"%1.%2.enviando"_s.arg(++m_estado->arquivos).arg(nome));
    QFile origem(arquivo);
    if (!origem.copy(copia) || !TornaPrivado(copia)) {
        // Also clears a copy that was made but could not be made owner-only.
        QFile::remove(copia);
        throw Erro(u"Não foi possível ler o arquivo %1: %2"_s.arg(arquivo, origem.errorString()));
    }
    return copia;
}

TransferenciasLote::Pedido TransferenciasLote::envia(const QString &arquivoLocal,
                                                     const QString &nome,
                                                     const ConferenciaRemota &conferencia)
{
    auto t = std::make_shared<Trabalho>();
    t->tipo = Trabalho::Tipo::Envia;
    t->nome = nome;
    t->arquivo = arquivoLocal;
    t->conferencia = &conferencia;
    return pede(t);
}

bool TransferenciasLote::pronto(const Pedido &pedido) const
{
    const std::lock_guard trava(m_estado->mutex);
    return pedido->terminou;
}

TransferenciasLote::Fim TransferenciasLote::espera(const Pedido &pedido)
{
    bool comecou = false;
    // Below any real count, so that the first reading is shown even when it is 0.
    qint64 mostrado = -1;
    std::unique_lock trava(m_estado->mutex);
    while (!pedido->terminou) {
        m_estado->mudou.wait_for(trava, IntervaloJanela);
        qint64 total = 0;
        qint64 feito = 0;
        if (pedido->cliente) {
            total = pedido->cliente->totalTransferencia();
            feito = pedido->cliente->feitoTransferencia();
        }
        // Released so that the session can publish its result, and so that an event handler may
        // call the pool without deadlocking.
        trava.unlock();
        // The gauge follows the transfer waited for; the others go on unseen.
        if (!comecou && (total > 0 || feito > 0)) {
            IdFTP1WorkBegin(m_painel, total, 0);
            comecou = true;
        }
        if (comecou && feito != mostrado) {
            IdFTP1Work(m_painel, feito);
            mostrado = feito;
        }
        m_painel.processaEventos();
        trava.lock();
    }
    const Fim fim = pedido->fim;
    const QString aviso = pedido->aviso;
    trava.unlock();
    // A transfer over before it was waited for still shows its whole size once, as one that
    // went too fast for the gauge does.
    if (!comecou && fim.conectou && fim.erro.isEmpty() && fim.bytes > 0) {
        IdFTP1WorkBegin(m_painel, fim.bytes, 0);
        IdFTP1Work(m_painel, fim.bytes);
        comecou = true;
    }
    // Ends only a gauge that was begun; a failed transfer that showed no bytes leaves it
    // untouched.
    if (comecou)
        IdFTP1WorkEnd(m_painel);
    if (!aviso.isEmpty() && OperacaoEmAndamento::primeiraVez(aviso))
        m_painel.adicionaLog(aviso);
    // The upload's copy lasts until its result is collected here; a download's file is left for
    // baixa or descartaAntecipados to move or remove.
    if (pedido->tipo == Trabalho::Tipo::Envia)
        QFile::remove(pedido->arquivo);
    return fim;
}
