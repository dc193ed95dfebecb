// The batch run over a slow link against curl moving the same files eight at a time on the same
// link. The link is atraso_ftp.py in front of the test FTP server: every piece of data of the
// control and the data connections is held 50 ms each way (a round trip of 100 ms, as hosted
// servers are from a municipality), and each connection costs a round trip before it carries
// anything. Passive mode on both sides (the link relays the server's passive ports).
//
// The batch (receive then send, every agent marked, each with tablet work) runs twice on a fresh
// deployment each time: on plain loopback and over the link; what the link costs the batch is
// the difference. curl then downloads every agent file and uploads it again (curl -Z
// --parallel-max 8, one process for each direction) over the same link. Both sides move the
// same number of files in each direction; every file is checked byte for byte.
//
// Usage: bench_rede [agentes] [transferencias]   (40 agents, [Ftp] Transferencias 4 by default)

#include "fixtures/CenarioLote.h"
#include "sync/SincronizacaoLote.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

constexpr int AtrasoMs = 50;
constexpr double Meta = 1.5;

QTextStream saida(stdout);

[[noreturn]] void falha(const QString &texto)
{
    saida << u"FALHA: "_s << texto << Qt::endl;
    std::exit(1);
}

QString cartao(int i)
{
    return u"7000000000%1"_s.arg(i, 5, 10, QChar(u'0'));
}

QString segundos(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 2).replace(u'.', u',');
}

// The delayed link in front of a server's port, for as long as it lives.
class Enlace
{
public:
    explicit Enlace(quint16 portaServidor)
    {
        m_processo.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processo.start(u"/usr/bin/python3"_s,
                         {QStringLiteral(QUELO_BENCH_DIR "/atraso_ftp.py"), u"--porta-servidor"_s,
                          QString::number(portaServidor), u"--atraso-ms"_s,
                          QString::number(AtrasoMs)});
        if (!m_processo.waitForStarted() || !m_processo.waitForReadyRead(10000))
            falha(u"o enlace com atraso não começou"_s);
        const QByteArray linha = m_processo.readLine().trimmed();
        if (!linha.startsWith("PORTA "))
            falha(u"o enlace com atraso não disse a porta: "_s + QString::fromLatin1(linha));
        m_porta = quint16(linha.mid(6).toUInt());
    }
    ~Enlace()
    {
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(5000))
            m_processo.kill();
        m_processo.waitForFinished();
    }
    quint16 porta() const { return m_porta; }

private:
    QProcess m_processo;
    quint16 m_porta = 0;
};

struct Lote
{
    qint64 ms = 0;
    qsizetype comandos = 0;
    qsizetype sessoes = 0;
};

// One batch run of `agentes` agents on a fresh deployment; over the link when `comAtraso`. The
// server's files are left where `arquivos` says, for curl.
Lote roda(int agentes, const QString &transferencias, bool comAtraso, QStringList *nomes,
          QTemporaryDir *copia)
{
    CenarioLote c;
    c.ambiente().gravaImplantacao(u"Ftp"_s, u"Passivo"_s, u"Sim"_s);
    c.ambiente().gravaImplantacao(u"Ftp"_s, u"Transferencias"_s, transferencias);
    for (int i = 1; i <= agentes; ++i) {
        c.agente(i, u"ACS %1"_s.arg(i), cartao(i));
        c.arquivoTablet(i, cartao(i), u"NOVA DO %1"_s.arg(i));
    }
    std::unique_ptr<Enlace> enlace;
    if (comAtraso) {
        enlace = std::make_unique<Enlace>(c.servidor().porta());
        c.painel.conta.host = u"127.0.0.1:%1"_s.arg(enlace->porta());
    }
    QElapsedTimer relogio;
    relogio.start();
    const FimSincronizacao fim = c.sincroniza();
    Lote lote;
    lote.ms = relogio.elapsed();
    if (fim != FimSincronizacao::Concluida || c.painel.problemas.size() != 4)
        falha(u"o lote não terminou bem:\n"_s + c.painel.problemas.join(u'\n'));
    const QStringList comandos = c.servidor().comandos();
    lote.comandos = comandos.size();
    lote.sessoes = comandos.filter(u"USER "_s).size();
    if (nomes && copia) {
        // The agents' files as the batch left them, for curl to move again.
        for (int i = 1; i <= agentes; ++i) {
            const QString relativo = ServidorFtp::arquivoDoAgente(cartao(i));
            const QString nome = QFileInfo(relativo).fileName();
            QFile::copy(c.servidor().caminho(relativo), copia->filePath(nome));
            *nomes << nome;
        }
    }
    return lote;
}

qint64 curl(const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer relogio;
    relogio.start();
    p.start(u"curl"_s, argumentos);
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        falha(u"curl terminou com %1"_s.arg(p.exitCode()));
    return relogio.elapsed();
}

// curl's download of every file and upload of every one again, eight at a time, over the link.
qint64 curlOitoEmParalelo(const QStringList &nomes, const QTemporaryDir &origem)
{
    ServidorFtp servidor;
    for (const QString &nome : nomes) {
        QFile f(origem.filePath(nome));
        if (!f.open(QIODevice::ReadOnly))
            falha(u"sem o arquivo "_s + nome);
        servidor.grava(u"Quelo/AgenteSaude/"_s + nome, f.readAll());
    }
    const Enlace enlace(servidor.porta());
    const ContaFtp conta = servidor.conta();
    const QString base = u"ftp://127.0.0.1:%1/Quelo/AgenteSaude/"_s.arg(enlace.porta());
    const QStringList comum{
        u"-s"_s, u"-S"_s,     u"--no-progress-meter"_s,          u"-Z"_s, u"--parallel-max"_s,
        u"8"_s,  u"--user"_s, conta.usuario + u':' + conta.senha};
    QTemporaryDir baixados;
    QStringList baixa = comum;
    QStringList envia = comum;
    for (const QString &nome : nomes) {
        baixa << base + nome << u"-o"_s << baixados.filePath(nome);
        envia << u"-T"_s << origem.filePath(nome) << base + u"curl-"_s + nome;
    }
    const qint64 ms = curl(baixa) + curl(envia);
    for (const QString &nome : nomes) {
        QFile a(origem.filePath(nome));
        QFile b(baixados.filePath(nome));
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) ||
            a.readAll() != b.readAll() ||
            servidor.le(u"Quelo/AgenteSaude/curl-"_s + nome) !=
                servidor.le(u"Quelo/AgenteSaude/"_s + nome))
            falha(u"curl não trouxe ou não levou "_s + nome + u" inteiro"_s);
    }
    return ms;
}

QString carga()
{
    QFile f(u"/proc/loadavg"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : u"?"_s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int agentes = args.size() > 1 ? args.at(1).toInt() : 40;
    const QString transferencias = args.size() > 2 ? args.at(2) : u"4"_s;
    if (agentes < 1)
        falha(u"uso: bench_rede [agentes] [transferencias]"_s);

    saida << u"carga antes (loadavg): "_s << carga() << Qt::endl;
    saida << u"%1 ACS, [Ftp] Transferencias=%2, enlace de %3 ms de ida e volta, modo passivo"_s
                 .arg(agentes)
                 .arg(transferencias)
                 .arg(2 * AtrasoMs)
          << Qt::endl;
    const Lote direto = roda(agentes, transferencias, false, nullptr, nullptr);
    QStringList nomes;
    QTemporaryDir arquivos;
    const Lote lento = roda(agentes, transferencias, true, &nomes, &arquivos);
    const qint64 rede = lento.ms - direto.ms;
    const qint64 curlMs = curlOitoEmParalelo(nomes, arquivos);

    saida << u"lote sem atraso: "_s << segundos(direto.ms) << u" s"_s << Qt::endl;
    saida << u"lote com atraso: "_s << segundos(lento.ms) << u" s ("_s << lento.sessoes
          << u" sessões FTP, "_s << lento.comandos << u" comandos, "_s
          << QString::number(double(lento.comandos) / agentes, 'f', 1).replace(u'.', u',')
          << u" por ACS)"_s << Qt::endl;
    saida << u"rede do lote (com atraso - sem atraso): "_s << segundos(rede) << u" s"_s << Qt::endl;
    saida << u"curl 8 em paralelo, %1 downloads e %1 uploads: "_s.arg(agentes) << segundos(curlMs)
          << u" s"_s << Qt::endl;
    const double razao = double(rede) / double(qMax<qint64>(curlMs, 1));
    saida << u"razão rede do lote / curl 8 em paralelo: "_s
          << QString::number(razao, 'f', 2).replace(u'.', u',') << u" (meta ≤ "_s
          << QString::number(Meta, 'f', 2).replace(u'.', u',') << u")"_s << Qt::endl;
    saida << u"carga depois (loadavg): "_s << carga() << Qt::endl;
    return 0;
}
