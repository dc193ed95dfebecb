// One batch run (SincronizaTodos, the engine of "sincronizar") over a generated municipality:
// N agents of M people each, every one marked for tablets with a card number, and for each a
// tablet file on a loopback FTP server holding an export of the agent with the tablet's work
// added (new and changed people and households, new visits, and four records per agent that
// the import must leave out). Prints the accounting of every record, table by table (on the
// tablets = new + changed in the host + left out by the log), the time of each agent's
// receiving and sending turn, and the run's peak memory.
//
//   bench_carga [--agentes N] [--pessoas M] [--visitas V] [--pasta DIR]
//
// The municipality is made by a child process (this program with --prepara), so that the peak
// memory (getrusage ru_maxrss) is the run's own. The host database is embedded, in DIR (a
// temporary folder unless given). Exits 1 when a table does not balance or an agent failed.

#include "Saida.h"
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/DM.h"
#include "fixtures/CargaMunicipal.h"
#include "fixtures/ServidorFtp.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/ContaConexao.h"

#include <algorithm>
#include <optional>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString Usuario = u"SYSDBA"_s;

// The figure is a high-water mark that never falls during the life of the process, and on Linux it
// is in kilobytes. A second reading is therefore at least as high as the first, even when memory
// was freed in between.
qint64 picoMemoriaKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

// The child's part: an empty host database with the schema, then the municipality.
int prepara(const QStringList &a)
{
    // The list starts after the --prepara flag: folder, FTP root, agents, people, visits. mede
    // builds it in that order and main checks the count, so the at() calls stay in range.
    const Configuracao configuracao(a.at(0));
    const TamanhoCarga tamanho{a.at(2).toInt(), a.at(3).toInt(), a.at(4).toInt()};
    const QString host = QDir(configuracao.pasta()).filePath(u"host.fdb"_s);
    HostDatabase::createDatabase(host, Usuario, u"masterkey"_s);
    QFile script(QStringLiteral(QUELO_SCHEMA_DIR "/host.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw Erro(u"Não foi possível ler %1."_s.arg(script.fileName()));
    {
        // The block closes and destroys the schema connection before CargaMunicipal::Prepara
        // starts on the same database.
        HostDatabase db;
        db.setDatabaseName(host);
        db.setParam(u"user_name"_s, Usuario);
        db.executeScript(QString::fromUtf8(script.readAll()));
        db.close();
    }
    CargaMunicipal::Prepara(configuracao, a.at(1), tamanho);
    return 0;
}

// Pads on the left to line up numbers. A text longer than the width is kept whole, so a large
// number pushes its row out of line but loses no digit.
QString alinha(const QString &texto, int largura)
{
    return texto.rightJustified(largura);
}

// One decimal is kept: 12345 ms becomes "12.3 s".
QString segundos(qint64 ms)
{
    return QString::number(double(ms) / 1000.0, 'f', 1) + u" s"_s;
}

int mede(const TamanhoCarga &tamanho, const QString &pastaDada)
{
    std::optional<QTemporaryDir> temporaria;
    QString pasta = pastaDada;
    if (pasta.isEmpty()) {
        temporaria.emplace();
        pasta = temporaria->path();
    } else if (!QDir().mkpath(pasta) || !QDir(pasta).isEmpty()) {
        throw Erro(u"A pasta %1 deve estar vazia."_s.arg(pasta));
    }
    ServidorFtp servidor;
    const Configuracao configuracao(pasta);
    GravaIni(configuracao.arquivoConfig(), u"GERAL"_s, u"Database"_s,
             QDir(pasta).filePath(u"host.fdb"_s));
    GravaIni(configuracao.arquivoImplantacao(), u"Banco"_s, u"Usuario"_s, Usuario);
    const ContaFtp conta = servidor.conta();
    GravaContaFtp(configuracao, conta.usuario, conta.senha, conta.host);

    saida() << "Load: " << tamanho.agentes << " agents x " << tamanho.pessoas << " people, "
            << tamanho.visitas << " host visits per agent in the window; folder " << pasta
            << Qt::endl;
    QElapsedTimer relogio;
    relogio.start();
    QProcess filho;
    filho.setProcessChannelMode(QProcess::ForwardedChannels);
    filho.start(QCoreApplication::applicationFilePath(),
                {u"--prepara"_s, pasta, servidor.raiz(), QString::number(tamanho.agentes),
                 QString::number(tamanho.pessoas), QString::number(tamanho.visitas)});
    if (!filho.waitForFinished(-1) || filho.exitStatus() != QProcess::NormalExit ||
        filho.exitCode() != 0)
        throw Erro(u"A preparação do município falhou."_s);
    saida() << "Prepared (host database, " << tamanho.agentes
            << " exports, tablet work) in a child process: " << segundos(relogio.elapsed())
            << Qt::endl;

    ContabilidadeCarga contabilidade(configuracao, servidor.raiz(), tamanho);
    const QMap<QString, qint64> host = ContabilidadeCarga::ContaHost(configuracao);
    saida() << "Host before the run: " << host.value(u"pessoas"_s) << " people, "
            << host.value(u"familias"_s) << " households, " << host.value(u"faa"_s) << " visits"
            << Qt::endl;
    const qint64 picoAntes = picoMemoriaKb();

    PainelCarga painel(LeContaFtp(configuracao));
    FimSincronizacao fim;
    qint64 duracao = 0;
    QList<TemposAgente> fases;
    {
        TDM dm(configuracao);
        dm.ConfiguraConexoes();
        ControlesFixos controles(CargaMunicipal::Opcoes());
        const qint64 inicio = painel.agora();
        fim = SincronizaTodos(dm, painel, controles, RelogioDoSistema, {}, &fases);
        duracao = painel.agora() - inicio;
    }
    const qint64 pico = picoMemoriaKb();
    const QMap<QString, std::pair<qint64, qint64>> tempos = painel.tempos(painel.agora());
    const QList<ContabilidadeCarga::Linha> linhas = contabilidade.fecha(painel.ignorados);

    // An agent listed only for records set aside (which the accounting counts as left out)
    // was received and sent.
    bool certo = fim == FimSincronizacao::Concluida && painel.mensagens.isEmpty() &&
                 contabilidade.avisos().isEmpty();
    for (const QString &p : painel.problemas)
        certo = certo && (!p.startsWith(u"     -->> ") || p.startsWith(u"     -->> ok, "));
    saida() << Qt::endl << "Records of the tablet work" << Qt::endl;
    saida() << "table          on tablets      new  changed  left out  balance" << Qt::endl;
    for (const ContabilidadeCarga::Linha &l : linhas) {
        certo = certo && l.fecha();
        saida() << l.tabela.leftJustified(14) << alinha(QString::number(l.noTablet), 10)
                << alinha(QString::number(l.novos), 9) << alinha(QString::number(l.alterados), 9)
                << alinha(QString::number(l.ignorados), 10) << "  "
                << (l.fecha() ? u"ok"_s : u"UNBALANCED"_s) << Qt::endl;
    }
    for (const QString &aviso : contabilidade.avisos())
        saida() << "warning: " << aviso << Qt::endl;

    saida() << Qt::endl << "Time per agent (ms)" << Qt::endl;
    saida() << "agent         receive     send" << Qt::endl;
    QList<qint64> recebe, envia;
    for (auto it = tempos.cbegin(); it != tempos.cend(); ++it) {
        saida() << it.key().leftJustified(12) << alinha(QString::number(it->first), 9)
                << alinha(QString::number(it->second), 9) << Qt::endl;
        recebe << it->first;
        envia << it->second;
    }
    auto resumo = [](QList<qint64> v) {
        if (v.isEmpty())
            return QString();
        std::sort(v.begin(), v.end());
        qint64 soma = 0;
        for (const qint64 x : v)
            soma += x;
        return u"mean %1, median %2, min %3, max %4"_s.arg(
            QString::number(soma / v.size()), QString::number(v.at(v.size() / 2)),
            QString::number(v.first()), QString::number(v.last()));
    };
    saida() << "receive: " << resumo(recebe) << Qt::endl;
    saida() << "send:    " << resumo(envia) << Qt::endl;

    // The run's own account of each agent's phases.
    saida() << Qt::endl << "Time per agent by phase (ms)" << Qt::endl;
    saida() << "agent           download   import   export   upload" << Qt::endl;
    QList<qint64> porFase[4];
    for (const TemposAgente &t : std::as_const(fases)) {
        const qint64 v[4] = {t.fases.download, t.fases.importacao, t.fases.exportacao,
                             t.fases.envio};
        saida() << t.cns.leftJustified(15);
        for (int i = 0; i < 4; ++i) {
            saida() << alinha(QString::number(v[i]), 9);
            if (v[i] >= 0)
                porFase[i] << v[i];
        }
        saida() << Qt::endl;
    }
    const char *nomes[4] = {"download", "import", "export", "upload"};
    for (int i = 0; i < 4; ++i) {
        qint64 soma = 0;
        for (const qint64 x : std::as_const(porFase[i]))
            soma += x;
        saida() << nomes[i] << ": total " << soma << " ms; " << resumo(porFase[i]) << Qt::endl;
    }

    saida() << Qt::endl
            << "Batch run: " << segundos(duracao) << ", " << tempos.size() << " agents, "
            << (fim == FimSincronizacao::Concluida ? "reached its final line" : "interrupted")
            << Qt::endl;
    saida() << "Peak memory (ru_maxrss): " << pico / 1024 << " MB (" << picoAntes / 1024
            << " MB before the run)" << Qt::endl;
    for (const QString &p : painel.problemas)
        if (p.startsWith(u"     -->> ") && !p.startsWith(u"     -->> ok, "))
            saida() << "failed agent: " << p << Qt::endl;
    for (const QString &m : painel.mensagens)
        saida() << "message: " << m << Qt::endl;
    saida() << (certo ? "Every record accounted for." : "FAILED: see above.") << Qt::endl;
    return certo ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList a = QCoreApplication::arguments().mid(1);
    try {
        // Six arguments are the flag and its five values. This is tested first, so the child never
        // reaches the option loop.
        if (a.size() == 6 && a.first() == u"--prepara")
            return prepara(a.mid(1));
        TamanhoCarga tamanho{40, 1000, 150};
        QString pasta;
        // Options are taken in pairs. An unknown one is put back alone, which ends the loop and
        // leaves the list non-empty, so the usage text is shown. A last option without a value is
        // left over in the same way.
        while (a.size() >= 2) {
            const QString opcao = a.takeFirst();
            const QString valor = a.takeFirst();
            if (opcao == u"--agentes")
                tamanho.agentes = valor.toInt();
            else if (opcao == u"--pessoas")
                tamanho.pessoas = valor.toInt();
            else if (opcao == u"--visitas")
                tamanho.visitas = valor.toInt();
            else if (opcao == u"--pasta")
                pasta = valor;
            else
                a = {opcao};
        }
        // toInt gives 0 for a text that is no number, so such a value for agents or people falls
        // below the minimum and is refused here.
        if (!a.isEmpty() || tamanho.agentes < 1 || tamanho.agentes > 900 || tamanho.pessoas < 50 ||
            tamanho.visitas < 0) {
            QTextStream(stderr) << "Uso: bench_carga [--agentes N (1-900)] [--pessoas M (50 ou "
                                   "mais)] [--visitas V] [--pasta PASTA]\n";
            return 2;
        }
        return mede(tamanho, pasta);
    } catch (const Erro &e) {
        QTextStream(stderr) << e.mensagem() << Qt::endl;
        return 2;
    }
}
