#include "transfer/FtpClient.h"

#include "base/ArquivoPrivado.h"
#include "base/Erro.h"
#include "base/FalhaGravacao.h"
#include "context/OperacaoEmAndamento.h"
#include "context/Painel.h"
#include "transfer/MotivoCurl.h"
#include "transfer/ProgressoFtp.h"

#include <curl/curl.h>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <poll.h>
#include <sys/socket.h>
#endif

#include <chrono>
#include <future>

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

static_assert(CURL_ERROR_SIZE <= 256, "the error buffer must hold CURL_ERROR_SIZE bytes");

namespace {

// Binary from the login on: servers answer SIZE only in binary mode, and libcurl would say so
// only before its own first transfer.
const QString TipoBinario = QStringLiteral("TYPE I");

// The one mark of a session under way, for the whole program.
bool sessaoAberta = false;

// The longest the window waits for an answer while the client waits on the network: libcurl
// reports nothing for up to a second at a time when the server is slow (and waits for its last
// answer to an upload without a word), so the requests run on a thread of their own.
constexpr int IntervaloJanela = 100;

// Whether an idle connection has something to read: the server closed or reset it (or is
// closing it, with a 421), which libcurl would find out only when it next used it.
bool temAlgoParaLer(curl_socket_t soquete)
{
#ifdef Q_OS_WIN
    WSAPOLLFD p{};
    p.fd = soquete;
    p.events = POLLRDNORM;
    return WSAPoll(&p, 1, 0) != 0;
#else
    pollfd p{};
    p.fd = soquete;
    p.events = POLLIN;
    return poll(&p, 1, 0) != 0;
#endif
}

// Ends a connection the server stopped answering: libcurl may keep one whose last answer never
// came, and would wait on it again for the next step or to log out.
void abandona(curl_socket_t soquete)
{
#ifdef Q_OS_WIN
    shutdown(soquete, SD_BOTH);
#else
    shutdown(soquete, SHUT_RDWR);
#endif
}

void iniciaCurl()
{
    static const CURLcode inicio = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (inicio != CURLE_OK)
        throw Erro(QStringLiteral("Não foi possível iniciar o cliente FTP: %1")
                       .arg(QString::fromUtf8(curl_easy_strerror(inicio))));
}

// libcurl 7.87 and 7.88 (Debian 12's) never start TLS on a data connection of active mode: the
// server waits for the handshake and the client for the data (curl/curl#10666, fixed in 8.0.0).
bool ativoSemTls()
{
    const unsigned int versao = curl_version_info(CURLVERSION_NOW)->version_num;
    return versao >= 0x075700 && versao < 0x080000;
}

bool temControle(const QString &texto)
{
    for (const QChar c : texto) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// A name that stays one argument of one command in the current folder.
void exigeNome(const QString &nome)
{
    if (nome.isEmpty() || nome == u"." || nome == u".." || nome.contains(u'/') || temControle(nome))
        throw Erro(QStringLiteral("Nome inválido para o servidor FTP: \"%1\"").arg(nome));
}

// "host" or "host:port" as typed in the connection box, checked so that it can only name
// a server.
QByteArray endereco(const QString &host)
{
    QString nome = host;
    QString porta;
    const qsizetype doisPontos = host.lastIndexOf(u':');
    if (doisPontos >= 0) {
        nome = host.left(doisPontos);
        porta = host.mid(doisPontos + 1);
    }
    if (nome.isEmpty())
        throw Erro(QStringLiteral("O host do servidor FTP não foi informado."));
    bool valido = true;
    for (const QChar c : nome) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
              u == u'.' || u == u'-' || u == u'_'))
            valido = false;
    }
    if (doisPontos >= 0) {
        bool numero = !porta.isEmpty() && porta.size() <= 5;
        for (const QChar c : porta)
            numero = numero && c.isDigit() && c.unicode() < 0x80;
        const int p = numero ? porta.toInt() : 0;
        valido = valido && p >= 1 && p <= 65535;
    }
    if (!valido)
        throw Erro(QStringLiteral("Host do servidor FTP inválido: \"%1\"").arg(host));
    return host.toLatin1();
}

} // namespace

struct ChamadasCurl
{
    static size_t recebeResposta(char *dados, size_t tamanho, size_t n, void *cliente)
    {
        // For FTP these are the server's reply lines; the last full one is kept.
        auto *self = static_cast<FtpClient *>(cliente);
        const size_t bytes = tamanho * n;
        const QString linha = QString::fromUtf8(dados, qsizetype(bytes)).trimmed();
        if (linha.size() >= 3 && linha[0].isDigit() && linha[1].isDigit() && linha[2].isDigit()) {
            self->m_resposta = linha;
            // "213-" opens an answer of several lines; its last line counts.
            if (linha.size() == 3 || linha[3] == u' ')
                self->m_respostas.append(linha);
        }
        return tamanho * n;
    }

    static size_t descarta(char *, size_t tamanho, size_t n, void *) { return tamanho * n; }

    static size_t gravaLocal(char *dados, size_t tamanho, size_t n, void *cliente)
    {
        auto *self = static_cast<FtpClient *>(cliente);
        const size_t bytes = tamanho * n;
        const qint64 total = qint64(bytes);
        if (!self->m_arquivo.isOpen() &&
            !AbreArquivoPrivado(self->m_arquivo, QIODevice::WriteOnly | QIODevice::Truncate)) {
            self->m_erroArquivo = self->m_arquivo.errorString();
            return 0;
        }
        if (self->m_arquivo.write(dados, total) != total) {
            self->m_erroArquivo = self->m_arquivo.errorString();
            return 0;
        }
        return size_t(total);
    }

    static size_t leLocal(char *dados, size_t tamanho, size_t n, void *cliente)
    {
        auto *self = static_cast<FtpClient *>(cliente);
        const size_t bytes = tamanho * n;
        const qint64 lidos = self->m_arquivo.read(dados, qint64(bytes));
        if (lidos < 0) {
            self->m_erroArquivo = self->m_arquivo.errorString();
            return CURL_READFUNC_ABORT;
        }
        return size_t(lidos);
    }

    // Runs on the request's thread: it only notes how far the transfer is (the window's
    // thread shows it) and stops the request when the window's thread asks.
    static int progresso(void *cliente, curl_off_t totalBaixar, curl_off_t baixados,
                         curl_off_t totalEnviar, curl_off_t enviados)
    {
        auto *self = static_cast<FtpClient *>(cliente);
        if (self->m_transferindo) {
            self->m_total = self->m_enviando ? totalEnviar : totalBaixar;
            self->m_feito = self->m_enviando ? enviados : baixados;
            // Once data flows, a transfer that stops moving it fails after the time limit to
            // the second (libcurl's own low-speed check averages over several seconds).
            const qint64 movidos = qint64(baixados) + qint64(enviados);
            if (movidos != self->m_movidos) {
                self->m_movidos = movidos;
                self->m_semMover.start();
            } else if (movidos > 0 && self->m_tempoLimite > 0 &&
                       self->m_semMover.hasExpired(qint64(self->m_tempoLimite) * 1000)) {
                self->m_esgotou = true;
                return 1;
            }
        }
        return self->m_desiste ? 1 : 0;
    }
};

FtpClient::FtpClient(Painel &painel, const OpcoesFtp &opcoes) : FtpClient(opcoes)
{
    m_painel = &painel;
}

FtpClient::FtpClient(const OpcoesFtp &opcoes)
    : m_passivo(opcoes.passivo), m_tempoLimite(qMax(opcoes.tempoLimite, 0)),
      m_tls(opcoes.tls == TlsFtp::Exigir), m_certificadoCA(QFile::encodeName(opcoes.certificadoCA)),
      m_chavePublica(opcoes.chavePublica.toLatin1())
{}

FtpClient::FtpClient(Painel &painel, bool passivo, int tempoLimite)
    : FtpClient(painel, OpcoesFtp{passivo, tempoLimite, TlsFtp::Nao, {}, {}})
{}

FtpClient::~FtpClient()
{
    encerra();
}

bool FtpClient::emAndamento()
{
    return sessaoAberta;
}

void FtpClient::recusaSeEmAndamento()
{
    if (sessaoAberta)
        throw Erro(QStringLiteral("Já há uma transferência com o servidor FTP em andamento; "
                                  "aguarde o fim dela e tente de novo."));
}

void FtpClient::ocupaPrograma()
{
    recusaSeEmAndamento();
    sessaoAberta = true;
}

void FtpClient::liberaPrograma()
{
    sessaoAberta = false;
}

void FtpClient::connect(const ContaFtp &conta)
{
    // A client of a transfer thread belongs to a pool that holds the program's mark.
    if (m_painel)
        recusaSeEmAndamento();
    if (temControle(conta.usuario) || temControle(conta.senha))
        throw Erro(QStringLiteral("O usuário ou a senha do FTP contém caracteres de controle."));
    m_endereco = endereco(conta.host);
    iniciaCurl();
    m_curl = curl_easy_init();
    if (!m_curl)
        throw Erro(QStringLiteral("Não foi possível iniciar o cliente FTP."));
    m_sessao = true;
    if (m_painel)
        sessaoAberta = m_marcaPrograma = true;
    m_usuario = conta.usuario.toUtf8();
    m_senha = conta.senha.toUtf8();
    m_pastas.clear();
    if (m_tls && !m_passivo && ativoSemTls()) {
        // Passive mode carries the same files; active mode would hang at the first transfer.
        m_passivo = true;
        const QString aviso =
            QStringLiteral("FTP com TLS no modo passivo: a libcurl %1 deste computador não usa "
                           "TLS nas conexões de dados do modo ativo.")
                .arg(QString::fromLatin1(curl_version_info(CURLVERSION_NOW)->version));
        if (!m_painel)
            m_aviso = aviso;
        else if (OperacaoEmAndamento::primeiraVez(aviso))
            m_painel->adicionaLog(aviso);
    }

    // Logging in with nothing to do after it leaves the control connection open for the
    // steps that follow.
    const int codigo = executa(Pedido::Pasta, url({}), {TipoBinario});
    if (codigo == CURLE_OK) {
        // Asked by libcurl at the login (PWD); a server that names no absolute folder has its
        // folders entered from wherever the connection stands.
        char *entrada = nullptr;
        if (curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entrada) == CURLE_OK && entrada &&
            entrada[0] == '/') {
            m_entrada = QString::fromUtf8(entrada).split(u'/', Qt::SkipEmptyParts);
            m_entradaAbsoluta = true;
        }
        return;
    }
    const QString servidor = QString::fromLatin1(m_endereco);
    const QString oQue =
        codigo == CURLE_LOGIN_DENIED
            ? QStringLiteral("O servidor FTP %1 recusou o usuário \"%2\" ou a senha")
                  .arg(servidor, conta.usuario)
            : QStringLiteral("Não foi possível conectar ao servidor FTP %1").arg(servidor);
    QString texto = recusaTls(codigo);
    if (texto.isEmpty())
        texto = textoFalha(oQue, QStringLiteral("ao conectar a %1").arg(servidor), codigo);
    encerra();
    throw Erro(texto);
}

bool FtpClient::connected() const
{
    if (!m_sessao || !m_curl)
        return false;
    // libcurl keeps a connection while it thinks it usable, and names its socket until then;
    // one the server reset since is told by what waits on it.
    curl_socket_t soquete = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(m_curl, CURLINFO_ACTIVESOCKET, &soquete) != CURLE_OK)
        return false;
    return soquete != CURL_SOCKET_BAD && !temAlgoParaLer(soquete);
}

void FtpClient::reconnect(int segundos)
{
    if (!m_sessao)
        throw Erro(QStringLiteral("Não há conexão com o servidor FTP."));
    if (connected())
        return;
    const int codigo = executa(Pedido::Pasta, url(m_pastas), {TipoBinario}, segundos);
    if (codigo != CURLE_OK)
        falha(QStringLiteral("Não foi possível reconectar ao servidor FTP %1")
                  .arg(QString::fromLatin1(m_endereco)),
              QStringLiteral("ao reconectar a %1").arg(QString::fromLatin1(m_endereco)), codigo);
}

void FtpClient::exigeConexao() const
{
    // libcurl would quietly log in again; a lost connection is the caller's to know.
    if (!connected())
        throw Erro(QStringLiteral("Não há conexão com o servidor FTP."));
}

void FtpClient::changeDir(const QString &pasta, SeFaltar seFaltar)
{
    entra({pasta}, seFaltar);
}

void FtpClient::changeDir(const QStringList &pastas, SeFaltar seFaltar)
{
    entra(pastas, seFaltar);
}

void FtpClient::entra(const QStringList &novas, SeFaltar seFaltar)
{
    for (const QString &pasta : novas)
        exigeNome(pasta);
    exigeConexao();
    const QStringList pastas = m_pastas + novas;
    int codigo = executa(Pedido::Pasta, url(pastas));
    // Made one at a time (a server makes no folder inside one that is not there yet), on the
    // rare run that meets a fresh server.
    if (codigo == CURLE_REMOTE_ACCESS_DENIED && seFaltar == SeFaltar::Cria)
        codigo = executa(Pedido::CriaPasta, url(pastas));
    if (codigo != CURLE_OK) {
        const QString nome = novas.join(u'/');
        falha(QStringLiteral("Não foi possível entrar na pasta \"%1\" do servidor FTP").arg(nome),
              QStringLiteral("ao entrar na pasta \"%1\"").arg(nome), codigo);
    }
    m_pastas = pastas;
}

int FtpClient::pergunta(const QStringList &comandos, QStringList &respostas)
{
    // Sent after the folder is entered, with nothing else around them: no size query, no REST,
    // no data connection.
    const int codigo = executa(Pedido::Pasta, url(m_pastas), comandos);
    respostas = m_respostas.mid(qMax(qsizetype(0), m_respostas.size() - comandos.size()));
    return codigo;
}

namespace {

// The number of an answer "213 <number>"; -1 for anything else.
qint64 numeroDaResposta(const QString &resposta)
{
    if (!resposta.startsWith(u"213 "))
        return -1;
    bool ok = false;
    const qint64 n = QStringView(resposta).mid(4).trimmed().toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
}

// The time of an answer "213 YYYYMMDDHHMMSS[.sss]", in UTC; invalid for anything else.
QDateTime dataDaResposta(const QString &resposta)
{
    if (!resposta.startsWith(u"213 ") || resposta.size() < 18)
        return {};
    QDateTime quando = QDateTime::fromString(resposta.mid(4, 14), QStringLiteral("yyyyMMddHHmmss"));
    if (!quando.isValid())
        return {};
    quando.setTimeSpec(Qt::UTC);
    return quando;
}

} // namespace

qint64 FtpClient::size(const QString &nome)
{
    exigeNome(nome);
    exigeConexao();
    QStringList respostas;
    const int codigo = pergunta({QStringLiteral("SIZE ") + nome}, respostas);
    const QString oQue =
        QStringLiteral("O servidor FTP não informou o tamanho de \"%1\"").arg(nome);
    if (codigo != CURLE_OK)
        falha(oQue, QStringLiteral("ao informar o tamanho de \"%1\"").arg(nome), codigo);
    const qint64 tamanho = respostas.isEmpty() ? -1 : numeroDaResposta(respostas.last());
    if (tamanho < 0)
        throw Erro(oQue + u'.');
    return tamanho;
}

QDateTime FtpClient::modificationTime(const QString &nome)
{
    exigeNome(nome);
    exigeConexao();
    QStringList respostas;
    const int codigo = pergunta({QStringLiteral("MDTM ") + nome}, respostas);
    if (codigo != CURLE_OK) {
        // A server without MDTM (500, 502, 504) does not tell; "not there" (550) and a broken
        // connection are failures.
        const bool semMdtm = codigo == CURLE_QUOTE_ERROR && m_resposta.startsWith(u'5') &&
                             !m_resposta.startsWith(u"55") && connected();
        if (semMdtm)
            return {};
        falha(QStringLiteral("O servidor FTP não informou a data de \"%1\"").arg(nome),
              QStringLiteral("ao informar a data de \"%1\"").arg(nome), codigo);
    }
    return respostas.isEmpty() ? QDateTime() : dataDaResposta(respostas.last());
}

CarimboRemoto FtpClient::carimbo(const QString &nome)
{
    exigeNome(nome);
    exigeConexao();
    QStringList respostas;
    // The time may fail alone (a server without MDTM): the size then tells a change by itself.
    const int codigo =
        pergunta({QStringLiteral("SIZE ") + nome, QStringLiteral("*MDTM ") + nome}, respostas);
    const QString oQue =
        QStringLiteral("O servidor FTP não informou o tamanho de \"%1\"").arg(nome);
    if (codigo != CURLE_OK)
        falha(oQue, QStringLiteral("ao informar o tamanho de \"%1\"").arg(nome), codigo);
    CarimboRemoto carimbo;
    if (respostas.size() == 2) {
        carimbo.tamanho = numeroDaResposta(respostas.first());
        carimbo.modificado = dataDaResposta(respostas.last());
    }
    if (carimbo.tamanho < 0)
        throw Erro(oQue + u'.');
    return carimbo;
}

void FtpClient::get(const QString &nome, const QString &arquivoLocal)
{
    get(nome, arquivoLocal, -1);
}

void FtpClient::get(const QString &nome, const QString &arquivoLocal, qint64 tamanho)
{
    exigeNome(nome);
    exigeConexao();
    // The local file is made once the first bytes arrive, so a file the server refuses to
    // send leaves nothing behind.
    m_arquivo.setFileName(arquivoLocal);
    const auto fecha = qScopeGuard([this] { m_arquivo.close(); });
    const int codigo =
        executa(tamanho >= 0 ? Pedido::BaixaSemTamanho : Pedido::Baixa, url(m_pastas, nome));
    if (codigo == CURLE_OK && !m_arquivo.isOpen() &&
        !AbreArquivoPrivado(m_arquivo, QIODevice::WriteOnly | QIODevice::Truncate))
        m_erroArquivo = m_arquivo.errorString();
    if (m_arquivo.isOpen() && !m_arquivo.flush() && m_erroArquivo.isEmpty())
        m_erroArquivo = m_arquivo.errorString();
    m_arquivo.close();
    if (!m_erroArquivo.isEmpty())
        throw Erro(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                       .arg(arquivoLocal, MotivoGravacao(m_erroArquivo, arquivoLocal)));
    if (codigo != CURLE_OK)
        falha(QStringLiteral("Falha ao baixar \"%1\" do servidor FTP").arg(nome),
              QStringLiteral("ao baixar o arquivo \"%1\"").arg(nome), codigo);
    // libcurl checks this itself only when it asked the size.
    if (tamanho >= 0 && QFileInfo(arquivoLocal).size() < tamanho)
        throw Erro(QStringLiteral("Falha ao baixar \"%1\" do servidor FTP: chegaram %2 de %3 "
                                  "bytes.")
                       .arg(nome)
                       .arg(QFileInfo(arquivoLocal).size())
                       .arg(tamanho));
}

void FtpClient::put(const QString &arquivoLocal, const QString &nome)
{
    exigeNome(nome);
    exigeConexao();
    m_arquivo.setFileName(arquivoLocal);
    if (!m_arquivo.open(QIODevice::ReadOnly))
        throw Erro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                       .arg(arquivoLocal, m_arquivo.errorString()));
    const auto fecha = qScopeGuard([this] { m_arquivo.close(); });
    const int codigo = executa(Pedido::Envia, url(m_pastas, nome));
    m_arquivo.close();
    if (!m_erroArquivo.isEmpty())
        throw Erro(QStringLiteral("Não foi possível ler o arquivo %1: %2")
                       .arg(arquivoLocal, m_erroArquivo));
    if (codigo != CURLE_OK)
        falha(QStringLiteral("Falha ao enviar \"%1\" ao servidor FTP").arg(nome),
              QStringLiteral("ao enviar o arquivo \"%1\"").arg(nome), codigo);
}

void FtpClient::rename(const QString &de, const QString &para)
{
    exigeNome(de);
    exigeNome(para);
    exigeConexao();
    const int codigo = executa(Pedido::Pasta, url(m_pastas),
                               {QStringLiteral("RNFR ") + de, QStringLiteral("RNTO ") + para});
    if (codigo != CURLE_OK)
        falha(QStringLiteral("O servidor FTP não renomeou \"%1\" para \"%2\"").arg(de, para),
              QStringLiteral("ao renomear \"%1\" para \"%2\"").arg(de, para), codigo);
}

void FtpClient::remove(const QString &nome)
{
    exigeNome(nome);
    exigeConexao();
    const int codigo = executa(Pedido::Pasta, url(m_pastas), {QStringLiteral("DELE ") + nome});
    if (codigo != CURLE_OK)
        falha(QStringLiteral("O servidor FTP não apagou \"%1\"").arg(nome),
              QStringLiteral("ao apagar \"%1\"").arg(nome), codigo);
}

void FtpClient::lembraTamanhoArquivoLocal(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(
            QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(arquivo, f.errorString()));
    lembraTamanho(f.size());
}

void FtpClient::quit()
{
    if (m_curl) {
        // Logging out waits for the server's answer: the window answers meanwhile.
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 1L);
        m_transferindo = false;
        realiza([h = m_curl] {
            curl_easy_cleanup(h);
            return int(CURLE_OK);
        });
        m_curl = nullptr;
    }
    encerra();
    if (m_excecao)
        std::rethrow_exception(std::exchange(m_excecao, nullptr));
}

void FtpClient::encerra()
{
    if (m_curl) {
        // Cleaning up the handle logs out of a connection that is still there.
        curl_easy_setopt(m_curl, CURLOPT_NOPROGRESS, 1L);
        curl_easy_cleanup(m_curl);
        m_curl = nullptr;
    }
    m_sessao = false;
    if (m_marcaPrograma) {
        m_marcaPrograma = false;
        sessaoAberta = false;
    }
    m_senha.clear();
    m_pastas.clear();
    m_entrada.clear();
    m_entradaAbsoluta = false;
}

QString FtpClient::url(const QStringList &pastas, const QString &arquivo) const
{
    QString caminho;
    // "%2F" makes the path absolute: one CWD reaches the folder whatever folder the connection
    // was left in.
    if (m_entradaAbsoluta) {
        caminho = QStringLiteral("%2F");
        for (const QString &p : m_entrada)
            caminho += QString::fromLatin1(QUrl::toPercentEncoding(p)) + u'/';
    }
    for (const QString &p : pastas)
        caminho += QString::fromLatin1(QUrl::toPercentEncoding(p)) + u'/';
    if (!arquivo.isEmpty())
        caminho += QString::fromLatin1(QUrl::toPercentEncoding(arquivo));
    return QStringLiteral("ftp://") + QString::fromLatin1(m_endereco) + u'/' + caminho;
}

int FtpClient::executa(Pedido pedido, const QString &endereco, const QStringList &comandos,
                       long esperaConexao)
{
    CURL *h = m_curl;
    // Resetting keeps the open connection; every request states all of its options.
    curl_easy_reset(h);
    const QByteArray u = endereco.toUtf8();
    curl_easy_setopt(h, CURLOPT_URL, u.constData());
    curl_easy_setopt(h, CURLOPT_USERNAME, m_usuario.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, m_senha.constData());
    curl_easy_setopt(h, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    curl_easy_setopt(h, CURLOPT_PROXY, "");
    curl_easy_setopt(h, CURLOPT_TCP_KEEPALIVE, 0L);
    // A reconnection waits at most what it was given, and never past the time limit.
    long esperaConexaoFinal = m_tempoLimite;
    if (esperaConexao > 0)
        esperaConexaoFinal =
            m_tempoLimite > 0 ? qMin(esperaConexao, long(m_tempoLimite)) : esperaConexao;
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, esperaConexaoFinal);
    if (m_tempoLimite > 0) {
        // The greeting and every command's answer, the last one of an upload included.
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_tempoLimite));
        // The server's connection for the data in active mode.
        curl_easy_setopt(h, CURLOPT_ACCEPTTIMEOUT_MS, long(m_tempoLimite) * 1000);
        // The data itself (the progress callback is exact once data flows).
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, long(m_tempoLimite));
    }
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // One CWD to the whole path; making folders goes one at a time.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD,
                     pedido == Pedido::CriaPasta ? long(CURLFTPMETHOD_MULTICWD)
                                                 : long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    if (!m_passivo)
        curl_easy_setopt(h, CURLOPT_FTPPORT, "-");
    if (m_tls) {
        // AUTH TLS before the user name, PROT P before every data connection; a server that
        // refuses either gets nothing.
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
        curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        // A pin alone is the check: the key is the server's, whoever signed its certificate
        // (often the server itself) and for whatever name.
        const bool soChave = m_certificadoCA.isEmpty() && !m_chavePublica.isEmpty();
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, soChave ? 0L : 1L);
        curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, soChave ? 0L : 2L);
        if (!m_certificadoCA.isEmpty()) {
            // The deployment's file instead of the system's authorities, not beside them.
            curl_easy_setopt(h, CURLOPT_CAINFO, m_certificadoCA.constData());
            curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
        }
        if (!m_chavePublica.isEmpty())
            curl_easy_setopt(h, CURLOPT_PINNEDPUBLICKEY, m_chavePublica.constData());
        // Every data connection resumes the control connection's TLS session where the server
        // allows it: a full handshake per file costs round trips (and servers that insist on
        // resumption refuse the data otherwise). The handle keeps the session across requests.
        curl_easy_setopt(h, CURLOPT_SSL_SESSIONID_CACHE, 1L);
    }
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, m_erroCurl);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &ChamadasCurl::recebeResposta);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ChamadasCurl::descarta);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &ChamadasCurl::progresso);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, this);

    curl_slist *lista = nullptr;
    QList<QByteArray> textos;
    for (const QString &c : comandos) {
        textos.append(c.toUtf8());
        lista = curl_slist_append(lista, textos.last().constData());
    }
    // Sent after the folders are entered, so they act in the current folder.
    curl_easy_setopt(h, CURLOPT_POSTQUOTE, lista);

    switch (pedido) {
    case Pedido::CriaPasta:
        curl_easy_setopt(h, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_RETRY));
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        break;
    case Pedido::Pasta:
        curl_easy_setopt(h, CURLOPT_NOBODY, 1L);
        break;
    case Pedido::BaixaSemTamanho:
        // Straight to RETR: the caller asked the size already.
        curl_easy_setopt(h, CURLOPT_IGNORE_CONTENT_LENGTH, 1L);
        [[fallthrough]];
    case Pedido::Baixa:
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &ChamadasCurl::gravaLocal);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, this);
        break;
    case Pedido::Envia:
        curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(h, CURLOPT_APPEND, 0L);
        curl_easy_setopt(h, CURLOPT_READFUNCTION, &ChamadasCurl::leLocal);
        curl_easy_setopt(h, CURLOPT_READDATA, this);
        curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(m_arquivo.size()));
        break;
    }

    m_erroCurl[0] = '\0';
    m_resposta.clear();
    m_respostas.clear();
    m_erroArquivo.clear();
    m_excecao = nullptr;
    m_transferindo =
        pedido == Pedido::Baixa || pedido == Pedido::BaixaSemTamanho || pedido == Pedido::Envia;
    m_enviando = pedido == Pedido::Envia;
    m_iniciouTrabalho = false;
    m_contagem = -1;
    m_total = 0;
    m_feito = 0;
    m_movidos = 0;
    m_esgotou = false;
    m_semMover.start();

    const int codigo = realiza([h] { return int(curl_easy_perform(h)); });

    curl_easy_setopt(h, CURLOPT_POSTQUOTE, nullptr);
    curl_slist_free_all(lista);
    if (esgotou(codigo)) {
        curl_socket_t soquete = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(h, CURLINFO_ACTIVESOCKET, &soquete) == CURLE_OK &&
            soquete != CURL_SOCKET_BAD)
            abandona(soquete);
    }
    if (m_transferindo && m_painel) {
        if (codigo == CURLE_OK && !m_iniciouTrabalho)
            IdFTP1WorkBegin(*m_painel, 0, m_tamanhoLembrado);
        IdFTP1WorkEnd(*m_painel);
    }
    m_transferindo = false;
    if (m_excecao)
        std::rethrow_exception(std::exchange(m_excecao, nullptr));
    return codigo;
}

int FtpClient::realiza(const std::function<int()> &pedido)
{
    m_desiste = false;
    // A transfer thread's client waits where it is: there is no window to answer.
    if (!m_painel)
        return pedido();
    // The handle is used by one thread at a time: the request's, until it ends.
    std::future<int> fim = std::async(std::launch::async, pedido);
    m_ultimaResposta.start();
    const auto intervalo = std::chrono::milliseconds(IntervaloJanela);
    while (fim.wait_for(intervalo) != std::future_status::ready) {
        if (m_excecao)
            continue;
        // Nothing of the window may stop this loop before the request has: an error of the
        // window stops the request, and is raised once it has stopped.
        try {
            mostraProgresso();
            if (m_ultimaResposta.hasExpired(IntervaloJanela / 2))
                respondeJanela();
        } catch (...) {
            m_excecao = std::current_exception();
            m_desiste = true;
        }
    }
    const int codigo = fim.get();
    if (!m_excecao) {
        try {
            mostraProgresso();
        } catch (...) {
            m_excecao = std::current_exception();
        }
    }
    return codigo;
}

void FtpClient::mostraProgresso()
{
    if (!m_transferindo || !m_painel)
        return;
    const qint64 total = m_total;
    const qint64 agora = m_feito;
    if (!m_iniciouTrabalho) {
        // The size is known once the data is about to flow (asked of the server, or the local
        // file's when sending); until then there is nothing to show.
        if (total <= 0 && agora <= 0)
            return;
        IdFTP1WorkBegin(*m_painel, total, m_tamanhoLembrado);
        m_iniciouTrabalho = true;
    }
    if (agora != m_contagem) {
        m_contagem = agora;
        IdFTP1Work(*m_painel, agora);
        m_ultimaResposta.start();
    }
}

void FtpClient::respondeJanela()
{
    m_painel->processaEventos();
    m_ultimaResposta.start();
}

QString FtpClient::motivo(int codigo) const
{
    // The server's own refusal says most; else libcurl's account of what went wrong.
    if (m_resposta.size() > 3 && m_resposta.front() >= u'4' && m_resposta.front() <= u'5')
        return m_resposta;
    QString texto = MotivoCurl(codigo);
    const QString detalhe = QString::fromUtf8(m_erroCurl).trimmed();
    // libcurl 7.88 first reports a harmless failure for the listening socket of active mode,
    // which would hide the real one (curl/curl#10622).
    if (!detalhe.isEmpty() && !detalhe.startsWith(u"sa_addr inet_ntop()"))
        texto += QStringLiteral(" (%1)").arg(detalhe);
    return texto;
}

bool FtpClient::esgotou(int codigo) const
{
    return m_tempoLimite > 0 && codigo != CURLE_OK &&
           (m_esgotou || codigo == CURLE_OPERATION_TIMEDOUT || codigo == CURLE_FTP_ACCEPT_TIMEOUT);
}

QString FtpClient::recusaTls(int codigo) const
{
    if (!m_tls)
        return {};
    const QString servidor = QString::fromLatin1(m_endereco);
    const QString naoEnviou = QStringLiteral(" O usuário e a senha não foram enviados.");
    const QString chave = QStringLiteral("em [Ftp] ChavePublica a chave pública do servidor "
                                         "(sha256//...)");
    switch (codigo) {
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("O servidor FTP %1 não aceitou TLS (%2). Com [Ftp] TLS=Exigir no "
                              "Implantacao.ini nada vai ao servidor sem TLS: ative nele o FTP com "
                              "TLS explícito (AUTH TLS).")
                   .arg(servidor, motivo(codigo)) +
               QStringLiteral(" O usuário e a senha não foram enviados sem TLS.");
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verificacao = 0;
        curl_easy_getinfo(m_curl, CURLINFO_SSL_VERIFYRESULT, &verificacao);
        // A chain that does not verify ends the handshake with OpenSSL's reason (2 and up);
        // one that does leaves the result at 1, "unspecified", while libcurl checks the name.
        if (verificacao <= 1)
            return QStringLiteral("O certificado do servidor FTP %1 não é para o nome %2 (%3). "
                                  "Use como host da conta FTP o nome que está no certificado, ou "
                                  "indique %4 no Implantacao.ini.")
                       .arg(servidor, servidor.section(u':', 0, 0), motivo(codigo), chave) +
                   naoEnviou;
        return QStringLiteral("O certificado do servidor FTP %1 não foi confirmado por uma "
                              "autoridade confiável (%2). Indique em [Ftp] CertificadoCA do "
                              "Implantacao.ini o arquivo PEM com o certificado do servidor ou da "
                              "autoridade que o emitiu, ou %3.")
                   .arg(servidor, motivo(codigo), chave) +
               naoEnviou;
    }
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        return QStringLiteral("A chave pública do servidor FTP %1 não é a de [Ftp] ChavePublica "
                              "do Implantacao.ini: pode não ser o servidor da implantação. Se a "
                              "chave dele mudou, ponha a nova em [Ftp] ChavePublica.")
                   .arg(servidor) +
               naoEnviou;
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("O certificado do servidor FTP %1 não pôde ser verificado: o "
                              "arquivo %2 de [Ftp] CertificadoCA do Implantacao.ini não tem um "
                              "certificado PEM que se possa usar (%3).")
                   .arg(servidor, QFile::decodeName(m_certificadoCA), motivo(codigo)) +
               naoEnviou;
    default:
        return {};
    }
}

QString FtpClient::textoFalha(const QString &oQue, const QString &passo, int codigo) const
{
    if (!esgotou(codigo))
        return oQue + QStringLiteral(": ") + motivo(codigo);
    const QString tempo = m_tempoLimite == 1 ? QStringLiteral("1 segundo")
                                             : QStringLiteral("%1 segundos").arg(m_tempoLimite);
    return QStringLiteral("O servidor FTP não respondeu por %1 %2. Verifique a conexão com a "
                          "internet e o servidor FTP e tente de novo.")
        .arg(tempo, passo);
}

void FtpClient::falha(const QString &oQue, const QString &passo, int codigo) const
{
    throw Erro(textoFalha(oQue, passo, codigo));
}
