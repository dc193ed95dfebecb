// Whether a batch run stays flat as agents are added: bench_carga (one batch run over a
// generated municipality, each agent with his micro-area and a tablet file with work) at 100,
// 250 and 500 agents, each in a process of its own, with the time per agent (receiving and
// sending turns) and the run's peak memory (ru_maxrss) of each.
//
//   bench_escala [--pessoas M] [--visitas V] [--agentes N1,N2,...]

#include "Saida.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

struct Medida
{
    bool certo = false;
    double lote = 0;
    qint64 recebe = 0;
    qint64 envia = 0;
    qint64 picoMb = 0;
};

// bench_carga's own lines: "receive: mean X, ...", "send: ...", "Batch run: X s" and "Peak
// memory (ru_maxrss): X MB".
Medida mede(int agentes, int pessoas, int visitas)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QDir(QCoreApplication::applicationDirPath()).filePath(u"bench_carga"_s),
            {u"--agentes"_s, QString::number(agentes), u"--pessoas"_s, QString::number(pessoas),
             u"--visitas"_s, QString::number(visitas)});
    Medida m;
    if (!p.waitForFinished(-1))
        return m;
    const QString texto = QString::fromUtf8(p.readAll());
    const auto numero = [&](const QString &padrao) {
        const QRegularExpressionMatch r = QRegularExpression(padrao).match(texto);
        return r.hasMatch() ? r.captured(1) : QString();
    };
    m.certo = p.exitCode() == 0 && texto.contains(u"Every record accounted for."_s);
    m.recebe = numero(u"\nreceive: mean (\\d+)"_s).toLongLong();
    m.envia = numero(u"\nsend: +mean (\\d+)"_s).toLongLong();
    m.lote = numero(u"Batch run: ([0-9.]+) s"_s).toDouble();
    m.picoMb = numero(u"Peak memory \\(ru_maxrss\\): (\\d+) MB"_s).toLongLong();
    if (!m.certo)
        saida() << texto << Qt::endl;
    return m;
}

QString carga()
{
    QFile f(u"/proc/loadavg"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList a = QCoreApplication::arguments().mid(1);
    int pessoas = 100;
    int visitas = 20;
    QList<int> tamanhos{100, 250, 500};
    while (a.size() >= 2) {
        const QString opcao = a.takeFirst();
        const QString valor = a.takeFirst();
        if (opcao == u"--pessoas") {
            pessoas = valor.toInt();
        } else if (opcao == u"--visitas") {
            visitas = valor.toInt();
        } else if (opcao == u"--agentes") {
            tamanhos.clear();
            for (const QString &n : valor.split(u','))
                tamanhos << n.toInt();
        } else {
            a = {opcao};
        }
    }
    if (!a.isEmpty()) {
        QTextStream(stderr) << "Uso: bench_escala [--pessoas M] [--visitas V] [--agentes N1,N2]\n";
        return 2;
    }

    saida() << "Batch runs of " << pessoas << " people and " << visitas
            << " visits per agent; load average before: " << carga() << Qt::endl;
    saida() << "agents   batch (s)   receive/agent (ms)   send/agent (ms)   peak memory (MB)"
            << Qt::endl;
    bool certo = true;
    for (const int n : std::as_const(tamanhos)) {
        const Medida m = mede(n, pessoas, visitas);
        certo = certo && m.certo;
        saida() << QString::number(n).rightJustified(6)
                << QString::number(m.lote, 'f', 1).rightJustified(12)
                << QString::number(m.recebe).rightJustified(21)
                << QString::number(m.envia).rightJustified(18)
                << QString::number(m.picoMb).rightJustified(19) << (m.certo ? "" : "  FAILED")
                << Qt::endl;
    }
    saida() << "load average after: " << carga() << Qt::endl;
    return certo ? 0 : 1;
}
