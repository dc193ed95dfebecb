/*
 * Runs batches, single-file imports and direct history writes, then checks the rows left in the
 * history's SQLite file and what the status command reports from them. The scenario supplies
 * agents, host database and tablet files; small helpers flatten the history rows to text and index
 * the command's JSON by card number. Within a test the stages build on one another: later checks
 * count on the rows, ids and kept copies of earlier runs, so their order matters.
 */
#include "app/ComandoSituacao.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "fixtures/CenarioLote.h"
#include "historico/Historico.h"
#include "historico/RegistroExecucao.h"
#include "historico/ResumoExecucao.h"
#include "import/ArquivoRecebido.h"
#include "import/ImportaDoMobile.h"
#include "sync/SincronizacaoLote.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

const QString CnsAna = u"700000000000011"_s;
const QString CnsBia = u"700000000000022"_s;
const QString CnsCarla = u"700000000000033"_s;

// What one call of the command gave back. The status starts at -1, which no check here expects.
struct Saida
{
    int status = -1;
    QString texto;
    QString erros;
};

// Runs the command inside the test process, with both output streams caught in strings. The clock
// is a parameter so that a test can ask for the report of a later day without waiting or changing
// the history.
Saida situacao(const Configuracao &configuracao, const QStringList &argumentos,
               const QDateTime &agora = QDateTime::currentDateTime())
{
    Saida s;
    QTextStream saida(&s.texto);
    QTextStream erros(&s.erros);
    s.status = ComandoSituacao(configuracao, argumentos, saida, erros, agora);
    return s;
}

// The JSON array, by card number.
QHash<QString, QJsonObject> porCartao(const Saida &s)
{
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(s.texto.toUtf8(), &erro);
    // QVERIFY cannot be used here, since it returns without a value on failure; qFatal ends the
    // whole test program instead.
    if (erro.error != QJsonParseError::NoError || !doc.isArray())
        qFatal("situacao --json printed no JSON array: %s", qPrintable(s.texto));
    QHash<QString, QJsonObject> agentes;
    // One object is kept per card, the last one, so a size of 3 also means three different cards.
    for (const QJsonValue &v : doc.array())
        agentes.insert(v[u"cartao"_s].toString(), v.toObject());
    return agentes;
}

// Each run of the history as "card|kind|how it ended|people inserted|visits inserted|set aside|
// copy kept|new work", oldest first.
QStringList execucoes(const Configuracao &configuracao)
{
    ArquivoSqlite h(Historico::caminho(configuracao));
    // A NULL in one column would make the whole joined text NULL, so each column listed must hold
    // a value. The comparison on copia yields 1 or 0, which keeps the copy's file name out of the
    // expected texts.
    return h.valores(u"select cartao || '|' || tipo || '|' || situacao || '|' || "
                     u"pessoas_inseridas || '|' || visitas_inseridas || '|' || separados || '|' "
                     u"|| (copia <> '') || '|' || trabalho_novo from execucoes order by id"_s);
}

// A batch deployment of three agents: Ana's tablet sends clean work, Bia's a person the host
// cannot take, Carla's nothing at all (her download fails).
void tresAgentes(CenarioLote &c)
{
    c.agente(1, u"Ana"_s, CnsAna);
    c.agente(2, u"Bia"_s, CnsBia);
    c.agente(3, u"Carla"_s, CnsCarla);
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
    // The fourth argument adds a second person whose MicroArea is "3A", not a number. That record
    // is set aside while the first person still goes in.
    c.arquivoTablet(2, CnsBia, u"NOVA DA BIA"_s, u"RUIM DA BIA"_s);
}

} // namespace

// The run history on real batch runs against a real host database, real SQLite files and a
// real FTP server, and what `situacao` makes of it.
class TstHistorico : public QObject
{
    Q_OBJECT

private slots:
    // The check is made without an object, on state shared by the whole process. An operation left
    // active by one test or data row is reported there and not in the next one.
    void cleanup() { QVERIFY(!OperacaoEmAndamento::ativa()); }

    void loteComTresAgentes();
    void reimportarAcertaOsSeparados();
    void historicoQueNaoAbreNaoParaOsRuns_data();
    void historicoQueNaoAbreNaoParaOsRuns();
    void semAcessoAoHost();
    void podaEVersao();
    void historicoDaVersaoAnterior();
};

// Three stages on one scenario: a batch in which Carla fails, a second one in which she succeeds,
// and the report as of eight days later. The first batch leaves five runs, three received and two
// sent, so the second starts at id 6.
void TstHistorico::loteComTresAgentes()
{
    CenarioLote c;
    tresAgentes(c);
    const Configuracao cfg = c.ambiente().configuracao();
    QVERIFY(!QFile::exists(Historico::caminho(cfg)));

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    // The mask covers the rights of the group (0x0070) and of others (0x0007). The file holds card
    // numbers and people's names, so neither may have any.
    QCOMPARE(QFile::permissions(Historico::caminho(cfg)) & 0x0077, QFileDevice::Permissions());
    // The receivings of all agents come before the first sending. Carla has no sending row because
    // her receiving failed, while Bia is sent to although a record of hers was set aside.
    QCOMPARE(execucoes(cfg), (QStringList{
                                 CnsAna + u"|recebimento|ok|1|0|0|1|1"_s,
                                 CnsBia + u"|recebimento|separados|1|0|1|1|1"_s,
                                 CnsCarla + u"|recebimento|falha|0|0|0|0|0"_s,
                                 CnsAna + u"|envio|ok|0|0|0|0|0"_s,
                                 CnsBia + u"|envio|ok|0|0|0|0|0"_s,
                             }));
    {
        ArquivoSqlite h(Historico::caminho(cfg));
        // What each file sent held: people, households, visits.
        QCOMPARE(h.valores(u"select pessoas_enviadas || '|' || domicilios_enviados || '|' || "
                           u"visitas_enviadas from execucoes where tipo = 'envio' order by id"_s),
                 (QStringList{u"1|0|0"_s, u"1|0|0"_s}));
        // Carla has a single run, so her card alone picks it; Ana and Bia have two each and need
        // the kind as well.
        QCOMPARE(h.valor(u"select texto from execucoes where cartao = '%1'"_s.arg(CnsCarla)),
                 u"Problemas ao baixar Base de Dados! 12345678_"_s + CnsCarla + u".db"_s);
        const QString copia = h.valor(
            u"select copia from execucoes where cartao = '%1' and tipo = 'recebimento'"_s.arg(
                CnsBia));
        // The history keeps only the copy's file name, which has to be joined to the folder of
        // received files.
        QVERIFY(QFile::exists(QDir(PastaRecebidos(cfg)).filePath(copia)));
        // The record set aside names the same copy as its run, which is what lets a later import
        // of that copy find and settle it.
        QCOMPARE(h.valores(u"select tabela || '|' || chave || '|' || nome || '|' || motivo || "
                           u"'|' || (copia = '%1') from separados"_s.arg(copia)),
                 QStringList{u"pessoa|2|RUIM DA BIA|Número inválido na coluna MicroArea do "
                             u"tablet: \"3A\".|1"_s});
        QCOMPARE(h.valor(u"select tamanho_arquivo > 0 and arquivo_modificado is not null from "
                         u"execucoes where cartao = '%1' and tipo = 'recebimento'"_s.arg(CnsAna)),
                 u"1"_s);
    }

    // The operation's summary, as read back from the history.
    {
        Historico h(cfg);
        h.abre(Historico::Modo::Leitura);
        // Only Ana is in the name map, so the other two lines show the bare card number. The total
        // adds up the agents: one person inserted for Ana and one for Bia give 2.
        QCOMPARE(
            ResumoExecucao(h.ultimoProcessamento(), {{CnsAna, u"Ana"_s}}),
            (QStringList{
                u"Resumo: 3 ACS, 2 recebidos, 2 enviados, 1 com falha"_s,
                u"  Ana (%1): recebido: sim, 1 pessoa inserida; enviado: sim, 1 pessoa enviada"_s
                    .arg(CnsAna),
                u"  %1: recebido: sim, 1 pessoa inserida, 1 registro separado; enviado: sim, "
                u"1 pessoa enviada"_s.arg(CnsBia),
                u"  %1: recebido: não: Problemas ao baixar Base de Dados! 12345678_%1.db"_s.arg(
                    CnsCarla),
                u"  Total: 2 pessoas inseridas, 1 registro separado, 2 pessoas enviadas"_s,
            }));
    }

    // Carla's receiving failed: she needs attention, and the exit status says so.
    const Saida json = situacao(cfg, {u"--json"_s});
    QCOMPARE(json.status, 1);
    QVERIFY2(json.erros.isEmpty(), qPrintable(json.erros));
    const QHash<QString, QJsonObject> agentes = porCartao(json);
    QCOMPARE(agentes.size(), 3);
    const QJsonObject ana = agentes.value(CnsAna);
    QCOMPARE(ana[u"codigo"_s].toString(), u"1"_s);
    QCOMPARE(ana[u"nome"_s].toString(), u"Ana"_s);
    QCOMPARE(ana[u"atencao"_s].toBool(), false);
    QCOMPARE(ana[u"ultimo_recebimento"_s][u"resultado"_s].toString(), u"ok"_s);
    QCOMPARE(ana[u"ultimo_recebimento"_s][u"pessoas_inseridas"_s].toInt(), 1);
    QCOMPARE(ana[u"ultimo_envio"_s][u"resultado"_s].toString(), u"ok"_s);
    QVERIFY(
        QDateTime::fromString(ana[u"ultimo_envio"_s][u"fim"_s].toString(), Qt::ISODate).isValid());
    QVERIFY(
        QDateTime::fromString(ana[u"ultimo_trabalho_tablet"_s].toString(), Qt::ISODate).isValid());
    // The default of -1 makes a missing or null value fail; a plain toInt() would turn it into the
    // expected 0.
    QCOMPARE(ana[u"dias_sem_trabalho"_s].toInt(-1), 0);
    const QJsonObject bia = agentes.value(CnsBia);
    QCOMPARE(bia[u"separados_pendentes"_s].toInt(), 1);
    // A record waiting does not by itself call for attention; a failed last receiving does, as
    // Carla shows below.
    QCOMPARE(bia[u"atencao"_s].toBool(), false);
    QCOMPARE(bia[u"ultimo_recebimento"_s][u"resultado"_s].toString(),
             u"ok, 1 registro separado (veja a lista de problemas)"_s);
    const QJsonObject carla = agentes.value(CnsCarla);
    QCOMPARE(carla[u"atencao"_s].toBool(), true);
    // isNull() is false for a key that is absent, so these checks also require the keys to be
    // there, with an explicit null.
    QVERIFY(carla[u"ultimo_envio"_s].isNull());
    QVERIFY(carla[u"ultimo_trabalho_tablet"_s].isNull());
    QVERIFY(carla[u"dias_sem_trabalho"_s].isNull());
    QVERIFY(carla[u"ultimo_recebimento"_s][u"resultado"_s].toString().startsWith(
        u"Problemas ao baixar Base de Dados!"_s));

    const Saida texto = situacao(cfg, {});
    QCOMPARE(texto.status, 1);
    const QStringList linhas = texto.texto.split(u'\n');
    QVERIFY(linhas.first().startsWith(u"ACS"_s));
    // The column position is taken from the heading, so the check holds whatever the width of the
    // names. Carla's line must show today's date too: a failed receiving still counts as the last
    // one.
    const qsizetype coluna = linhas.first().indexOf(u"Último recebimento"_s);
    for (int i = 1; i <= 3; ++i)
        QVERIFY2(QStringView(linhas.at(i))
                     .mid(coluna)
                     .startsWith(QDate::currentDate().toString(u"dd/MM/yyyy"_s)),
                 qPrintable(linhas.at(i)));
    QVERIFY(texto.texto.contains(u"Precisam de atenção:\n  Carla (código 3): o último "
                                 u"recebimento falhou: Problemas ao baixar Base de Dados!"_s));

    // Carla's tablet sends its work; Ana's and Bia's send nothing new: the server holds the
    // files this program sent them, which are no new work of theirs.
    c.arquivoTablet(3, CnsCarla, u"NOVA DA CARLA"_s);
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    // Skips the five runs of the first batch. The copies are kept (1) but the work is not new (0)
    // for Ana and Bia. Bia's run is a plain ok this time, as the file sent to her does not hold
    // the bad record.
    QCOMPARE(execucoes(cfg).mid(5, 3), (QStringList{
                                           CnsAna + u"|recebimento|ok|0|0|0|1|0"_s,
                                           CnsBia + u"|recebimento|ok|0|0|0|1|0"_s,
                                           CnsCarla + u"|recebimento|ok|1|0|0|1|1"_s,
                                       }));
    {
        // The last operation alone: the second batch run's six runs.
        Historico h(cfg);
        h.abre(Historico::Modo::Leitura);
        const QList<Execucao> ultimo = h.ultimoProcessamento();
        // Three receivings and three sendings, oldest first, so the ids run from 6 to 11.
        QCOMPARE(ultimo.size(), 6);
        QCOMPARE(ultimo.first().id, 6);
        QCOMPARE(ResumoExecucao(ultimo).first(), u"Resumo: 3 ACS, 3 recebidos, 3 enviados"_s);
    }
    // Carla's success clears the only reason for status 1, even with Bia's record still waiting.
    QCOMPARE(situacao(cfg, {}).status, 0);
    // Bia's record is still waiting: the new copy does not hold it.
    QCOMPARE(
        porCartao(situacao(cfg, {u"--json"_s})).value(CnsBia)[u"separados_pendentes"_s].toInt(), 1);

    // Eight days on, no tablet has sent anything since: all three need attention.
    const QHash<QString, QJsonObject> depois =
        porCartao(situacao(cfg, {u"--json"_s}, QDateTime::currentDateTime().addDays(8)));
    for (const QString &cns : {CnsAna, CnsBia, CnsCarla}) {
        QCOMPARE(depois.value(cns)[u"dias_sem_trabalho"_s].toInt(), 8);
        QCOMPARE(depois.value(cns)[u"atencao"_s].toBool(), true);
    }
    // With a limit of 10 days the same eight days are no longer too long. The configuration object
    // was made before this write, so the check relies on the setting being read when it is needed.
    c.ambiente().gravaImplantacao(u"Situacao"_s, u"DiasSemTrabalho"_s, u"10"_s);
    QCOMPARE(situacao(cfg, {}, QDateTime::currentDateTime().addDays(8)).status, 0);
}

// Takes one record set aside through three imports of the same copy: the batch, a repeat that
// fails again, and a repeat after the data is corrected. The number waiting goes 1, 1, 0.
void TstHistorico::reimportarAcertaOsSeparados()
{
    CenarioLote c;
    c.agente(2, u"Bia"_s, CnsBia);
    c.arquivoTablet(2, CnsBia, u"NOVA DA BIA"_s, u"RUIM DA BIA"_s);
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    const Configuracao cfg = c.ambiente().configuracao();

    // Stays open for reading while the imports below write to the same history on their own, so
    // each later query must see what was stored since.
    Historico historico(cfg);
    historico.abre(Historico::Modo::Leitura);
    const QList<RegistroSeparado> separados = historico.separados(CnsBia, true);
    QCOMPARE(separados.size(), 1);
    const QString copia = QDir(PastaRecebidos(cfg)).filePath(separados.first().copia);

    // Set aside again: still one waiting, the new one.
    QCOMPARE(ImportaArquivo(c.dm(), c.painel, CnsBia, copia).tipo(),
             Resultado::Tipo::OkComSeparados);
    QCOMPARE(historico.separadosPendentes(CnsBia), 1);
    // The older record is settled, not deleted: two are listed, one is waiting.
    QCOMPARE(historico.separados(CnsBia).size(), 2);

    // What the host needed is there now (here: the copy holds an area the host takes).
    ArquivoSqlite(copia).executa(
        u"update pessoas set MicroArea = '3' where nome = 'RUIM DA BIA'"_s);
    // The temporary connection above closed at the end of its statement, so the import finds the
    // corrected copy complete and unlocked.
    QVERIFY(ImportaArquivo(c.dm(), c.painel, CnsBia, copia).ok());
    QCOMPARE(c.linhasHost(u"select nome from pessoas where nome = 'RUIM DA BIA'"_s),
             QStringList{u"RUIM DA BIA"_s});
    QCOMPARE(historico.separadosPendentes(CnsBia), 0);
    const std::optional<Execucao> ultima = historico.ultima(CnsBia, TipoExecucao::Recebimento);
    QVERIFY(ultima);
    // Importing a kept copy makes no second copy; the run names the one it read.
    QCOMPARE(ultima->copia, separados.first().copia);
    // Only the corrected person counts, since the other one went in with the batch.
    QCOMPARE(ultima->contagens.pessoasInseridas, 1);
    // A person was inserted, yet the tablet sent nothing new: the file had been received before.
    QVERIFY(!ultima->trabalhoNovo);
}

void TstHistorico::historicoQueNaoAbreNaoParaOsRuns_data()
{
    QTest::addColumn<QString>("caso");
    // The line each run (the receiving, the sending) leaves in the log.
    QTest::addColumn<QString>("linhaNoLog");
    QTest::addColumn<int>("linhas");
    QTest::newRow("uma pasta no lugar") << u"pasta"_s << u"O histórico não foi gravado: "_s << 2;
    QTest::newRow("travado por outro programa")
        << u"travado"_s << u"O histórico não foi gravado: "_s << 2;
    // Only the first run finds it damaged.
    QTest::newRow("danificado") << u"danificado"_s << u"O histórico estava danificado"_s << 1;
    // The longer prefix tells this refusal from the general failure to write expected in the first
    // two rows.
    QTest::newRow("de outro programa")
        << u"outro"_s << u"O histórico não foi gravado: O arquivo"_s << 2;
}

// Puts something unusable where the history belongs, then runs a normal batch. In each case the
// agent must be received and sent all the same, with the trouble showing only in the log.
void TstHistorico::historicoQueNaoAbreNaoParaOsRuns()
{
    QFETCH(QString, caso);
    QFETCH(QString, linhaNoLog);
    QFETCH(int, linhas);
    CenarioLote c;
    c.agente(1, u"Ana"_s, CnsAna);
    c.arquivoTablet(1, CnsAna, u"NOVA DA ANA"_s);
    const Configuracao cfg = c.ambiente().configuracao();
    const QString arquivo = Historico::caminho(cfg);

    // Declared out here so that the connection, and with it the exclusive lock, lasts through the
    // batch below.
    std::unique_ptr<ArquivoSqlite> outro;
    if (caso == u"pasta") {
        QVERIFY(QDir().mkdir(arquivo));
    } else if (caso == u"danificado") {
        // The file is closed at the end of this branch, so the batch finds all 8192 bytes on disk;
        // they lack the header an SQLite file starts with.
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    } else {
        // SQLite takes an empty file for an empty database, so it can then be locked or given a
        // table that is not the history's.
        QFile vazio(arquivo);
        QVERIFY(vazio.open(QIODevice::WriteOnly));
        vazio.close();
        outro = std::make_unique<ArquivoSqlite>(arquivo);
        if (caso == u"travado")
            outro->executa(u"begin exclusive"_s);
        else
            outro->executa(u"create table t (x)"_s);
    }
    QList<QString> log;
    // Keeps only the lines about the history; the batch may log others.
    c.painel.aoRegistrar = [&](const QString &linha) {
        if (linha.startsWith(u"O histórico"_s))
            log << linha;
    };

    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);

    // The agent was received and sent as without a history.
    QCOMPARE(c.linhasHost(u"select nome from pessoas where nome = 'NOVA DA ANA'"_s),
             QStringList{u"NOVA DA ANA"_s});
    QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    QCOMPARE(log.size(), linhas);
    for (const QString &linha : std::as_const(log))
        QVERIFY2(linha.startsWith(linhaNoLog), qPrintable(linha));
    if (caso == u"danificado") {
        // Kept aside, and a new history holds both runs.
        QCOMPARE(QDir(cfg.pasta()).entryList({u"Historico.db.ilegivel-*"_s}).size(), 1);
        QCOMPARE(execucoes(cfg).size(), 2);
    }
}

// Points the configuration at a missing host database after a good batch. The command then returns
// 2 and explains itself on the error stream, but still prints the three agents from the history.
void TstHistorico::semAcessoAoHost()
{
    CenarioLote c;
    tresAgentes(c);
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    c.ambiente().gravaConfig(u"GERAL"_s, u"Database"_s, c.ambiente().arquivo(u"sumiu.fdb"_s));

    const Saida s = situacao(c.ambiente().configuracao(), {u"--json"_s});
    QCOMPARE(s.status, 2);
    QVERIFY2(s.erros.startsWith(u"Sem acesso ao banco de dados do Quelo"_s), qPrintable(s.erros));
    const QHash<QString, QJsonObject> agentes = porCartao(s);
    QCOMPARE(agentes.keys().size(), 3);
    // The code comes from the host and is null without it; the waiting records and the need for
    // attention come from the history.
    QVERIFY(agentes.value(CnsAna)[u"codigo"_s].isNull());
    QCOMPARE(agentes.value(CnsBia)[u"separados_pendentes"_s].toInt(), 1);
    QCOMPARE(agentes.value(CnsCarla)[u"atencao"_s].toBool(), true);
}

// GravaNoHistorico() gives back an empty text on success and the reason otherwise. Each write also
// removes runs too old by the time passed to it, so the steps below play through 400 days.
void TstHistorico::podaEVersao()
{
    AmbienteTeste ambiente;
    const Configuracao cfg = ambiente.configuracao();
    const QDateTime agora = QDateTime::currentDateTime();
    Execucao antiga;
    antiga.cartao = CnsAna;
    antiga.inicio = antiga.fim = agora.addDays(-400);
    antiga.situacao = SituacaoExecucao::ComSeparados;
    antiga.copia = u"c.db"_s;
    antiga.separados = {{u"pessoa"_s, u"2"_s, u"X"_s, u"motivo"_s, {}, 0, {}, true}};
    // Passes its own day as the present; with today's date the run would already be past the
    // limit.
    QVERIFY(GravaNoHistorico(cfg, antiga, agora.addDays(-400)).isEmpty());
    Execucao recente = antiga;
    recente.inicio = recente.fim = agora.addDays(-300);
    recente.copia = u"d.db"_s;
    // On that day the first run is 100 days old, so both stay.
    QVERIFY(GravaNoHistorico(cfg, recente, agora.addDays(-300)).isEmpty());
    {
        Historico h(cfg);
        h.abre(Historico::Modo::Leitura);
        QCOMPARE(h.execucoes(CnsAna).size(), 2);
        QCOMPARE(h.separadosPendentes(CnsAna), 2);
    }

    // The default year: the run of 400 days ago goes, with its record; the other stays.
    Execucao hoje = recente;
    hoje.inicio = hoje.fim = agora;
    hoje.copia = u"e.db"_s;
    hoje.separados.clear();
    QVERIFY(GravaNoHistorico(cfg, hoje, agora).isEmpty());
    {
        Historico h(cfg);
        h.abre(Historico::Modo::Leitura);
        // Still two, but the 300-day and today's run.
        QCOMPARE(h.execucoes(CnsAna).size(), 2);
        QCOMPARE(h.separadosPendentes(CnsAna), 1);
    }
    ambiente.gravaImplantacao(u"Historico"_s, u"Dias"_s, u"30"_s);
    QVERIFY(GravaNoHistorico(cfg, hoje, agora).isEmpty());
    {
        Historico h(cfg);
        h.abre(Historico::Modo::Leitura);
        // Two again, now both of today: at a limit of 30 days the 300-day run went, and the last
        // waiting record with it.
        QCOMPARE(h.execucoes(CnsAna).size(), 2);
        QCOMPARE(h.separadosPendentes(CnsAna), 0);
    }

    // A history of a newer program is left alone, not misread.
    ArquivoSqlite(Historico::caminho(cfg))
        .executa(u"pragma user_version = %1"_s.arg(Historico::Versao + 1));
    const QString falha = GravaNoHistorico(cfg, hoje, agora);
    QVERIFY2(falha.contains(u"versão mais nova"_s), qPrintable(falha));
    // Read directly, past the version check. The count is unchanged, so the refused write neither
    // added nor removed a run.
    QCOMPARE(ArquivoSqlite(Historico::caminho(cfg)).valor(u"select count(*) from execucoes"_s),
             u"2"_s);
}

// A history written by an earlier version (without the origin of each received file nor what a
// sending run sent) is taken up as it is: its runs stay, and new runs keep both.
void TstHistorico::historicoDaVersaoAnterior()
{
    AmbienteTeste ambiente;
    const Configuracao cfg = ambiente.configuracao();
    const QDateTime agora = QDateTime::currentDateTime();
    Execucao antiga;
    antiga.cartao = CnsAna;
    // One day back puts it after the new run in the newest-first list, and well inside the time
    // runs are kept.
    antiga.inicio = antiga.fim = agora.addDays(-1);
    antiga.situacao = SituacaoExecucao::Ok;
    QVERIFY(GravaNoHistorico(cfg, antiga, agora).isEmpty());
    // Turns a file of the present layout into the earlier one. The index has to go first, because
    // SQLite refuses to drop a column that an index uses.
    ArquivoSqlite(Historico::caminho(cfg))
        .executa(u"drop index execucoes_processamento; alter table execucoes drop column "
                 u"processamento; alter table execucoes drop column origem; alter table execucoes "
                 u"drop column pessoas_enviadas; alter table execucoes drop column "
                 u"domicilios_enviados; alter table execucoes drop column visitas_enviadas; "
                 u"pragma user_version = 1"_s);

    Execucao nova = antiga;
    nova.inicio = nova.fim = agora;
    nova.origem = u"O tablet partiu do arquivo enviado em 02/01/2027 07:30:00."_s;
    nova.contagens.pessoasEnviadas = 7;
    nova.contagens.domiciliosEnviados = 3;
    nova.contagens.visitasEnviadas = 12;
    QVERIFY(GravaNoHistorico(cfg, nova, agora).isEmpty());
    Historico h(cfg);
    h.abre(Historico::Modo::Leitura);
    // Newest first, unlike the helper of the same name above, which this variable hides.
    const QList<Execucao> execucoes = h.execucoes(CnsAna);
    QCOMPARE(execucoes.size(), 2);
    QCOMPARE(execucoes.first().origem, nova.origem);
    // The columns added to the old run read as an empty text and zero counts.
    QCOMPARE(execucoes.last().origem, QString());
    QCOMPARE(execucoes.first().contagens, nova.contagens);
    QCOMPARE(execucoes.last().contagens, Contagens());
    // Runs outside an operation, or kept by that version, stand alone.
    const QList<Execucao> ultimo = h.ultimoProcessamento();
    QCOMPARE(ultimo.size(), 1);
    QCOMPARE(ultimo.first().origem, nova.origem);
    // Taking up the old file also raises its version mark, so it is not converted again.
    QCOMPARE(ArquivoSqlite(Historico::caminho(cfg)).valor(u"pragma user_version"_s),
             QString::number(Historico::Versao));
}

QTEST_GUILESS_MAIN(TstHistorico)
#include "tst_historico.moc"
