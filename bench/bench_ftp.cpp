// The program's FTP upload and download of an agent file against the curl command doing the
// same transfers, on loopback, over several interleaved rounds in one run (the order swaps
// every round, so a busy machine weighs on both alike). Each side is timed from the start of
// its login to the end of its transfer: the program through FtpClient as the export and the
// import drive it (the folders one at a time; the upload under a temporary name renamed over
// the agent file; the download after asking the size), curl by its own time_total, which
// leaves out starting the process. Both run in active mode. Every result is checked byte for
// byte against the source.
//
// The server's files live under TMPDIR. On an ext4 disk mounted with discard, renaming a new
// 50 MB file over the old one costs the server 15-30 ms, which the upload pays for never
// leaving a truncated file; TMPDIR=/dev/shm measures the client and the network instead.
//
// Usage: [TMPDIR=/dev/shm] bench_ftp [rounds]   (5 rounds when not given)

#include "app/PainelConsole.h"
#include "base/Erro.h"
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

QByteArray le(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void grava(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size())
        throw Falha{u"could not write %1"_s.arg(caminho)};
}

void confere(const QString &caminho, const QByteArray &esperado, const QString &quem)
{
    if (le(caminho) != esperado)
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

double enviaPrograma(Painel &painel, const ContaFtp &conta, const QString &local)
{
    QElapsedTimer relogio;
    relogio.start();
    FtpClient ftp(painel, false);
    ftp.connect(conta);
    ftp.changeDir(PastaQuelo);
    ftp.changeDir(PastaAgentes);
    ftp.lembraTamanhoArquivoLocal(local);
    EnviaSubstituindo(ftp, local, NomePrograma);
    const double tempo = segundos(relogio);
    ftp.quit();
    return tempo;
}

double baixaPrograma(Painel &painel, const ContaFtp &conta, const QString &local)
{
    QElapsedTimer relogio;
    relogio.start();
    FtpClient ftp(painel, false);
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
    explicit Curl(const ServidorFtp &servidor)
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
        // -q first: no personal .curlrc; IPv4, no proxy, active mode, binary as the program.
        QStringList args{u"-q"_s,         u"-sS"_s, u"-4"_s, u"--noproxy"_s,    u"*"_s,
                         u"--ftp-port"_s, u"-"_s,   u"-w"_s, u"%{time_total}"_s};
        args << transferencia << m_base + remoto;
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

    QString m_programa;
    QString m_base;
};

struct Sentido
{
    std::vector<double> programa;
    std::vector<double> curl;
};

void relata(const QString &nome, const Sentido &s)
{
    const double mb = double(TamanhoArquivo) / 1e6;
    const double programa = mb / mediana(s.programa);
    const double curl = mb / mediana(s.curl);
    const double razao = programa / curl;
    saida << qSetFieldWidth(10) << Qt::left << nome << qSetFieldWidth(0) << Qt::right
          << qSetFieldWidth(10) << programa << qSetFieldWidth(0) << " MB/s   curl "
          << qSetFieldWidth(10) << curl << qSetFieldWidth(0) << " MB/s   ratio "
          << qSetRealNumberPrecision(3) << razao << qSetRealNumberPrecision(1) << "   "
          << (razao >= MetaRazao ? "meets " : "BELOW ") << MetaRazao << Qt::endl;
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

    ServidorFtp servidor;
    servidor.grava(PastaQuelo + u'/' + PastaAgentes + u'/' + NomeBaixado, dados);
    const QString remotoPrograma =
        servidor.caminho(PastaQuelo + u'/' + PastaAgentes + u'/' + NomePrograma);
    const QString remotoCurl = servidor.caminho(PastaQuelo + u'/' + PastaAgentes + u'/' + NomeCurl);
    PainelConsole painel(servidor.conta());
    Curl curl(servidor);

    saida << "FTP over loopback, active mode, " << TamanhoArquivo / 1000000
          << " MB of random bytes, " << rodadas << " rounds (seconds, login to end of transfer)"
          << Qt::endl;
    saida << Qt::fixed << qSetRealNumberPrecision(3);

    Sentido envio, baixa;
    for (int r = 0; r < rodadas; ++r) {
        const bool programaPrimeiro = r % 2 == 0;
        double ep = 0, ec = 0, bp = 0, bc = 0;
        for (int vez = 0; vez < 2; ++vez) {
            if ((vez == 0) == programaPrimeiro)
                ep = enviaPrograma(painel, servidor.conta(), fonte);
            else
                ec = curl.envia(fonte);
        }
        for (int vez = 0; vez < 2; ++vez) {
            if ((vez == 0) == programaPrimeiro)
                bp = baixaPrograma(painel, servidor.conta(), voltaPrograma);
            else
                bc = curl.baixa(voltaCurl);
        }
        confere(remotoPrograma, dados, u"program upload"_s);
        if (QFile::exists(servidor.caminho(PastaQuelo + u'/' + PastaAgentes + u'/' +
                                           NomeTemporarioEnvio(NomePrograma))))
            throw Falha{u"program upload: the temporary file was left on the server"_s};
        confere(remotoCurl, dados, u"curl upload"_s);
        confere(voltaPrograma, dados, u"program download"_s);
        confere(voltaCurl, dados, u"curl download"_s);
        QFile::remove(voltaPrograma);
        QFile::remove(voltaCurl);

        envio.programa.push_back(ep);
        envio.curl.push_back(ec);
        baixa.programa.push_back(bp);
        baixa.curl.push_back(bc);
        saida << "round " << r + 1 << (programaPrimeiro ? " (program first)" : " (curl first)   ")
              << "  upload program " << ep << " curl " << ec << "   download program " << bp
              << " curl " << bc << Qt::endl;
    }

    saida << "all transfers byte-identical to the source" << Qt::endl;
    saida << "medians:" << Qt::endl << qSetRealNumberPrecision(1);
    relata(u"upload"_s, envio);
    relata(u"download"_s, baixa);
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
