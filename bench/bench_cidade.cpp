// What the size of the city costs an agent: one batch run (SincronizaTodos: every agent received,
// then sent) over a small generated municipality (CargaMunicipal: a few agents of M people each,
// a tablet file with work for each on a loopback FTP server), then the same run again, from the
// same state, after the host got N more people in other areas and W recent visits to them (with
// their reasons, triages and positions).
// Prints both times, each agent's phases, and the ratio, whose goal is at most 1.5.
//
//   bench_cidade [--agentes A] [--pessoas M] [--visitas V] [--outras N] [--visitas-outras W]
//                [--sem INDICE,INDICE...]
//
// With --sem, the big city's run is made again once for each index named, from the same state,
// without that index: what the index saves the batch.
//
// Each run is a child process of its own (a program starting on the host, as a batch does).
// The host database is embedded, in a temporary folder; the extra people and visits are made
// by the engine itself (one execute block), and the host's index statistics brought up to date
// as a backup and restore would leave them.

#include "Saida.h"
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/DM.h"
#include "fixtures/CargaMunicipal.h"
#include "fixtures/ServidorFtp.h"
#include "sql/NumeracaoFaa.h"
#include "sync/ControlesLote.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/ContaConexao.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString Usuario = u"SYSDBA"_s;

QString hostDe(const QString &pasta)
{
    return QDir(pasta).filePath(u"host.fdb"_s);
}

// The child's parts.

int prepara(const QString &pasta, const QString &raizFtp, const TamanhoCarga &tamanho)
{
    const Configuracao configuracao(pasta);
    HostDatabase::createDatabase(hostDe(pasta), Usuario, u"masterkey"_s);
    QFile script(QStringLiteral(QUELO_SCHEMA_DIR "/host.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw Erro(u"Não foi possível ler %1."_s.arg(script.fileName()));
    {
        HostDatabase db;
        db.setDatabaseName(hostDe(pasta));
        db.setParam(u"user_name"_s, Usuario);
        db.executeScript(QString::fromUtf8(script.readAll()));
        db.close();
    }
    CargaMunicipal::Prepara(configuracao, raizFtp, tamanho);
    return 0;
}

// N people in areas no agent of the run has, W visits to them in the last 80 days: some
// numbered in this month as this program numbers them (at another unit), the others in a form
// of the host's own; with a reason and a position each, and the triage of every other one.
int aumenta(const QString &pasta, int pessoas, int visitas)
{
    HostDatabase db;
    db.setDatabaseName(hostDe(pasta));
    db.setParam(u"user_name"_s, Usuario);
    const QString prefixo = PrefixoNumFaa(QDate::currentDate());
    const int doMes = std::min(visitas / 10, 50000);
    // One line each: the script runs a statement per line ending in ";".
    db.executeScript(
        u"execute block as declare i integer = 0; declare b integer; begin "
        "select coalesce(max(codigo), 0) + 1 from pessoas into :b; "
        "while (i < %1) do begin "
        "insert into pessoas (codigo, tipocadastro, nome, cartaosus, dtnascimento, area, "
        "microarea, codtitular) values (:b + :i, 'Pessoa', 'OUTRA PESSOA ' || :i, "
        "'6' || lpad(:b + :i, 14, '0'), dateadd(mod(:i, 30000) day to date '1930-01-01'), "
        "2 + mod(:i, 300), 1 + mod(:i / 300, 20), :b + :i - mod(:i, 4)); i = i + 1; end end;\n"
        "execute block as declare i integer = 0; declare b integer; begin "
        "select min(codigo) from pessoas where nome starting with 'OUTRA PESSOA ' into :b; "
        "while (i < %2) do begin "
        "insert into faa (numfaa, codunidade, codpessoa, data, hora, especieatend, "
        "codprofissional, usuario, datalanc) values (iif(:i < %3, '%4' || lpad(:i + 1, 5, '0'), "
        "'H' || lpad(:i, 10, '0')), 2, :b + mod(:i * 7, %1), "
        "dateadd(-mod(:i, 80) day to current_date), '08:00:00', 'VISITA', 1, 'OUTRO', "
        "current_timestamp); i = i + 1; end end;\n"
        "insert into triagens (numfaa, codunidade, codpessoa, data, peso, altura) "
        "select numfaa, codunidade, codpessoa, data, 70, 1.7 from faa where codunidade = 2 "
        "and mod(codpessoa, 2) = 0;\n"
        "insert into faamotvisitas (numfaa, codunidade, codmotivo) select numfaa, codunidade, 1 "
        "from faa where codunidade = 2;\n"
        "insert into gps (codprofissional, codpessoa, data, tipo, operacao, posicao) "
        "select 1, codpessoa, data, 'Visita Domiciliar', 'Inserção', '-1 -1' from faa "
        "where codunidade = 2;\n"
        "execute block as declare n varchar(63); begin for select trim(rdb$index_name) from "
        "rdb$indices where coalesce(rdb$system_flag, 0) = 0 into :n do execute statement "
        "'set statistics index ' || n; end;\n"_s.arg(pessoas)
            .arg(visitas)
            .arg(doMes)
            .arg(prefixo));
    db.close();
    return 0;
}

int tira(const QString &pasta, const QString &indice)
{
    HostDatabase db;
    db.setDatabaseName(hostDe(pasta));
    db.setParam(u"user_name"_s, Usuario);
    db.executeScript(u"drop index "_s + indice + u";\n"_s);
    db.close();
    return 0;
}

int lote(const QString &pasta, const QString &resultado)
{
    const Configuracao configuracao(pasta);
    PainelCarga painel(LeContaFtp(configuracao));
    QList<TemposAgente> fases;
    QElapsedTimer relogio;
    FimSincronizacao fim;
    {
        TDM dm(configuracao);
        dm.ConfiguraConexoes();
        ControlesFixos controles(CargaMunicipal::Opcoes());
        relogio.start();
        fim = SincronizaTodos(dm, painel, controles, RelogioDoSistema, {}, &fases);
    }
    const qint64 ms = relogio.elapsed();
    QFile f(resultado);
    if (!f.open(QIODevice::WriteOnly))
        throw Erro(u"Não foi possível gravar %1."_s.arg(resultado));
    QTextStream t(&f);
    t << ms << ' ' << (fim == FimSincronizacao::Concluida ? 1 : 0) << ' ' << painel.problemas.size()
      << '\n';
    for (const TemposAgente &a : std::as_const(fases))
        t << a.cns << ' ' << a.fases.download << ' ' << a.fases.importacao << ' '
          << a.fases.exportacao << ' ' << a.fases.envio << '\n';
    // A batch that went wrong is no figure: its lines say why.
    QFile p(resultado + u".problemas"_s);
    if (p.open(QIODevice::WriteOnly))
        p.write((painel.problemas + painel.mensagens).join(u'\n').toUtf8());
    return 0;
}

// The parent's part.

void filho(const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), argumentos);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Erro(u"O passo %1 falhou."_s.arg(argumentos.value(0)));
}

void copiaPasta(const QString &de, const QString &para)
{
    QDir(para).removeRecursively();
    QDir().mkpath(para);
    QDirIterator it(de, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString arquivo = it.next();
        const QString destino = QDir(para).filePath(QDir(de).relativeFilePath(arquivo));
        QDir().mkpath(QFileInfo(destino).path());
        if (!QFile::copy(arquivo, destino))
            throw Erro(u"Não foi possível copiar %1."_s.arg(arquivo));
    }
}

struct Medida
{
    qint64 ms = 0;
    bool concluida = false;
    // Lines of the problems list: the start and end lines, a phase line each, and one per
    // agent listed (none when every record was taken or left out as expected).
    int problemas = 0;
    QStringList linhas;
    // The problems list and the messages, to show when the batch went wrong.
    QString detalhes;
};

Medida mede(const QString &pasta, const QString &nome)
{
    const QString resultado = QDir(pasta).filePath(nome);
    filho({u"--lote"_s, pasta, resultado});
    QFile f(resultado);
    if (!f.open(QIODevice::ReadOnly))
        throw Erro(u"Sem resultado do lote."_s);
    Medida m;
    m.linhas = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QStringList primeira = m.linhas.takeFirst().split(u' ');
    m.ms = primeira.value(0).toLongLong();
    m.concluida = primeira.value(1) == u"1";
    m.problemas = primeira.value(2).toInt();
    QFile p(resultado + u".problemas"_s);
    if (p.open(QIODevice::ReadOnly))
        m.detalhes = QString::fromUtf8(p.readAll());
    QFile::remove(resultado);
    QFile::remove(p.fileName());
    return m;
}

// A phase's time summed over the agents (column 2: import, 3: export).
qint64 soma(const Medida &m, int coluna)
{
    qint64 total = 0;
    for (const QString &l : m.linhas)
        total += l.split(u' ').value(coluna).toLongLong();
    return total;
}

QString uptime()
{
    QFile f(u"/proc/loadavg"_s);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

void mostra(const QString &titulo, const Medida &m)
{
    saida() << titulo << ": " << m.ms << " ms, " << m.problemas << " lines on the problems list"
            << (m.concluida ? "" : " (the run was interrupted)") << Qt::endl;
    saida() << "  agent (card)      download   import   export   upload (ms)" << Qt::endl;
    for (const QString &l : m.linhas) {
        const QStringList c = l.split(u' ');
        saida() << "  " << c.value(0).leftJustified(16);
        for (int i = 1; i <= 4; ++i)
            saida() << c.value(i).rightJustified(9);
        saida() << Qt::endl;
    }
}

int principal(const TamanhoCarga &tamanho, int outras, int visitasOutras, const QStringList &sem)
{
    QTemporaryDir temporaria;
    const QString pasta = QDir(temporaria.path()).filePath(u"implantacao"_s);
    const QString guardada = QDir(temporaria.path()).filePath(u"guardada"_s);
    QDir().mkpath(pasta);
    ServidorFtp servidor;
    const Configuracao configuracao(pasta);
    GravaIni(configuracao.arquivoConfig(), u"GERAL"_s, u"Database"_s, hostDe(pasta));
    GravaIni(configuracao.arquivoImplantacao(), u"Banco"_s, u"Usuario"_s, Usuario);
    const ContaFtp conta = servidor.conta();
    GravaContaFtp(configuracao, conta.usuario, conta.senha, conta.host);
    const QString agentesFtp = QDir(servidor.raiz()).filePath(u"Quelo/AgenteSaude"_s);
    const QString guardadaFtp = QDir(temporaria.path()).filePath(u"guardada-ftp"_s);

    saida() << "Small city: " << tamanho.agentes << " agents x " << tamanho.pessoas << " people, "
            << tamanho.visitas << " visits each; big city: the same plus " << outras
            << " people and " << visitasOutras << " recent visits elsewhere" << Qt::endl;
    QElapsedTimer relogio;
    relogio.start();
    filho({u"--prepara"_s, pasta, servidor.raiz(), QString::number(tamanho.agentes),
           QString::number(tamanho.pessoas), QString::number(tamanho.visitas)});
    copiaPasta(pasta, guardada);
    copiaPasta(agentesFtp, guardadaFtp);
    saida() << "Prepared in " << relogio.restart() << " ms" << Qt::endl;

    const Medida pequena = mede(pasta, u"pequena.txt"_s);

    copiaPasta(guardada, pasta);
    copiaPasta(guardadaFtp, agentesFtp);
    filho({u"--aumenta"_s, pasta, QString::number(outras), QString::number(visitasOutras)});
    saida() << "Grown in " << relogio.restart() << " ms" << Qt::endl;
    const QString crescida = QDir(temporaria.path()).filePath(u"crescida"_s);
    if (!sem.isEmpty())
        copiaPasta(pasta, crescida);
    const Medida grande = mede(pasta, u"grande.txt"_s);
    QList<std::pair<QString, Medida>> semIndice;
    for (const QString &indice : sem) {
        copiaPasta(crescida, pasta);
        copiaPasta(guardadaFtp, agentesFtp);
        filho({u"--tira"_s, pasta, indice});
        semIndice.append({indice, mede(pasta, u"sem.txt"_s)});
    }

    saida() << Qt::endl;
    mostra(u"Small city batch"_s, pequena);
    mostra(u"Big city batch"_s, grande);
    // Two batches that did not end alike are no figure: what each said.
    if (!pequena.concluida || !grande.concluida || pequena.problemas != grande.problemas)
        saida() << "Small city's problems list:\n"
                << pequena.detalhes << "\nBig city's problems list:\n"
                << grande.detalhes << Qt::endl;
    const double razao = pequena.ms > 0 ? double(grande.ms) / double(pequena.ms) : 0.0;
    saida() << Qt::endl
            << "razão cidade grande / cidade pequena: " << QString::number(razao, 'f', 2)
            << " (meta ≤ 1,50)" << Qt::endl;
    bool semCerto = true;
    for (const auto &[indice, m] : std::as_const(semIndice)) {
        saida() << "without " << indice << ": " << m.ms << " ms, "
                << QString::number(double(m.ms) / double(std::max<qint64>(grande.ms, 1)), 'f', 2)
                << " x the big city's batch with it (import " << soma(m, 2) << " ms, export "
                << soma(m, 3) << " ms)" << Qt::endl;
        semCerto = semCerto && m.concluida && m.problemas == grande.problemas;
    }
    saida() << "load average: " << uptime() << Qt::endl;
    return pequena.concluida && grande.concluida && pequena.problemas == grande.problemas &&
                   semCerto
               ? 0
               : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList a = QCoreApplication::arguments().mid(1);
    try {
        if (a.size() == 6 && a.first() == u"--prepara")
            return prepara(a.at(1), a.at(2), {a.at(3).toInt(), a.at(4).toInt(), a.at(5).toInt()});
        if (a.size() == 4 && a.first() == u"--aumenta")
            return aumenta(a.at(1), a.at(2).toInt(), a.at(3).toInt());
        if (a.size() == 3 && a.first() == u"--tira")
            return tira(a.at(1), a.at(2));
        if (a.size() == 3 && a.first() == u"--lote")
            return lote(a.at(1), a.at(2));
        TamanhoCarga tamanho{3, 1000, 150};
        int outras = 1000000;
        int visitasOutras = 1000000;
        QStringList sem;
        while (a.size() >= 2) {
            const QString opcao = a.takeFirst();
            const QString texto = a.takeFirst();
            const int valor = texto.toInt();
            if (opcao == u"--sem")
                sem = texto.split(u',', Qt::SkipEmptyParts);
            else if (opcao == u"--agentes")
                tamanho.agentes = valor;
            else if (opcao == u"--pessoas")
                tamanho.pessoas = valor;
            else if (opcao == u"--visitas")
                tamanho.visitas = valor;
            else if (opcao == u"--outras")
                outras = valor;
            else if (opcao == u"--visitas-outras")
                visitasOutras = valor;
            else
                a = {opcao};
        }
        if (!a.isEmpty() || tamanho.agentes < 1 || tamanho.pessoas < 50 || outras < 1) {
            QTextStream(stderr) << "Uso: bench_cidade [--agentes A] [--pessoas M (50 ou mais)] "
                                   "[--visitas V] [--outras N] [--visitas-outras W] "
                                   "[--sem INDICE,...]\n";
            return 2;
        }
        return principal(tamanho, outras, visitasOutras, sem);
    } catch (const Erro &e) {
        QTextStream(stderr) << e.mensagem() << Qt::endl;
        return 2;
    }
}
