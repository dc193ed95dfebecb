// The export of a whole synthetic municipality ("every area", every micro-area, every card)
// against two baselines measured in the same run, each fetching the same host rows and
// inserting as many mobile rows, in one transaction, with prepared statements, nothing else:
// one on the program's own database layers, one straight on the engines' APIs (Bruto.h),
// which tells what the layers themselves cost.
//
//   bench_exportacao [--pessoas N] [--visitas N] [--areas N] [--micros N] [--bairros N]
//                    [--localidades N] [--ceps N] [--repeticoes N]
//
// Each phase runs in a process of its own (the program calls itself), so that each peak
// memory figure is that phase's alone: generating the municipality, then, as many times as
// asked, the baselines and the export side by side. The best time of each is compared.

#include "Bruto.h"
#include "Saida.h"
#include "base/Erro.h"
#include "base/Ini.h"
#include "context/Configuracao.h"
#include "context/DM.h"
#include "context/Painel.h"
#include "db/Parametros.h"
#include "export/EstadoExportacao.h"
#include "export/ExportaParaMobile.h"
#include "export/ExportaPessoas.h"
#include "export/ExportaVisitas.h"
#include "export/InsercaoMobile.h"
#include "fixtures/MunicipioSintetico.h"
#include "fixtures/ServidorFtp.h"
#include "mobile/ModeloMobile.h"

#include <algorithm>
#include <functional>
#include <sys/resource.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

// The mobile tables both phases fill, with their row counts afterwards.
const QStringList TabelasMoveis = {
    u"bairros"_s,          u"localidade"_s,    u"cep"_s,        u"pessoas"_s, u"pessoasSocioDem"_s,
    u"pessoasCondSaude"_s, u"pessoasSitRua"_s, u"domicilios"_s, u"faa"_s,     u"FaaMotVisitas"_s,
};

// On Linux ru_maxrss is in kilobytes and is a high-water mark that never falls, so the figure
// covers the process from its start, setup and row counting included.
qint64 picoKb()
{
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
}

QString pasta(const QString &dir, const QString &arquivo)
{
    return QDir(dir).filePath(arquivo);
}

// A fresh copy of the pristine template, for one phase.
QString copiaModelo(const QString &dir, const QString &nome)
{
    const QString alvo = pasta(dir, nome);
    // QFile::copy refuses to overwrite, and each round uses the same file names in the same
    // directory: without the removal the second round would fail here.
    QFile::remove(alvo);
    if (!QFile::copy(pasta(dir, u"modelo.db"_s), alvo))
        throw Erro(u"Não foi possível copiar o modelo para %1"_s.arg(alvo));
    // QFile::copy also carries over the source's permissions, so they are set outright for a file
    // the phase is about to write to.
    QFile::setPermissions(alvo, QFile::ReadOwner | QFile::WriteOwner);
    return alvo;
}

// Points the settings under dir at the shared host.fdb and at this phase's own copy of the
// template. Each phase calls it before building the Configuracao that its TDM receives.
void configura(const QString &dir, const QString &modelo)
{
    const Configuracao c(dir);
    GravaIni(c.arquivoConfig(), u"GERAL"_s, u"Database"_s, pasta(dir, u"host.fdb"_s));
    GravaIni(c.arquivoConfig(), u"GERAL"_s, u"DatabaseMobile_modelo"_s, modelo);
    GravaIni(c.arquivoImplantacao(), u"Banco"_s, u"Usuario"_s, u"SYSDBA"_s);
}

// Called after the phase has taken its times, so the counting is not in them. The keys are the
// names in TabelasMoveis, the same for each phase, which lets dirige compare two phases' maps
// directly.
QMap<QString, qint64> contaLinhas(MobileConnection &conexao)
{
    QMap<QString, qint64> contagem;
    MobileQuery q(&conexao);
    for (const QString &t : TabelasMoveis) {
        q.close();
        q.clearSql();
        q.sql() << u"select count(*) as n from "_s + t;
        q.open();
        contagem.insert(t, q.fieldByName(u"n"_s).toLongLong());
    }
    return contagem;
}

// Writes the one line that fase parses: the word RESULTADO, the phase's name, then key=value pairs
// split by single spaces, such as "RESULTADO base ms=1200 envio_ms=0 pico_kb=51200 linhas=30
// cep=10 faa=20". Keys other than ms, envio_ms, pico_kb and linhas are read as table names, so a
// new figure here needs its own case in fase, or it would enter the row comparison.
void relata(const QString &fase, qint64 ms, qint64 msEnvio, const QMap<QString, qint64> &linhas)
{
    qint64 total = 0;
    QStringList partes;
    for (auto it = linhas.begin(); it != linhas.end(); ++it) {
        total += it.value();
        partes << it.key() + u'=' + QString::number(it.value());
    }
    saida() << "RESULTADO " << fase << " ms=" << ms << " envio_ms=" << msEnvio
            << " pico_kb=" << picoKb() << " linhas=" << total << " " << partes.join(u' ')
            << Qt::endl;
}

// --gera: the host database and the pristine template.
int gera(const QString &dir, const TamanhoMunicipio &t)
{
    // host.fdb is filled once here and then shared by the phases, while modelo.db is never filled
    // itself: each phase works on a copy of it.
    const QString host = pasta(dir, u"host.fdb"_s);
    HostDatabase::createDatabase(host, u"SYSDBA"_s, u"masterkey"_s);
    // The two adjacent literals are joined at compile time, so the schema is read from a directory
    // fixed when the program is built, whatever the current directory is.
    QFile script(QStringLiteral(QUELO_SCHEMA_DIR "/host.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw Erro(u"schema/host.sql não pôde ser lido"_s);
    HostDatabase db;
    db.setDatabaseName(host);
    db.setParam(u"user_name"_s, u"SYSDBA"_s);
    db.executeScript(QString::fromUtf8(script.readAll()));
    db.open();
    MunicipioSintetico::Gerador(db, t).gera();
    db.close();
    CriaModeloMobile(pasta(dir, u"modelo.db"_s));
    return 0;
}

// The operator interface of a run nobody watches: the window is still answered.
class PainelMudo : public Painel
{
public:
    void adicionaLog(const QString &) override { ++linhas; }
    void limpaLog() override {}
    void adicionaProblema(const QString &) override {}
    void setProgressoRegistrosMaximo(qint64) override {}
    void setProgressoRegistros(qint64) override {}
    void setProgressoAgentesMaximo(qint64) override {}
    void setProgressoAgentes(qint64) override {}
    // Tells where the upload begins by the exact text the export announces. If that text changed,
    // envio would never start, and exporta would report an upload of 0 ms with the upload's time
    // counted as export. The isValid test keeps the first start, so a repeated announcement does
    // not restart the clock.
    void setPosicaoTransferencia(const QString &texto) override
    {
        if (texto == u"Conectando site FTP" && !envio.isValid())
            envio.start();
    }
    void setSituacao(const QString &) override {}
    // Goes to standard output, which fase captures: it is skipped when the phase succeeds, as it
    // does not begin with RESULTADO, and shown in the error text when the phase fails.
    void mensagem(const QString &texto, const QString &, Icone) override
    {
        saida() << "MENSAGEM " << texto << Qt::endl;
    }
    ContaFtp contaFtp() const override { return conta; }
    void processaEventos() override { QCoreApplication::processEvents(); }

    // Filled by exporta with the loopback server's account before the export starts, since the
    // export asks for it through contaFtp.
    ContaFtp conta;
    qint64 linhas = 0;
    QElapsedTimer envio;
};

// --exporta: the export as the window runs it, the upload to a loopback server included
// but timed apart.
int exporta(const QString &dir)
{
    const QString modelo = copiaModelo(dir, u"exportacao.db"_s);
    configura(dir, modelo);
    ServidorFtp servidor;
    PainelMudo painel;
    painel.conta = servidor.conta();
    TDM dm{Configuracao(dir)};
    OpcoesExportacao o;
    o.IncluirTodasAreas = o.IncluirTodasMicro = o.CartaoSusTodos = true;

    QElapsedTimer relogio;
    relogio.start();
    const Resultado resultado =
        ExportaParaMobile(dm, painel, MunicipioSintetico::CodProfissional, MunicipioSintetico::Cns,
                          MunicipioSintetico::DataInicial, MunicipioSintetico::DataFinal, o);
    // Read before the result is checked and before the rows are counted, so that neither enters
    // the time.
    const qint64 total = relogio.elapsed();
    if (!resultado.ok())
        throw Erro(u"A exportação terminou com \"%1\""_s.arg(resultado.texto()));
    // The upload's clock is never stopped, just read here: everything from the connection
    // announcement to the end of the export counts as upload. With a total of 5000 ms and 800 ms
    // on this clock, relata gets 4200 and 800. A clock that never started counts as 0.
    const qint64 envio = painel.envio.isValid() ? painel.envio.elapsed() : 0;
    relata(u"exportacao"_s, total - envio, envio, contaLinhas(dm.FDConnection1));
    return 0;
}

// Every row of a forward-only host select, its first columns bound as texts to a prepared
// mobile insert.
void copia(HostQuery &q, const QList<InsercaoMobile *> &destinos)
{
    // One pass over the select feeds all the destinations: each fetched row is inserted into each
    // table before the next is fetched. The pointers are borrowed, so their owner must keep the
    // inserts alive until this returns.
    q.open();
    for (; !q.eof(); q.next()) {
        for (InsercaoMobile *d : destinos) {
            QStringList v;
            v.reserve(d->colunas());
            // Columns pair by position, not by name, so the select must have at least as many as
            // the widest destination. A different column order would change which values are
            // stored but not the row counts that dirige compares.
            for (int i = 0; i < d->colunas(); ++i)
                v.append(q.field(i));
            d->insere(v);
        }
    }
    q.close();
}

// Declares each column as text whatever its type in the table, to match copia, which hands over
// strings.
QList<InsercaoMobile::Coluna> textos(const QStringList &nomes)
{
    QList<InsercaoMobile::Coluna> c;
    for (const QString &n : nomes)
        c.append({n, TipoCampo::Texto});
    return c;
}

QStringList primeiras(const QString &tabela, int n, MobileConnection &conexao)
{
    MobileQuery q(&conexao);
    q.sql() << u"select name from pragma_table_info('%1')"_s.arg(tabela);
    q.open();
    QStringList nomes;
    for (; !q.eof() && nomes.size() < n; q.next())
        nomes << q.fieldByName(u"name"_s);
    return nomes;
}

// The agent and window of both baselines: area 1, micro-area 1, every area, micro-area and card.
void preparaEstado(EstadoExportacao &e)
{
    e.area = u"1"_s;
    e.microArea = u"1"_s;
    // The same two constants that exporta passes, so that the baselines' select of visits covers
    // the same period as the export.
    e.dataInicial = MunicipioSintetico::DataInicial;
    e.dataFinal = MunicipioSintetico::DataFinal;
    e.opcoes.IncluirTodasAreas = e.opcoes.IncluirTodasMicro = e.opcoes.CartaoSusTodos = true;
}

// One host select of the baselines and the mobile tables its rows go to, each with how many of
// its first columns: the export's own selects for people and visits, plain ones for the rest.
struct Copia
{
    // Puts the select's text and parameters into the query without opening it: base then runs it
    // through copia, while bruta takes just the text and values from it.
    std::function<void(HostQuery &, const EstadoExportacao &)> monta;
    QList<QPair<QString, int>> destinos;
};

// The list both baselines walk, in this order, so that they do the same work. A select with
// several destinations is fetched once and inserted several times: 1000 rows from the people
// select become 3000 mobile rows, 1000 in each of three tables. dirige stops the run if the counts
// per table differ from the export's, so a change in the rows the export writes has to be mirrored
// here.
QList<Copia> copias()
{
    const auto texto = [](const QString &sql) {
        // The text is captured by value because the returned function is called after texto has
        // ended, when a reference to its argument would dangle.
        return [sql](HostQuery &q, const EstadoExportacao &) {
            q.close();
            q.clearSql();
            q.sql() << sql;
        };
    };
    return {
        {texto(u"select * from bairros"_s), {{u"bairros"_s, 2}}},
        {texto(u"select * from localidade"_s), {{u"localidade"_s, 5}}},
        {texto(u"select * from cep"_s), {{u"cep"_s, 3}}},
        {[](HostQuery &q, const EstadoExportacao &e) { MontaSelectPessoas(q, e, false); },
         {{u"pessoas"_s, 31}, {u"pessoasSocioDem"_s, 11}, {u"pessoasSitRua"_s, 1}}},
        {texto(u"select * from pessoascondsaude"_s), {{u"pessoasCondSaude"_s, 38}}},
        {texto(u"select f.*, p.area, p.microarea, p.cepresidencia, b.nome as nomebairro, "
               u"p.endereco, p.endnum, p.stSemNumero, p.complementoendereco, p.pontoreferencia "
               u"from familias f left outer join pessoas p on p.codigo = f.codigo "
               u"left outer join bairros b on b.codigo = p.codbairro"_s),
         {{u"domicilios"_s, 32}}},
        {[](HostQuery &q, const EstadoExportacao &e) { MontaSelectVisitas(q, e, true); },
         {{u"faa"_s, 18}}},
        {texto(u"select m.*, f.codpessoa from faamotvisitas m inner join faa f "
               u"on f.numfaa = m.numfaa and f.codunidade = m.codunidade"_s),
         {{u"FaaMotVisitas"_s, 5}}},
    };
}

// --base: the same host rows fetched and as many mobile rows inserted, through the program's
// database layers, nothing else.
int base(const QString &dir)
{
    const QString modelo = copiaModelo(dir, u"base.db"_s);
    configura(dir, modelo);
    TDM dm{Configuracao(dir)};
    // Done before the clock starts, so its cost stays out of the base's time.
    dm.ConfiguraConexoesModelo();
    PainelMudo painel;
    EstadoExportacao e(dm, painel);
    preparaEstado(e);

    MobileConnection &m = dm.FDConnection1;
    HostQuery &q = dm.IBQuery1;

    QElapsedTimer relogio;
    relogio.start();
    dm.FDTransaction1.startTransaction();
    // Set before the first select is opened and put back after the last one is read, as the same
    // query object serves the whole list.
    q.setUniDirectional(true);
    for (const Copia &c : copias()) {
        c.monta(q, e);
        // This vector owns the inserts and destinos merely points at them. Both last for one
        // select, so the inserts are gone before the commit below.
        std::vector<std::unique_ptr<InsercaoMobile>> insercoes;
        QList<InsercaoMobile *> destinos;
        for (const auto &[tabela, colunas] : c.destinos) {
            insercoes.push_back(
                std::make_unique<InsercaoMobile>(m, tabela, textos(primeiras(tabela, colunas, m))));
            destinos.append(insercoes.back().get());
        }
        copia(q, destinos);
    }
    q.setUniDirectional(false);
    // The commit falls inside the timed span, because SQLite does part of its writing to disk
    // then.
    dm.FDTransaction1.commit();
    const qint64 ms = relogio.elapsed();
    relata(u"base"_s, ms, 0, contaLinhas(m));
    return 0;
}

// The text of a select the export builds, its ":name" markers turned into the server's '?'
// and the values they were given read back in order (a marker without one: null).
QByteArray posicional(const HostQuery &q, QStringList &valores)
{
    QString texto = q.textoSql();
    const QList<OcorrenciaParametro> ocorrencias = localizaParametros(texto);
    // One value is added per occurrence, so a name used twice in the text gives two values,
    // matching its two '?'. The list must arrive empty, since defineParametro's index is taken
    // from it.
    for (const OcorrenciaParametro &o : ocorrencias) {
        const Parametro *p = q.parametro(o.nome);
        valores.append(p && !p->nulo() ? p->valor() : QString());
    }
    // Replacing from the last marker to the first keeps the earlier offsets valid. In "a=:x and
    // b=:yy" the markers start at 2 and 11; replacing the first one first would move the second to
    // 10, where its recorded offset no longer points.
    for (qsizetype i = ocorrencias.size() - 1; i >= 0; --i)
        texto.replace(ocorrencias[i].inicio, ocorrencias[i].tamanho, u'?');
    return texto.toUtf8();
}

// A select's parameter given natively: the export's parameters are texts, dates (day first,
// as the window takes them) and whole numbers.
void defineParametro(Bruto::Comando &c, unsigned i, const QString &valor)
{
    // Tests for null and not for empty: posicional gives a null string for a marker without a
    // value, whereas an empty text goes on to the switch.
    if (valor.isNull())
        return c.nulo(i);
    const QByteArray bytes = valor.toUtf8();
    // The prepared statement's own type for the marker decides, not the look of the text:
    // "01/02/2024" is sent as 1 February 2024 where a date is expected and as plain characters
    // where a text is.
    switch (c.parametros().at(i).tipo) {
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: {
        const QDate d = QDate::fromString(valor, u"dd/MM/yyyy"_s);
        if (!d.isValid())
            throw Erro(u"Data inválida: %1"_s.arg(valor));
        return c.data(i, Bruto::util()->encodeDate(static_cast<unsigned>(d.year()),
                                                   static_cast<unsigned>(d.month()),
                                                   static_cast<unsigned>(d.day())));
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        return c.inteiro(i, valor.toLongLong());
    default:
        return c.texto(i, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
}

// --bruta: the base's selects and inserts straight on the engines' APIs: each host row
// fetched into one message buffer and its first columns bound natively to a SQLite insert
// prepared once per table, nothing of the program in between. What it stores differs from
// the base's texts only in form (numbers as numbers, dates as "yyyy/mm/dd", a null as null
// where the base binds an empty text), never in which rows.
int bruta(const QString &dir)
{
    const QString arquivo = copiaModelo(dir, u"bruta.db"_s);
    configura(dir, arquivo);
    const Configuracao config(dir);
    // Only for the statement texts of the export's builders: it never connects.
    TDM dm{config};
    PainelMudo painel;
    EstadoExportacao e(dm, painel);
    preparaEstado(e);
    // Hides the function textos within this phase. The query is filled by monta and read by
    // posicional, but never opened.
    HostQuery &textos = dm.IBQuery1;

    qint64 ms = 0;
    {
        // The enclosing block ends this object's life before conferencia opens the same file to
        // count the rows.
        Bruto::Sqlite movel(arquivo, SQLITE_OPEN_READWRITE);
        Bruto::executa([&] {
            Bruto::Conexao host(pasta(dir, u"host.fdb"_s), config.usuarioBanco(),
                                config.senhaBanco(), config.charsetBanco());
            // Started once both databases are open, so connecting is not timed, while preparing
            // the statements is.
            QElapsedTimer relogio;
            relogio.start();
            movel.executa("begin");
            Bruto::Dono<Bruto::ITransaction> tra = host.inicia();
            for (const Copia &c : copias()) {
                c.monta(textos, e);
                QStringList valores;
                // posicional fills valores while this constructor's argument is being built, so
                // the loop below must come after it.
                Bruto::Comando select(host, tra.get(), posicional(textos, valores));
                for (unsigned i = 0; i < static_cast<unsigned>(valores.size()); ++i)
                    defineParametro(select, i, valores.at(static_cast<qsizetype>(i)));

                std::vector<std::unique_ptr<Bruto::Preparado>> insercoes;
                std::vector<int> colunas;
                for (const auto &[tabela, n] : c.destinos) {
                    Bruto::Preparado nomes(
                        movel.db,
                        u"select name from pragma_table_info('%1')"_s.arg(tabela).toUtf8());
                    QByteArray lista, marcas;
                    int k = 0;
                    // The limit is tested before the next name is fetched, and k ends as the
                    // number of names really found. For bairros, with a limit of 2, the result has
                    // the form "insert into bairros(c1,c2)values(?,?)". Storing k instead of n
                    // keeps the number of bound values equal to the number of markers.
                    for (; k < n && nomes.linha(); ++k) {
                        lista += (k ? "," : "") + QByteArray(reinterpret_cast<const char *>(
                                                      sqlite3_column_text(nomes.s, 0)));
                        marcas += k ? ",?" : "?";
                    }
                    insercoes.push_back(std::make_unique<Bruto::Preparado>(
                        movel.db, "insert into " + tabela.toUtf8() + '(' + lista + ")values(" +
                                      marcas + ')'));
                    colunas.push_back(k);
                }

                const std::vector<Bruto::Campo> &campos = select.colunas();
                // The binding loop indexes campos without a check, so the widest table is compared
                // here, before a row is read: the people select, going to tables of up to 31, 11
                // and 1 columns, needs at least 31. max_element is dereferenced directly, which
                // requires each Copia to have at least one destination.
                if (campos.size() <
                    static_cast<size_t>(*std::max_element(colunas.begin(), colunas.end())))
                    throw Erro(u"O select tem menos colunas do que as tabelas recebem."_s);
                select.abre();
                while (select.proxima()) {
                    // The row's buffer is reused by the next proxima, so all the tables take their
                    // values from it before the loop goes on.
                    for (size_t d = 0; d < insercoes.size(); ++d) {
                        sqlite3_stmt *s = insercoes[d]->s;
                        // SQLite numbers its parameters from 1 and the select's fields are
                        // numbered from 0, hence i + 1.
                        for (int i = 0; i < colunas[d]; ++i)
                            Bruto::vincula(movel.db, s, i + 1, campos[static_cast<size_t>(i)],
                                           select.linha());
                        insercoes[d]->executa();
                    }
                }
                select.fecha();
            }
            // Both transactions are finished before the clock is read, so the time includes
            // SQLite's commit, as it does in base.
            Bruto::Conexao::confirma(tra, &host.st);
            movel.executa("commit");
            ms = relogio.elapsed();
        });
    }
    // The count goes through the same layer and function as in the other phases, outside the timed
    // span, so the maps can be compared key by key.
    MobileConnection conferencia;
    conferencia.setParam(u"Database"_s, arquivo);
    conferencia.open();
    relata(u"bruta"_s, ms, 0, contaLinhas(conferencia));
    return 0;
}

double real(qint64 v)
{
    return static_cast<double>(v);
}

// The time is raised to at least 1 ms so that a very short phase does not divide by zero, and the
// result is cut to a whole number: 30000 rows in 1200 ms give 25000 per second.
qint64 porSegundo(qint64 linhas, qint64 ms)
{
    return static_cast<qint64>(real(linhas) * 1000.0 / real(qMax<qint64>(1, ms)));
}

struct Medida
{
    // Negative means that no result has been taken yet: fase uses it to notice a missing RESULTADO
    // line and guarda to recognise the first round.
    qint64 ms = -1;
    qint64 envioMs = 0;
    qint64 picoKb = 0;
    QMap<QString, qint64> linhas;
    qint64 total = 0;
};

// Runs this same program with the name turned into its flag, "base" becoming "--base", and waits
// without a time limit. Standard output is captured for parsing, while the error channel goes
// straight through, so a phase's own error message still reaches the terminal.
Medida fase(const QString &nome, const QString &dir)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {u"--"_s + nome, dir});
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Erro(
            u"A fase %1 falhou:\n%2"_s.arg(nome, QString::fromUtf8(p.readAllStandardOutput())));
    Medida m;
    for (const QString &linha : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        if (!linha.startsWith(u"RESULTADO "))
            continue;
        // The first two words, RESULTADO and the phase's name, are dropped; each remaining one is
        // split at its '=', so "cep=10" becomes the key cep with 10.
        for (const QString &par : linha.split(u' ').mid(2)) {
            const QString chave = par.section(u'=', 0, 0);
            const qint64 valor = par.section(u'=', 1).toLongLong();
            if (chave == u"ms")
                m.ms = valor;
            else if (chave == u"envio_ms")
                m.envioMs = valor;
            else if (chave == u"pico_kb")
                m.picoKb = valor;
            else if (chave == u"linhas")
                m.total = valor;
            else
                m.linhas.insert(chave, valor);
        }
    }
    if (m.ms < 0)
        throw Erro(u"A fase %1 não deu resultado."_s.arg(nome));
    return m;
}

int dirige(const QStringList &argumentos)
{
    TamanhoMunicipio t;
    int repeticoes = 2;
    // Reads the arguments in pairs and stops before an option left alone at the end, which the
    // check after the loop reports. Zero is accepted for people, visits, districts and the like,
    // but areas, micro-areas and repetitions are raised to 1.
    for (qsizetype i = 0; i + 1 < argumentos.size(); i += 2) {
        const QString opcao = argumentos.at(i);
        bool ok = false;
        const int valor = argumentos.at(i + 1).toInt(&ok);
        if (!ok || valor < 0)
            throw Erro(u"Valor inválido para %1"_s.arg(opcao));
        if (opcao == u"--pessoas")
            t.pessoas = valor;
        else if (opcao == u"--visitas")
            t.visitas = valor;
        else if (opcao == u"--areas")
            t.areas = qMax(1, valor);
        else if (opcao == u"--micros")
            t.microAreas = qMax(1, valor);
        else if (opcao == u"--bairros")
            t.bairros = valor;
        else if (opcao == u"--localidades")
            t.localidades = valor;
        else if (opcao == u"--ceps")
            t.ceps = valor;
        else if (opcao == u"--repeticoes")
            repeticoes = qMax(1, valor);
        else
            throw Erro(u"Opção desconhecida: %1"_s.arg(opcao));
    }
    if (argumentos.size() % 2)
        throw Erro(u"Opção sem valor: %1"_s.arg(argumentos.last()));

    // Holds the databases and settings of the whole run and is deleted with its contents when
    // dirige ends, by exception too, so it has to outlive each child process.
    QTemporaryDir dir;
    saida() << "Município: " << t.pessoas << " pessoas em " << t.areas << " áreas x "
            << t.microAreas << " microáreas, " << t.visitas << " visitas, " << t.bairros
            << " bairros, " << t.localidades << " localidades, " << t.ceps << " CEPs" << Qt::endl;
    QElapsedTimer relogio;
    relogio.start();
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        // The numbers are passed by position: their order must match the reading in main, which
        // also requires exactly nine arguments.
        p.start(QCoreApplication::applicationFilePath(),
                {u"--gera"_s, dir.path(), QString::number(t.pessoas), QString::number(t.areas),
                 QString::number(t.microAreas), QString::number(t.visitas),
                 QString::number(t.bairros), QString::number(t.localidades),
                 QString::number(t.ceps)});
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            throw Erro(u"A geração do município falhou."_s);
    }
    saida() << "Geração: " << real(relogio.elapsed()) / 1000.0 << " s" << Qt::endl;

    Medida melhorBruta, melhorBase, melhorExp;
    // Keeps the fastest round whole but the highest peak of all rounds. After 1000 ms with 60000
    // KB and then 900 ms with 50000 KB, it holds 900 ms and 60000 KB. The peak is worked out first
    // because the assignment would overwrite it.
    const auto guarda = [](Medida &melhor, const Medida &m) {
        const qint64 pico = qMax(melhor.picoKb, m.picoKb);
        if (melhor.ms < 0 || m.ms < melhor.ms)
            melhor = m;
        melhor.picoKb = pico;
    };
    for (int r = 1; r <= repeticoes; ++r) {
        // The three run one after another and never at once, so they do not compete for the
        // machine, and repeating the trio spreads a slow change in its load over them.
        const Medida br = fase(u"bruta"_s, dir.path());
        const Medida b = fase(u"base"_s, dir.path());
        const Medida x = fase(u"exporta"_s, dir.path());
        saida() << "  rodada " << r << ": base bruta " << br.ms << " ms, base das camadas " << b.ms
                << " ms, exportação " << x.ms << " ms (+ envio " << x.envioMs << " ms)" << Qt::endl;
        // Times are comparable just when the same number of rows went into each table, so a
        // difference ends the run before this round is kept.
        if (b.linhas != x.linhas)
            throw Erro(u"A base das camadas e a exportação não gravaram as mesmas linhas."_s);
        if (br.linhas != x.linhas)
            throw Erro(u"A base bruta e a exportação não gravaram as mesmas linhas."_s);
        guarda(melhorBruta, br);
        guarda(melhorBase, b);
        guarda(melhorExp, x);
    }

    saida() << "Linhas gravadas no modelo:";
    for (auto it = melhorExp.linhas.begin(); it != melhorExp.linhas.end(); ++it)
        saida() << ' ' << it.key() << '=' << it.value();
    saida() << Qt::endl;
    const auto linha = [](const Medida &m) {
        saida() << m.ms << " ms, " << porSegundo(m.total, m.ms) << " linhas/s, pico "
                << m.picoKb / 1024 << " MB" << Qt::endl;
    };
    // Divides by the baseline's best time, taken as at least 1 ms: 1300 ms against 1000 ms gives
    // "1.30".
    const auto razao = [](qint64 ms, const Medida &base) {
        return QString::number(real(ms) / real(qMax<qint64>(1, base.ms)), 'f', 2);
    };
    saida() << "Base bruta:       ";
    linha(melhorBruta);
    saida() << "Base das camadas: ";
    linha(melhorBase);
    saida() << "Exportação:       " << melhorExp.ms << " ms sem o envio ("
            << porSegundo(melhorExp.total, melhorExp.ms) << " linhas/s), envio "
            << melhorExp.envioMs << " ms, pico " << melhorExp.picoKb / 1024 << " MB" << Qt::endl;
    // The target is printed for the reader and not enforced: a higher ratio, or a peak above the
    // limit below, still ends with exit code 0.
    saida() << "Razão exportação/base bruta: " << razao(melhorExp.ms, melhorBruta)
            << " (meta <= 1,30); com o envio: "
            << razao(melhorExp.ms + melhorExp.envioMs, melhorBruta) << Qt::endl;
    saida() << "Razão exportação/base das camadas: " << razao(melhorExp.ms, melhorBase) << Qt::endl;
    saida() << "Pico de memória da exportação "
            << (melhorExp.picoKb < 128 * 1024 ? "abaixo" : "ACIMA") << " de 128 MB" << Qt::endl;
    return 0;
}

} // namespace

// The flags for a single phase are recognised only with their exact number of arguments; anything
// else goes to dirige as ordinary options, which rejects those names. An exception from a phase
// ends its process with code 2, which the parent takes as a failed phase.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == u"--gera" && args.size() == 9) {
            // The conversions are not checked here, as dirige has already validated the numbers it
            // passes on.
            TamanhoMunicipio t;
            t.pessoas = args.at(2).toInt();
            t.areas = args.at(3).toInt();
            t.microAreas = args.at(4).toInt();
            t.visitas = args.at(5).toInt();
            t.bairros = args.at(6).toInt();
            t.localidades = args.at(7).toInt();
            t.ceps = args.at(8).toInt();
            return gera(args.at(1), t);
        }
        if (args.value(0) == u"--exporta" && args.size() == 2)
            return exporta(args.at(1));
        if (args.value(0) == u"--base" && args.size() == 2)
            return base(args.at(1));
        if (args.value(0) == u"--bruta" && args.size() == 2)
            return bruta(args.at(1));
        return dirige(args);
    } catch (const std::exception &e) {
        QTextStream(stderr) << QString::fromUtf8(e.what()) << Qt::endl;
        return 2;
    }
}
