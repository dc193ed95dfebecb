// The same runs from the window and from the command line, on one agent's territory of a
// generated municipality (CargaMunicipal: an embedded host database, the real template and
// tablet files, the loopback FTP server): the export, the import of the tablet's work and the
// batch run. The window is the real one, offscreen, its buttons clicked as an operator would;
// the command line is the real program binary, its output to a file as cron keeps it. The two
// alternate run by run, each facing the same data: before every import and batch run the host
// database, the sync store and the tablet file on the server are put back as prepared, and each
// export follows an import.
//
//   bench_janela [--pessoas N] [--visitas V] [--repeticoes R] [--pasta DIR]
//
// A window run is timed from the click until the event loop has drawn what it left; a command
// line run from the process start to its end (its own start-up and connection included, which
// the window made before the click). Prints each run's time, then for each command the ratio of
// the medians. Exits 1 when a run did not end as it should.

#include "Saida.h"
#include "base/Erro.h"
#include "base/Ini.h"
#include "base/Regional.h"
#include "context/DM.h"
#include "context/TravaPasta.h"
#include "fixtures/CargaMunicipal.h"
#include "fixtures/ServidorFtp.h"
#include "mobile/EstadoSincronia.h"
#include "transfer/ContaConexao.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/JanelaTeste.h"
#include "ui/MaskEdit.h"

#include <algorithm>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString Usuario = u"SYSDBA"_s;
const QString Programa = QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile");

// In this order: an export does not replace a tablet file whose work was not received yet, so
// the export runs on what the import left.
enum class Comando
{
    Importar,
    Exportar,
    Sincronizar
};
const QString Nomes[] = {u"importar"_s, u"exportar"_s, u"sincronizar"_s};

double mediana(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    const qsizetype n = v.size();
    return n % 2 ? double(v.at(n / 2)) : (double(v.at(n / 2 - 1)) + double(v.at(n / 2))) / 2.0;
}

QString segundos(double ms)
{
    return QString::number(ms / 1000.0, 'f', 2) + u" s"_s;
}

// The deployment: its folder, the host database, the server and the files put back before
// each run that receives.
class Implantacao
{
public:
    Implantacao(const QString &pasta, const TamanhoCarga &tamanho)
        : m_pasta(pasta), m_configuracao(pasta), m_agente(CargaMunicipal::Agentes(tamanho).first())
    {
        GravaIni(m_configuracao.arquivoConfig(), u"GERAL"_s, u"Database"_s, arquivo(u"host.fdb"_s));
        GravaIni(m_configuracao.arquivoImplantacao(), u"Banco"_s, u"Usuario"_s, Usuario);
        const ContaFtp conta = m_servidor.conta();
        GravaContaFtp(m_configuracao, conta.usuario, conta.senha, conta.host);

        HostDatabase::createDatabase(arquivo(u"host.fdb"_s), Usuario, u"masterkey"_s);
        QFile script(QStringLiteral(QUELO_SCHEMA_DIR "/host.sql"));
        if (!script.open(QIODevice::ReadOnly))
            throw Erro(u"Não foi possível ler %1."_s.arg(script.fileName()));
        {
            HostDatabase db;
            db.setDatabaseName(arquivo(u"host.fdb"_s));
            db.setParam(u"user_name"_s, Usuario);
            db.executeScript(QString::fromUtf8(script.readAll()));
            db.close();
        }
        CargaMunicipal::Prepara(m_configuracao, m_servidor.raiz(), tamanho);
        for (const QString &f : guardados())
            copia(f, f + u".original"_s);
    }

    const Configuracao &configuracao() const { return m_configuracao; }
    const CargaMunicipal::Agente &agente() const { return m_agente; }

    // As prepared: no connection may be open on them.
    void restaura() const
    {
        for (const QString &f : guardados()) {
            for (const QString &resto : {u"-journal"_s, u"-wal"_s, u"-shm"_s})
                QFile::remove(f + resto);
            copia(f + u".original"_s, f);
        }
    }

private:
    QString arquivo(const QString &nome) const { return QDir(m_pasta).filePath(nome); }
    QStringList guardados() const
    {
        QStringList f{arquivo(u"host.fdb"_s),
                      m_servidor.caminho(ServidorFtp::arquivoDoAgente(m_agente.cns))};
        // Made by the first import.
        if (QFile::exists(EstadoSincronia::caminho(m_configuracao)) ||
            QFile::exists(EstadoSincronia::caminho(m_configuracao) + u".original"_s))
            f << EstadoSincronia::caminho(m_configuracao);
        return f;
    }
    static void copia(const QString &de, const QString &para)
    {
        QFile::remove(para);
        if (!QFile::exists(de))
            return;
        if (!QFile::copy(de, para))
            throw Erro(u"Não foi possível copiar %1 para %2."_s.arg(de, para));
    }

    QString m_pasta;
    Configuracao m_configuracao;
    ServidorFtp m_servidor;
    CargaMunicipal::Agente m_agente;
};

class Bancada
{
public:
    Bancada(Implantacao &implantacao)
        : m_implantacao(implantacao), m_janela(implantacao.configuracao()),
          m_de(dataParaTexto(QDate::currentDate().addDays(-90))),
          m_ate(dataParaTexto(QDate::currentDate()))
    {
        // The window works the deployment's folder, as the command line does with --config.
        TravaPasta::definePasta(implantacao.configuracao().pasta());
        m_janela.abre();
        m_janela.login(u"ACS10"_s, u"x"_s);
        m_janela.escolhe(QString::number(implantacao.agente().codigo));
        auto &j = m_janela.janela();
        controle<MaskEdit>(j, "MEDataInicial")->setText(m_de);
        controle<MaskEdit>(j, "MEDataFinal")->setText(m_ate);
        if (!controle<QPushButton>(j, "BTransferirParaMobile")->isEnabled())
            throw Erro(u"A janela não ficou pronta para exportar (login ou ACS)."_s);
        soltaBancos();
    }
    ~Bancada() { TravaPasta::definePasta(QString()); }

    qint64 pelaJanela(Comando c)
    {
        preparaVez(c);
        // Logged in, the window holds the host connection.
        m_janela.dm().reconectaHost();
        auto &j = m_janela.janela();
        const char *botao = c == Comando::Exportar   ? "BTransferirParaMobile"
                            : c == Comando::Importar ? "BBaixarArquivoFtp"
                                                     : "BBaixarNuvemTodos";
        m_janela.mostraPagina(c == Comando::Sincronizar ? "TSTodos" : "TSUnico");
        m_janela.caixas.mensagens.clear();
        QElapsedTimer relogio;
        relogio.start();
        QTest::mouseClick(controle<QPushButton>(j, botao), Qt::LeftButton);
        // What the run's end left for the loop: the situation read again, the last drawing.
        QCoreApplication::processEvents();
        const qint64 ms = relogio.elapsed();
        // The import tells the records it set aside (the tablet work holds some on purpose).
        const QStringList caixas = m_janela.caixas.textos();
        const bool certo =
            c == Comando::Sincronizar
                ? caixas.isEmpty()
                : caixas.size() == 1 &&
                      (caixas.first() == u"Processo concluído!"_s ||
                       (c == Comando::Importar && caixas.first().startsWith(u"ok"_s)));
        if (!certo)
            throw Erro(
                u"A janela (%1) terminou com: %2"_s.arg(Nomes[int(c)], caixas.join(u" / "_s)));
        m_linhasJanela = controle<QPlainTextEdit>(j, "Memo1")->blockCount();
        soltaBancos();
        return ms;
    }

    qint64 pelaLinhaDeComando(Comando c)
    {
        preparaVez(c);
        QStringList argumentos;
        if (c == Comando::Exportar)
            argumentos << QString::number(m_implantacao.agente().codigo) << u"--de"_s << m_de
                       << u"--ate"_s << m_ate;
        else if (c == Comando::Importar)
            argumentos << QString::number(m_implantacao.agente().codigo);
        // sincronizar ends 1 when an agent is listed among the problems, importar when it set
        // records aside.
        return roda(Nomes[int(c)], argumentos, c == Comando::Exportar ? 0 : 1);
    }

    // What every command pays before its work: the process, the settings, the host
    // connection, the agent looked up (one that does not exist, so nothing else runs).
    qint64 partida() { return roda(u"importar"_s, {u"99999"_s}, 2); }

    int linhasJanela() const { return m_linhasJanela; }

private:
    qint64 roda(const QString &comando, const QStringList &argumentos, int maiorStatus)
    {
        const QString log = QDir(m_implantacao.configuracao().pasta()).filePath(u"saida.txt"_s);
        QProcess p;
        p.setStandardOutputFile(log);
        p.setStandardErrorFile(log, QIODevice::Append);
        QElapsedTimer relogio;
        relogio.start();
        p.start(Programa,
                QStringList{u"--config"_s, m_implantacao.configuracao().pasta(), comando} +
                    argumentos);
        if (!p.waitForFinished(-1))
            throw Erro(u"%1 não terminou."_s.arg(Programa));
        const qint64 ms = relogio.elapsed();
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() > maiorStatus) {
            QFile f(log);
            f.open(QIODevice::ReadOnly);
            throw Erro(u"A linha de comando (%1) terminou com %2: %3"_s.arg(
                comando, QString::number(p.exitCode()),
                QString::fromUtf8(f.readAll().right(2000))));
        }
        return ms;
    }

    // The runs that receive find the tablet's work as prepared.
    void preparaVez(Comando c)
    {
        if (c != Comando::Exportar)
            m_implantacao.restaura();
    }
    // The embedded host database is open in one process at a time; the window opens it again
    // at its next run.
    void soltaBancos()
    {
        m_janela.dm().IBDatabase.close();
        m_janela.dm().FDConnection1.close();
    }

    Implantacao &m_implantacao;
    JanelaTeste m_janela;
    QString m_de;
    QString m_ate;
    int m_linhasJanela = 0;
};

int mede(const TamanhoCarga &tamanho, int repeticoes, const QString &pastaDada)
{
    std::optional<QTemporaryDir> temporaria;
    QString pasta = pastaDada;
    if (pasta.isEmpty()) {
        temporaria.emplace();
        pasta = temporaria->path();
    } else if (!QDir().mkpath(pasta) || !QDir(pasta).isEmpty()) {
        throw Erro(u"A pasta %1 deve estar vazia."_s.arg(pasta));
    }
    saida() << "Territory: one agent, " << tamanho.pessoas << " people, " << tamanho.visitas
            << " host visits in the window; folder " << pasta << Qt::endl;
    QElapsedTimer relogio;
    relogio.start();
    Implantacao implantacao(pasta, tamanho);
    saida() << "Prepared in " << segundos(double(relogio.elapsed())) << Qt::endl;
    Bancada bancada(implantacao);

    QList<qint64> janela[3], linha[3];
    saida() << Qt::endl << "run  command        window   command line" << Qt::endl;
    for (int r = 0; r < repeticoes; ++r) {
        for (int c = 0; c < 3; ++c) {
            const auto comando = Comando(c);
            // Who goes first alternates, so that neither side always finds the caches warm.
            qint64 j = 0, l = 0;
            if (r % 2 == 0) {
                j = bancada.pelaJanela(comando);
                l = bancada.pelaLinhaDeComando(comando);
            } else {
                l = bancada.pelaLinhaDeComando(comando);
                j = bancada.pelaJanela(comando);
            }
            janela[c] << j;
            linha[c] << l;
            saida() << QString::number(r + 1).rightJustified(3) << "  "
                    << Nomes[c].leftJustified(12) << segundos(double(j)).rightJustified(9)
                    << segundos(double(l)).rightJustified(15) << "   (" << bancada.linhasJanela()
                    << " lines in the window's log)" << Qt::endl;
        }
    }

    QList<qint64> partidas;
    for (int r = 0; r < 5; ++r)
        partidas << bancada.partida();
    saida() << Qt::endl
            << "Command line start-up (process, settings, host connection, agent look-up), "
               "included in its times: "
            << segundos(mediana(partidas)) << Qt::endl;
    for (int c = 0; c < 3; ++c) {
        const double mj = mediana(janela[c]);
        const double ml = mediana(linha[c]);
        saida() << Nomes[c] << ": janela " << segundos(mj) << ", linha de comando " << segundos(ml)
                << "; razão janela/linha de comando: " << QString::number(mj / ml, 'f', 2)
                << " (meta ≤ 1,20)" << Qt::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList a = QApplication::arguments().mid(1);
    try {
        TamanhoCarga tamanho{1, 30000, 3000};
        int repeticoes = 5;
        QString pasta;
        while (a.size() >= 2) {
            const QString opcao = a.takeFirst();
            const QString valor = a.takeFirst();
            if (opcao == u"--pessoas")
                tamanho.pessoas = valor.toInt();
            else if (opcao == u"--visitas")
                tamanho.visitas = valor.toInt();
            else if (opcao == u"--repeticoes")
                repeticoes = valor.toInt();
            else if (opcao == u"--pasta")
                pasta = valor;
            else
                a = {opcao};
        }
        if (!a.isEmpty() || tamanho.pessoas < 50 || tamanho.visitas < 0 || repeticoes < 1) {
            QTextStream(stderr) << "Uso: bench_janela [--pessoas N (50 ou mais)] [--visitas V] "
                                   "[--repeticoes R] [--pasta PASTA]\n";
            return 2;
        }
        return mede(tamanho, repeticoes, pasta);
    } catch (const Erro &e) {
        QTextStream(stderr) << e.mensagem() << Qt::endl;
        return 1;
    }
}
