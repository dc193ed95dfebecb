#include "base/Erro.h"
#include "base/Regional.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "db/HostDatabase.h"
#include "db/HostQuery.h"
#include "db/HostTransaction.h"
#include "export/ExportaParaMobile.h"
#include "fixtures/Arquivos.h"
#include "fixtures/BancoHostTeste.h"
#include "fixtures/CenarioExportacao.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ProxyTcp.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/FtpClient.h"

#include <functional>
#include <memory>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// What the operator reads first when the host server went away, and when another user holds
// the rows a run must change.
const QString SemServidor = u"Sem comunicação com o servidor do banco de dados do Quelo"_s;
const QString EmUso = u"Os registros estão em uso"_s;

// No fault may leave a run waiting on the host longer than this.
constexpr qint64 PrazoMaximo = 30000;

// The first digits of the visit numbers given this month.
QString mesAtual()
{
    return QDate::currentDate().toString(u"yyyyMM"_s);
}

// What a run that should succeed gave, an error it raised included, so that a failure says why.
QString semErro(const std::function<QString()> &execucao)
{
    try {
        return execucao();
    } catch (const Erro &e) {
        return u"(erro) "_s + e.mensagem();
    }
}

} // namespace

// The host server going away in the middle of a run, as the program sees it: a relay between
// the program and the Firebird server on 127.0.0.1 resets every connection and refuses new ones
// (the server itself, shared with other tests, keeps running). Each run ends with a clear error
// in bounded time, the host keeps whole records only, as the import's transaction rules allow,
// the files on the FTP server are untouched, and the next run succeeds once the relay lets
// connections through again. And a row held by another connection ends the import with a clear
// error after the lock wait of the deployment, not never.
class TstFalhasBanco : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void importacaoInterrompida_data();
    void importacaoInterrompida();
    void exportacaoInterrompida();
    void loteInterrompido();
    void registroBloqueadoPorOutraConexao();

private:
    // The program's host database reached through the relay, with a short lock wait. To be
    // called before the scenario's data module is first used.
    void pelaProxy(AmbienteTeste &ambiente, int esperaBloqueio = 5);

    ServidorFirebird m_servidor;
    std::unique_ptr<ProxyTcp> m_proxy;
    std::unique_ptr<ServidorFtp> m_ftp;
};

void TstFalhasBanco::initTestCase()
{
    m_servidor = ServidorFirebird::doAmbiente();
    if (!m_servidor.disponivel())
        QSKIP("no Firebird server configured (QUELO_FB_SERVIDOR)");
    BancoHostTeste::criaNoServidor(m_servidor);
    m_proxy = std::make_unique<ProxyTcp>(m_servidor.endereco);
    m_ftp = std::make_unique<ServidorFtp>();
}

void TstFalhasBanco::cleanupTestCase()
{
    m_ftp.reset();
    m_proxy.reset();
}

void TstFalhasBanco::cleanup()
{
    if (m_proxy)
        m_proxy->restabelece();
    QVERIFY(!FtpClient::emAndamento());
    QVERIFY(!OperacaoEmAndamento::ativa());
}

void TstFalhasBanco::pelaProxy(AmbienteTeste &ambiente, int esperaBloqueio)
{
    ambiente.gravaConfig(u"GERAL"_s, u"Database"_s,
                         m_proxy->banco(ambiente.host().arquivoNoServidor()));
    ambiente.gravaImplantacao(u"Banco"_s, u"EsperaBloqueio"_s, QString::number(esperaBloqueio));
}

void TstFalhasBanco::importacaoInterrompida_data()
{
    QTest::addColumn<QString>("linha");
    QTest::addColumn<int>("pessoas");
    QTest::addColumn<int>("domicilios");
    QTest::addColumn<int>("visitas");
    // Cut: the connection reset, as a stopped server or a restarted router does. Silent: the
    // server gone with no reset ever coming (powered off, a cable pulled), found by the time
    // limit.
    QTest::addColumn<bool>("calado");
    // Each step is all or nothing: a cut among the visits leaves the host without any of them
    // and the file without their numbers, and the next run imports all of them once.
    QTest::newRow("nas pessoas") << u"insere pessoa BIA"_s << 0 << 0 << 0 << false;
    QTest::newRow("nos domicílios") << u"inserindo domicilios ANA"_s << 3 << 0 << 0 << false;
    QTest::newRow("nas visitas") << u"insere faa "_s + mesAtual() + u"00003"_s << 3 << 1 << 0
                                 << false;
    QTest::newRow("calado nas visitas")
        << u"insere faa "_s + mesAtual() + u"00003"_s << 3 << 1 << 0 << true;
    QTest::newRow("calado antes da conexão") << QString() << 0 << 0 << 0 << true;
}

void TstFalhasBanco::importacaoInterrompida()
{
    QFETCH(QString, linha);
    QFETCH(int, pessoas);
    QFETCH(int, domicilios);
    QFETCH(int, visitas);
    QFETCH(bool, calado);
    ImportacaoTeste t(*m_ftp);
    pelaProxy(t.ambiente());
    t.ambiente().gravaImplantacao(u"Ftp"_s, u"TempoLimite"_s, u"3"_s);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        const int ana =
            tablet.pessoa({{u"nome"_s, u"ANA"_s}, {u"DtNascimentoT"_s, u"1990/01/01"_s}});
        const int bia =
            tablet.pessoa({{u"nome"_s, u"BIA"_s}, {u"DtNascimentoT"_s, u"1990/01/02"_s}});
        const int cau =
            tablet.pessoa({{u"nome"_s, u"CAU"_s}, {u"DtNascimentoT"_s, u"1990/01/03"_s}});
        tablet.domicilio(ana, {});
        tablet.visita(ana, {{u"Data"_s, u"2024/01/10"_s}}, {1});
        tablet.visita(bia, {{u"Data"_s, u"2024/01/11"_s}}, {2});
        tablet.visita(cau, {{u"Data"_s, u"2024/01/12"_s}}, {3});
        tablet.visita(ana, {{u"Data"_s, u"2024/01/13"_s}}, {4});
    }
    const QByteArray doTablet = LeArquivo(t.arquivoTablet());
    PainelGravado painel;
    painel.conta = m_ftp->conta();
    const auto corta = [&] { calado ? m_proxy->cala() : m_proxy->corta(); };
    painel.aoRegistrar = [&](const QString &l) {
        if (l == linha)
            corta();
    };
    if (linha.isEmpty())
        corta();

    QElapsedTimer relogio;
    relogio.start();
    QString resultado;
    try {
        resultado = t.importa(painel);
    } catch (const Erro &e) {
        // The host is reached before the run starts; failing that is an error of the command.
        if (!linha.isEmpty())
            QFAIL(qPrintable(u"a importação deveria dar o erro como resultado: "_s + e.mensagem()));
        resultado = e.mensagem();
    }

    qInfo("%s (%lld ms)", qPrintable(resultado), relogio.elapsed());
    QVERIFY(relogio.elapsed() < PrazoMaximo);
    QVERIFY2(calado || m_proxy->cortado(), "o corte não aconteceu");
    QVERIFY2(resultado.contains(SemServidor), qPrintable(resultado));
    // Whole records only: every visit the host kept has its procedure, measurements, reason and
    // audit line, and is the one numbered in the received file.
    QCOMPARE(t.conta(u"pessoas"_s), pessoas);
    QCOMPARE(t.conta(u"logs where tabela = 'Pessoas'"_s), pessoas);
    QCOMPARE(t.conta(u"familias"_s), domicilios);
    for (const QString &tabela : {u"faa"_s, u"faaproced"_s, u"triagens"_s, u"faamotvisitas"_s,
                                  u"logs where tabela = 'faa'"_s})
        QCOMPARE(t.conta(tabela), visitas);
    ArquivoSqlite recebido(t.arquivoRecebido());
    QCOMPARE(recebido.valores(u"select NumFaa from faa where NumFaa <> '' order by 1"_s),
             t.linhasHost(u"select numfaa from faa order by 1"_s));
    QCOMPARE(m_ftp->le(ServidorFtp::arquivoDoAgente(ImportacaoTeste::Cns())), doTablet);

    m_proxy->restabelece();
    QCOMPARE(semErro([&] { return t.importa(); }), u"ok"_s);
    QCOMPARE(t.conta(u"pessoas"_s), 3);
    QCOMPARE(t.conta(u"familias"_s), 1);
    QCOMPARE(t.linhasHost(u"select data from faa order by data"_s),
             (QStringList{u"10/01/2024"_s, u"11/01/2024"_s, u"12/01/2024"_s, u"13/01/2024"_s}));
    QCOMPARE(t.conta(u"faaproced"_s), 4);
    const QStringList numeros = t.linhasHost(u"select numfaa from faa order by 1"_s);
    QCOMPARE(ArquivoSqlite(t.arquivoRecebido())
                 .valores(u"select NumFaa from faa where NumFaa <> '' order by 1"_s),
             numeros);
    QCOMPARE(numeros.size(), 4);
}

void TstFalhasBanco::exportacaoInterrompida()
{
    CenarioExportacao c;
    pelaProxy(c.ambiente());
    c.municipio();
    for (int i = 1; i <= 4; ++i)
        c.pessoa(i, u"Pessoa %1"_s.arg(i));
    c.usaServidor({});
    const QByteArray antigo = "o arquivo que os tablets têm agora"_ba;
    c.servidor().grava(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns), antigo);
    c.ambiente().guardaEnviado(
        QFileInfo(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)).fileName(), antigo);
    PainelGravado painel;
    painel.conta = c.servidor().conta();
    painel.aoRegistrar = [&](const QString &l) {
        if (l.startsWith(u"insere pessoa 2 "))
            m_proxy->corta();
    };
    const auto exporta = [&] {
        return ExportaParaMobile(c.dm(), painel, u"10"_s, CenarioExportacao::Cns, u"01/01/2024"_s,
                                 u"31/01/2024"_s, CenarioExportacao::todosOsCartoes())
            .texto();
    };

    QElapsedTimer relogio;
    relogio.start();
    QString erro;
    try {
        exporta();
    } catch (const Erro &e) {
        erro = e.mensagem();
    }

    QVERIFY(relogio.elapsed() < PrazoMaximo);
    QVERIFY2(m_proxy->cortado(), "o corte não aconteceu");
    QVERIFY2(erro.contains(SemServidor), qPrintable(erro));
    // Nothing went up: the tablets keep the file they had.
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)), antigo);

    m_proxy->restabelece();
    painel.aoRegistrar = nullptr;
    QCOMPARE(semErro(exporta), u"ok"_s);
    QCOMPARE(c.valoresModelo(u"select codigo from pessoas order by codigo"_s),
             (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)),
             LeArquivo(c.modelo()));
}

void TstFalhasBanco::loteInterrompido()
{
    const QString cnsAna = u"700000000000011"_s;
    const QString cnsBruno = u"700000000000022"_s;
    CenarioLote c;
    pelaProxy(c.ambiente());
    c.agente(1, u"Ana"_s, cnsAna);
    c.agente(2, u"Bruno"_s, cnsBruno);
    const QByteArray daAna = c.arquivoTablet(1, cnsAna, u"NOVA DA ANA"_s);
    const QByteArray doBruno = c.arquivoTablet(2, cnsBruno, u"NOVA DO BRUNO"_s);
    // The window has the host open, through the relay too.
    c.dm().ConfiguraConexoes();
    c.painel.aoRegistrar = [&](const QString &l) {
        if (l == u"insere pessoa NOVA DA ANA")
            m_proxy->corta();
    };
    const QString inicio =
        u"INÍCIO DO PROCESSAMENTO EM "_s + dataParaTexto(QDate::currentDate()) + u" às 08:00:05"_s;

    QElapsedTimer relogio;
    relogio.start();
    const FimSincronizacao fim = c.sincroniza();

    QVERIFY(relogio.elapsed() < PrazoMaximo);
    QVERIFY2(m_proxy->cortado(), "o corte não aconteceu");
    // Ana's import gives the reason as its result; the run's own next statement ends the run.
    QCOMPARE(fim, FimSincronizacao::Interrompida);
    QCOMPARE(c.painel.problemas.mid(0, 3),
             (QStringList{inicio, u"BAIXANDO ARQUIVOS"_s, cnsAna + u"Ana"_s}));
    QCOMPARE(c.painel.problemas.size(), 4);
    QVERIFY2(c.painel.problemas[3].contains(SemServidor), qPrintable(c.painel.problemas[3]));
    QCOMPARE(c.painel.mensagens.size(), 1);
    QCOMPARE(c.painel.mensagens[0].titulo,
             u"Problema encontrado ao baixar arquivos do ACS\rBruno"_s);
    QVERIFY2(c.painel.mensagens[0].texto.contains(SemServidor),
             qPrintable(c.painel.mensagens[0].texto));
    QCOMPARE(c.controles.botao, (QList<bool>{false, true}));
    // Ana's work was undone and she waits to be received again; nothing was sent.
    QCOMPARE(c.linhasHost(u"select nome from pessoas where nome starting with 'NOVA'"_s),
             QStringList());
    QCOMPARE(c.linhasHost(u"select codigo, PodeEnviarTablet from profissionais order by 1"_s),
             (QStringList{u"1|Não"_s, u"2|Sim"_s}));
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(cnsAna)), daAna);
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(cnsBruno)), doBruno);

    // The program stays open all day: the next run finds the server back by itself.
    m_proxy->restabelece();
    c.painel.aoRegistrar = nullptr;
    c.painel.problemas.clear();
    c.painel.mensagens.clear();
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QVERIFY(c.painel.mensagens.isEmpty());
    QCOMPARE(c.painel.problemas.size(), 4);
    QCOMPARE(c.linhasHost(u"select nome from pessoas where nome starting with 'NOVA' order by 1"_s),
             (QStringList{u"NOVA DA ANA"_s, u"NOVA DO BRUNO"_s}));
    QCOMPARE(c.agenteNoArquivo(cnsAna), u"1"_s);
    QCOMPARE(c.agenteNoArquivo(cnsBruno), u"2"_s);
}

void TstFalhasBanco::registroBloqueadoPorOutraConexao()
{
    constexpr int EsperaBloqueio = 2;
    ImportacaoTeste t(*m_ftp);
    pelaProxy(t.ambiente(), EsperaBloqueio);
    const QString cartao = u"700000000012345"_s;
    t.executa(u"insert into pessoas (codigo, nome, tipocadastro, cartaosus, dtnascimento) values "
              "(50, 'ANA ANTIGA', 'Pessoa', '%1', '1990-01-01')"_s.arg(cartao));
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, u"ANA NOVA"_s},
                       {u"cartaosus"_s, cartao},
                       {u"DtNascimentoT"_s, u"1990/01/01"_s}});
    }
    // Someone else is changing that person in the host and has not finished.
    HostDatabase outra;
    outra.setDatabaseName(t.ambiente().host().caminho());
    outra.setParam(u"user_name"_s, BancoHostTeste::usuario());
    outra.open();
    HostTransaction alteracao(&outra);
    HostQuery q(&outra, &alteracao);
    q.sql() << u"update pessoas set nome = 'ANA NO BALCÃO' where codigo = 50"_s;
    q.execSql();

    QElapsedTimer relogio;
    relogio.start();
    const QString resultado = t.importa();
    const qint64 duracao = relogio.elapsed();

    qInfo("importação recusada após %lld ms: %s", duracao, qPrintable(resultado));
    QVERIFY2(resultado.contains(EmUso), qPrintable(resultado));
    // It did wait (the server counts the wait in whole seconds, on its own clock), then gave up.
    QVERIFY(duracao >= 500);
    QVERIFY(duracao < EsperaBloqueio * 1000 + 8000);
    alteracao.rollback();
    QCOMPARE(t.valorHost(u"select nome from pessoas where codigo = 50"_s), u"ANA ANTIGA"_s);
    QCOMPARE(t.conta(u"logs"_s), 0);

    // Once the other user is done, the same file goes in.
    QCOMPARE(semErro([&] { return t.importa(); }), u"ok"_s);
    QCOMPARE(t.valorHost(u"select nome from pessoas where codigo = 50"_s), u"ANA NOVA"_s);
}

QTEST_GUILESS_MAIN(TstFalhasBanco)
#include "tst_falhasbanco.moc"
