// The program's FTP upload and download of an agent file against the curl command doing the
// same transfers, on loopback, over several interleaved rounds in one run (the order swaps
// every round, so a busy machine weighs on both alike). Each side is timed from the start of
// its login to the end of its transfer: the program through FtpClient as the export and the
// import drive it (the folders one at a time; the upload under a temporary name renamed over
// the agent file; the download after asking the size), curl by its own time_total, which
// leaves out starting the process. Both run in active mode. Every result is checked byte for
// byte against the source.
//
// Then the same over TLS against the test server's TLS mode, both sides with explicit TLS on
// the control and the data connections and the server's authority as the only one trusted
// (the program's [Ftp] TLS=Exigir and CertificadoCA; curl's --ssl-reqd and --cacert), in passive
// mode (libcurl 7.87 and 7.88 cannot protect the data connections of active mode), beside the
// plain rate of the first part.
//
// The server's files live under TMPDIR. On an ext4 disk mounted with discard, renaming a new
// 50 MB file over the old one costs the server 15-30 ms, which the upload pays for never
// leaving a truncated file; TMPDIR=/dev/shm measures the client and the network instead.
//
// Usage: [TMPDIR=/dev/shm] bench_ftp [rounds]   (5 rounds when not given)

#include "app/PainelConsole.h"
#include "base/Erro.h"
#include "fixtures/Arquivos.h"
#include "fixtures/ServidorFtp.h"
#include "transfer/EnvioSubstituindo.h"
#include "transfer/FtpClient.h"
#include "transfer/ProgressoFtp.h"

#include <algorithm>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype TamanhoArquivo = 50 * 1000 * 1000;
constexpr double MetaRazao = 0.8;

const QString PastaQuelo = u"Quelo"_s;
const QString PastaAgentes = u"AgenteSaude"_s;
const QString NomePrograma = u"programa.db"_s;
const QString NomeCurl = u"curl.db"_s;
const QString NomeBaixado = u"baixa.db"_s;

QTextStream saida(stdout);

struct Falha
{
    QString texto;
};

void grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
        throw Falha{u"could not write %1"_s.arg(caminho)};
}

void confere(const QString &caminho, const QByteArray &esperado, const QString &quem)
{
    if (LeArquivo(caminho) != esperado)
        throw Falha{u"%1: the transferred file differs from the source"_s.arg(quem)};
}

double mediana(std::vector<double> valores)
{
    std::sort(valores.begin(), valores.end());
    const size_t n = valores.size();
    return n % 2 ? valores[n / 2] : (valores[n / 2 - 1] + valores[n / 2]) / 2;
}

double segundos(const QElapsedTimer &relogio)
{
    return double(relogio.nsecsElapsed()) / 1e9;
}

double enviaPrograma(Painel &painel, const ContaFtp &conta, const OpcoesFtp &opcoes,
                     const QString &local)
{
    QElapsedTimer relogio;
    relogio.start();
    FtpClient ftp(painel, opcoes);
    ftp.connect(conta);
    ftp.changeDir(PastaQuelo);
    ftp.changeDir(PastaAgentes);
    ftp.lembraTamanhoArquivoLocal(local);
    EnviaSubstituindo(ftp, local, NomePrograma);
    const double tempo = segundos(relogio);
    ftp.quit();
    return tempo;
}

double baixaPrograma(Painel &painel, const ContaFtp &conta, const OpcoesFtp &opcoes,
                     const QString &local)
{
    QElapsedTimer relogio;
    relogio.start();
    FtpClient ftp(painel, opcoes);
    ftp.connect(conta);
    ftp.changeDir(PastaQuelo);
    ftp.changeDir(PastaAgentes);
    QFile::remove(local);
    ftp.lembraTamanho(ftp.size(NomeBaixado));
    ftp.get(NomeBaixado, local);
    const double tempo = segundos(relogio);
    ftp.quit();
    return tempo;
}

class Curl
{
public:
    // `opcoes`: curl's arguments for the mode and TLS.
    Curl(const ServidorFtp &servidor, const QStringList &opcoes) : m_opcoes(opcoes)
    {
        m_programa = QStandardPaths::findExecutable(u"curl"_s);
        if (m_programa.isEmpty())
            throw Falha{u"the curl command is not installed"_s};
        const ContaFtp conta = servidor.conta();
        m_base = u"ftp://%1:%2@127.0.0.1:%3/%4/%5/"_s.arg(
            QString::fromLatin1(QUrl::toPercentEncoding(conta.usuario)),
            QString::fromLatin1(QUrl::toPercentEncoding(conta.senha)),
            QString::number(servidor.porta()), PastaQuelo, PastaAgentes);
    }

    double envia(const QString &local) { return executa({u"-T"_s, local}, NomeCurl); }
    double baixa(const QString &local) { return executa({u"-o"_s, local}, NomeBaixado); }

private:
    // Runs one transfer and returns curl's own time for it. The command line holds the
    // password, so it is never shown.
    double executa(const QStringList &transferencia, const QString &remoto)
    {
        // -q first: no personal .curlrc; IPv4, no proxy, binary as the program.
        QStringList args{u"-q"_s, u"-sS"_s, u"-4"_s,           u"--noproxy"_s,
                         u"*"_s,  u"-w"_s,  u"%{time_total}"_s};
        args << m_opcoes << transferencia << m_base + remoto;
        QProcess curl;
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(u"LC_ALL"_s, u"C"_s);
        curl.setProcessEnvironment(ambiente);
        curl.start(m_programa, args);
        if (!curl.waitForFinished(600000) || curl.exitStatus() != QProcess::NormalExit ||
            curl.exitCode() != 0)
            throw Falha{u"curl failed (exit %1): %2"_s.arg(curl.exitCode())
                            .arg(QString::fromLocal8Bit(curl.readAllStandardError()).trimmed())};
        bool ok = false;
        const double tempo =
            QString::fromLatin1(curl.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (!ok || tempo <= 0)
            throw Falha{u"curl reported no time"_s};
        return tempo;
    }

    QStringList m_opcoes;
    QString m_programa;
    QString m_base;
};

struct Sentido
{
    std::vector<double> programa;
    std::vector<double> curl;
};

// One way of reaching a server, the program's and curl's alike, with its times.
struct Lado
{
    QString nome;
    ServidorFtp &servidor;
    OpcoesFtp opcoes;
    Curl curl;
    Sentido envio;
    Sentido baixa;
};

double taxa(const std::vector<double> &tempos)
{
    return double(TamanhoArquivo) / 1e6 / mediana(tempos);
}

// `simples`: the program's rate without TLS, beside a rate over TLS (0: none).
void relata(const QString &nome, const Sentido &s, double simples = 0)
{
    const double programa = taxa(s.programa);
    const double curl = taxa(s.curl);
    const double razao = programa / curl;
    saida << qSetFieldWidth(10) << Qt::left << nome << qSetFieldWidth(0) << Qt::right
          << qSetFieldWidth(10) << programa << qSetFieldWidth(0) << " MB/s   curl "
          << qSetFieldWidth(10) << curl << qSetFieldWidth(0) << " MB/s   ratio "
          << qSetRealNumberPrecision(3) << razao << qSetRealNumberPrecision(1) << "   "
          << (razao >= MetaRazao ? "meets " : "BELOW ") << MetaRazao;
    if (simples > 0)
        saida << "   (program without TLS " << simples << " MB/s)";
    saida << Qt::endl;
}

// One round of one side: the upload by both, then the download by both, each in the order
// given.
void rodada(Painel &painel, Lado &l, bool programaPrimeiro, const QString &fonte,
            const QString &voltaPrograma, const QString &voltaCurl, const QByteArray &dados)
{
    const QString pasta = PastaQuelo + u'/' + PastaAgentes + u'/';
    double ep = 0, ec = 0, bp = 0, bc = 0;
    for (int vez = 0; vez < 2; ++vez) {
        if ((vez == 0) == programaPrimeiro)
            ep = enviaPrograma(painel, l.servidor.conta(), l.opcoes, fonte);
        else
            ec = l.curl.envia(fonte);
    }
    for (int vez = 0; vez < 2; ++vez) {
        if ((vez == 0) == programaPrimeiro)
            bp = baixaPrograma(painel, l.servidor.conta(), l.opcoes, voltaPrograma);
        else
            bc = l.curl.baixa(voltaCurl);
    }
    confere(l.servidor.caminho(pasta + NomePrograma), dados, l.nome + u": program upload"_s);
    if (QFile::exists(l.servidor.caminho(pasta + NomeTemporarioEnvio(NomePrograma))))
        throw Falha{l.nome + u": program upload: the temporary file was left on the server"_s};
    confere(l.servidor.caminho(pasta + NomeCurl), dados, l.nome + u": curl upload"_s);
    confere(voltaPrograma, dados, l.nome + u": program download"_s);
    confere(voltaCurl, dados, l.nome + u": curl download"_s);
    QFile::remove(voltaPrograma);
    QFile::remove(voltaCurl);

    l.envio.programa.push_back(ep);
    l.envio.curl.push_back(ec);
    l.baixa.programa.push_back(bp);
    l.baixa.curl.push_back(bc);
    saida << "  " << qSetFieldWidth(6) << Qt::left << l.nome << qSetFieldWidth(0) << Qt::right
          << "upload program " << ep << " curl " << ec << "   download program " << bp << " curl "
          << bc << Qt::endl;
}

int mede(int rodadas)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        throw Falha{u"no temporary folder"_s};
    const QString fonte = dir.filePath(u"fonte.db"_s);
    const QString voltaPrograma = dir.filePath(u"volta-programa.db"_s);
    const QString voltaCurl = dir.filePath(u"volta-curl.db"_s);

    QByteArray dados(TamanhoArquivo, Qt::Uninitialized);
    static_assert(TamanhoArquivo % sizeof(quint32) == 0);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(dados.data()),
                                          TamanhoArquivo / qsizetype(sizeof(quint32)));
    grava(fonte, dados);

    ServidorFtp simples;
    ServidorFtp comTls{ServidorFtp::Tls{}};
    const QString remoto = PastaQuelo + u'/' + PastaAgentes + u'/' + NomeBaixado;
    simples.grava(remoto, dados);
    comTls.grava(remoto, dados);
    PainelConsole painel(simples.conta());

    OpcoesFtp opcoesTls;
    opcoesTls.passivo = true;
    opcoesTls.tls = TlsFtp::Exigir;
    opcoesTls.certificadoCA = comTls.certificadoCA();
    Lado semTls{u"plain"_s, simples, OpcoesFtp{}, Curl(simples, {u"--ftp-port"_s, u"-"_s}), {}, {}};
    Lado tls{
        u"TLS"_s,
        comTls,
        opcoesTls,
        Curl(comTls, {u"--ftp-pasv"_s, u"--ssl-reqd"_s, u"--cacert"_s, comTls.certificadoCA()}),
        {},
        {}};

    saida << "FTP over loopback, " << TamanhoArquivo / 1000000 << " MB of random bytes, " << rodadas
          << " rounds (seconds, login to end of transfer)" << Qt::endl
          << "plain: active mode; TLS: AUTH TLS, PROT P, the server's authority as CA file, "
             "passive mode"
          << Qt::endl;
    saida << Qt::fixed << qSetRealNumberPrecision(3);

    for (int r = 0; r < rodadas; ++r) {
        const bool programaPrimeiro = r % 2 == 0;
        saida << "round " << r + 1 << (programaPrimeiro ? " (program first)" : " (curl first)")
              << Qt::endl;
        rodada(painel, semTls, programaPrimeiro, fonte, voltaPrograma, voltaCurl, dados);
        rodada(painel, tls, programaPrimeiro, fonte, voltaPrograma, voltaCurl, dados);
    }

    saida << "all transfers byte-identical to the source" << Qt::endl;
    saida << "medians, plain:" << Qt::endl << qSetRealNumberPrecision(1);
    relata(u"upload"_s, semTls.envio);
    relata(u"download"_s, semTls.baixa);
    saida << "medians, TLS (curl with the same TLS settings):" << Qt::endl;
    relata(u"upload"_s, tls.envio, taxa(semTls.envio.programa));
    relata(u"download"_s, tls.baixa, taxa(semTls.baixa.programa));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rodadas = 5;
    if (argc > 1) {
        bool ok = false;
        rodadas = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        if (!ok || rodadas < 1) {
            QTextStream(stderr) << "usage: bench_ftp [rounds]" << Qt::endl;
            return 2;
        }
    }
    try {
        return mede(rodadas);
    } catch (const Erro &e) {
        QTextStream(stderr) << "FTP client: " << e.mensagem() << Qt::endl;
    } catch (const Falha &f) {
        QTextStream(stderr) << f.texto << Qt::endl;
    }
    return 1;
}
