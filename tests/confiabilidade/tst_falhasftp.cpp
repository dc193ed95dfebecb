#include "base/Erro.h"
#include "base/Regional.h"
#include "context/DM.h"
#include "context/OperacaoEmAndamento.h"
#include "export/ExportaParaMobile.h"
#include "fixtures/Arquivos.h"
#include "fixtures/CenarioExportacao.h"
#include "fixtures/CenarioLote.h"
#include "fixtures/ImportacaoTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "import/ImportaDoMobile.h"
#include "sync/SincronizacaoLote.h"
#include "transfer/ArquivoConexao.h"
#include "transfer/FtpClient.h"

#include <functional>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// How a run ends under a fault.
enum class Fim
{
    // As with no fault at all.
    Ok,
    // The result text or message box the routine gives for a failed transfer.
    Falha,
    // The client's error raised out of the routine (no connection, refused login).
    Erro,
};

const QString CnsAna = u"700000000000011"_s;
const QString ConexaoNoServidor = u"downloads/TabletsConexao.txt"_s;
const QString NovaDaAna = u"NOVA DA ANA"_s;

// What a run that should succeed gave, an error it raised included, so that a failure says why.
QString semErro(const std::function<QString()> &execucao)
{
    try {
        return execucao();
    } catch (const Erro &e) {
        return u"(erro) "_s + e.mensagem();
    }
}

// The files of a folder of the server: only the agent's or the connection file, never a
// temporary one left beside it.
QStringList arquivos(const ServidorFtp &servidor, const QString &pasta)
{
    return QDir(servidor.caminho(pasta)).entryList(QDir::Files);
}

// Where a transfer breaks off: in the middle of every file sent or fetched (the connection
// file is some 300 bytes, the mobile databases above 60 KB).
constexpr qint64 MeioDoEnvio = 100;
constexpr qint64 MeioDoDownload = 16384;

QString hoje()
{
    return dataParaTexto(QDate::currentDate());
}

// Remembers when the window was last let answer, while a transfer is under way (from
// "Conectando site FTP" until the status label is cleared), and the longest wait between two
// such moments, through the hooks of the painel.
class Cronometro
{
public:
    explicit Cronometro(PainelGravado &painel)
    {
        painel.aoMostrarTransferencia = [this](const QString &texto) {
            if (texto == u"Conectando site FTP") {
                m_relogio.start();
                m_ultimo = 0;
            } else if (texto.isEmpty() && m_relogio.isValid()) {
                anota();
                m_relogio.invalidate();
            }
        };
        painel.aoProcessarEventos = [this] {
            if (m_relogio.isValid())
                anota();
        };
    }

    qint64 maiorEspera = 0;
    int chamadas = 0;

private:
    void anota()
    {
        const qint64 agora = m_relogio.elapsed();
        maiorEspera = qMax(maiorEspera, agora - m_ultimo);
        m_ultimo = agora;
        ++chamadas;
    }

    QElapsedTimer m_relogio;
    qint64 m_ultimo = 0;
};

} // namespace

Q_DECLARE_METATYPE(Fim)

// Every step of the FTP conversation broken in turn (the network going away, with no answer
// from the server) under the four routines that talk to it: the export's upload, the import's
// download, the connection-file upload and the batch run. Each ends as it should for that
// step, leaves every file on the server whole (the old one or the complete new one, never a
// part, nothing beside it), and the next run succeeds once the server works again. A server
// slowed to a trickle still finishes, and the window keeps being answered meanwhile.
class TstFalhasFtp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_servidor = std::make_unique<ServidorFtp>(); }
    void cleanupTestCase() { m_servidor.reset(); }
    void cleanup()
    {
        m_servidor->defineFalhas({});
        QVERIFY(!FtpClient::emAndamento());
        QVERIFY(!OperacaoEmAndamento::ativa());
    }

    void exportacao_data() { passos(); }
    void exportacao();
    void importacao_data() { passos(); }
    void importacao();
    void arquivoDeConexao_data() { passos(); }
    void arquivoDeConexao();
    void lote_data() { passos(); }
    void lote();

    void servidorLentoNaoTravaAJanela_data();
    void servidorLentoNaoTravaAJanela();

private:
    void passos();

    std::unique_ptr<ServidorFtp> m_servidor;
};

void TstFalhasFtp::passos()
{
    QTest::addColumn<QStringList>("falhas");
    QTest::addColumn<Fim>("exporta");
    QTest::addColumn<Fim>("importa");
    QTest::addColumn<Fim>("publica");

    const auto linha = [](const char *nome, const QString &falha, Fim exporta, Fim importa,
                          Fim publica) {
        QTest::newRow(nome) << QStringList{falha} << exporta << importa << publica;
    };
    linha("conexão recusada (421)", ServidorFtp::recusaConexao(), Fim::Erro, Fim::Erro, Fim::Erro);
    linha("conexão cai ao conectar", ServidorFtp::cortaConexao(), Fim::Erro, Fim::Erro, Fim::Erro);
    linha("login: USER", ServidorFtp::corta(u"USER"_s), Fim::Erro, Fim::Erro, Fim::Erro);
    linha("login: PASS", ServidorFtp::corta(u"PASS"_s), Fim::Erro, Fim::Erro, Fim::Erro);
    // The folders are entered in one command, by their whole path from the login's folder.
    linha("pasta Quelo/AgenteSaude", ServidorFtp::corta(u"CWD"_s, u"/Quelo/AgenteSaude"_s),
          Fim::Falha, Fim::Falha, Fim::Ok);
    linha("pasta downloads", ServidorFtp::corta(u"CWD"_s, u"/downloads"_s), Fim::Ok, Fim::Ok,
          Fim::Falha);
    // The single export asks the size of the server's file before it replaces it.
    linha("SIZE", ServidorFtp::corta(u"SIZE"_s), Fim::Falha, Fim::Falha, Fim::Ok);
    linha("meio do download", ServidorFtp::cortaDownload(MeioDoDownload), Fim::Ok, Fim::Falha,
          Fim::Ok);
    linha("meio do upload", ServidorFtp::cortaUpload(MeioDoEnvio), Fim::Falha, Fim::Ok, Fim::Falha);
    linha("renomear: RNFR", ServidorFtp::corta(u"RNFR"_s), Fim::Falha, Fim::Ok, Fim::Falha);
    linha("renomear: RNTO", ServidorFtp::corta(u"RNTO"_s), Fim::Falha, Fim::Ok, Fim::Falha);
}

void TstFalhasFtp::exportacao()
{
    QFETCH(QStringList, falhas);
    QFETCH(Fim, exporta);
    CenarioExportacao c;
    c.municipio();
    c.pessoa(1, u"Alguém"_s);
    const QByteArray antigo = "o arquivo que os tablets têm agora"_ba;
    c.servidor().grava(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns), antigo);
    c.ambiente().guardaEnviado(
        QFileInfo(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)).fileName(), antigo);
    c.servidor().defineFalhas(falhas);

    QString resultado;
    QString erro;
    try {
        resultado = c.exporta();
    } catch (const Erro &e) {
        erro = e.mensagem();
    }

    switch (exporta) {
    case Fim::Ok:
        QCOMPARE(resultado, u"ok"_s);
        QVERIFY(c.painel.mensagens.isEmpty());
        break;
    case Fim::Falha:
        QCOMPARE(resultado, u"problemas ao enviar base de dados"_s);
        QCOMPARE(c.painel.mensagens.size(), 1);
        QCOMPARE(c.painel.mensagens[0].texto, u"Problemas ao enviar Base de Dados!"_s);
        break;
    case Fim::Erro:
        QVERIFY(!erro.isEmpty());
        QCOMPARE(resultado, QString());
        QVERIFY(c.painel.mensagens.isEmpty());
        break;
    }
    QVERIFY2(exporta == Fim::Erro || erro.isEmpty(), qPrintable(erro));
    // Open again after a transfer, closed after a connection that never came; the status
    // label cleared only after a transfer.
    QCOMPARE(c.dm().FDConnection1.connected(), exporta != Fim::Erro);
    QCOMPARE(c.painel.lftp.last(), exporta == Fim::Erro ? u"Conectando site FTP"_s : QString());
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)),
             exporta == Fim::Ok ? LeArquivo(c.modelo()) : antigo);
    QCOMPARE(
        arquivos(c.servidor(), ServidorFtp::PastaAgentes),
        QStringList{QFileInfo(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)).fileName()});

    c.servidor().defineFalhas({});
    c.painel.mensagens.clear();
    QCOMPARE(semErro([&] { return c.exporta(); }), u"ok"_s);
    QVERIFY(c.painel.mensagens.isEmpty());
    QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)),
             LeArquivo(c.modelo()));
}

void TstFalhasFtp::importacao()
{
    QFETCH(QStringList, falhas);
    QFETCH(Fim, importa);
    ImportacaoTeste t(*m_servidor);
    {
        TrabalhoTablet tablet(t.arquivoTablet());
        tablet.pessoa({{u"nome"_s, NovaDaAna}, {u"DtNascimentoT"_s, u"1990/04/02"_s}});
    }
    const QByteArray doTablet = LeArquivo(t.arquivoTablet());
    const QString noServidor = ServidorFtp::arquivoDoAgente(ImportacaoTeste::Cns());
    m_servidor->defineFalhas(falhas);

    QString resultado;
    QString erro;
    try {
        resultado = t.importa();
    } catch (const Erro &e) {
        erro = e.mensagem();
    }
    m_servidor->defineFalhas({});

    switch (importa) {
    case Fim::Ok:
        QCOMPARE(resultado, u"ok"_s);
        break;
    case Fim::Falha:
        QCOMPARE(resultado,
                 u"Problemas ao baixar Base de Dados! "_s + ImportacaoTeste::NomeArquivo());
        QCOMPARE(t.painel.lftp.last(), u"Baixando arquivo do FTP"_s);
        break;
    case Fim::Erro:
        QVERIFY(!erro.isEmpty());
        QCOMPARE(resultado, QString());
        QVERIFY(!t.dm().FDConnection1.connected());
        QCOMPARE(t.painel.lftp, QStringList{u"Conectando site FTP"_s});
        break;
    }
    QVERIFY2(importa == Fim::Erro || erro.isEmpty(), qPrintable(erro));
    QVERIFY(t.painel.mensagens.isEmpty());
    // The import writes the host only from a file that arrived whole, and never uploads.
    QCOMPARE(t.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             importa == Fim::Ok ? u"1"_s : u"0"_s);
    QCOMPARE(m_servidor->le(noServidor), doTablet);
    QCOMPARE(arquivos(*m_servidor, ServidorFtp::PastaAgentes),
             QStringList{ImportacaoTeste::NomeArquivo()});

    QCOMPARE(semErro([&] { return t.importa(); }), u"ok"_s);
    QCOMPARE(t.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             u"1"_s);
    QCOMPARE(m_servidor->le(noServidor), doTablet);
}

void TstFalhasFtp::arquivoDeConexao()
{
    QFETCH(QStringList, falhas);
    QFETCH(Fim, publica);
    AmbienteTeste amb;
    amb.gravaImplantacao(u"Tablet1"_s, u"User"_s, u"tablet"_s);
    amb.gravaImplantacao(u"Tablet1"_s, u"Host"_s, u"nuvem.exemplo"_s);
    PainelGravado painel;
    painel.conta = m_servidor->conta();
    const QByteArray antigo = "[Conexao1]\r\nUser1=de antes\r\n"_ba;
    m_servidor->grava(ConexaoNoServidor, antigo);
    m_servidor->defineFalhas(falhas);

    bool enviado = false;
    QString erro;
    try {
        enviado = PublicaArquivoConexao(amb.dm(), painel);
    } catch (const Erro &e) {
        erro = e.mensagem();
    }
    m_servidor->defineFalhas({});

    const QByteArray novo = LeArquivo(amb.arquivo(u"TabletsConexao.txt"_s));
    QVERIFY(novo.contains("User1=tablet"));
    switch (publica) {
    case Fim::Ok:
        QVERIFY(enviado);
        QVERIFY(painel.mensagens.isEmpty());
        break;
    case Fim::Falha:
        QVERIFY(!enviado);
        QCOMPARE(painel.mensagens.size(), 1);
        QCOMPARE(painel.mensagens[0].texto, u"Problemas ao enviar arquivo de senhas!"_s);
        break;
    case Fim::Erro:
        QVERIFY(!erro.isEmpty());
        QVERIFY(painel.mensagens.isEmpty());
        break;
    }
    QVERIFY2(publica == Fim::Erro || erro.isEmpty(), qPrintable(erro));
    QCOMPARE(m_servidor->le(ConexaoNoServidor), publica == Fim::Ok ? novo : antigo);
    QCOMPARE(arquivos(*m_servidor, u"downloads"_s), QStringList{u"TabletsConexao.txt"_s});

    painel.mensagens.clear();
    QCOMPARE(semErro([&] {
                 return PublicaArquivoConexao(amb.dm(), painel) ? u"ok"_s : u"não enviado"_s;
             }),
             u"ok"_s);
    QVERIFY(painel.mensagens.isEmpty());
    QCOMPARE(m_servidor->le(ConexaoNoServidor), novo);
}

void TstFalhasFtp::lote()
{
    QFETCH(QStringList, falhas);
    QFETCH(Fim, exporta);
    QFETCH(Fim, importa);
    CenarioLote c;
    c.agente(1, u"Ana"_s, CnsAna);
    const QByteArray doTablet = c.arquivoTablet(1, CnsAna, NovaDaAna);
    const QString noServidor = ServidorFtp::arquivoDoAgente(CnsAna);
    const QString inicio = u"INÍCIO DO PROCESSAMENTO EM "_s + hoje() + u" às 08:00:05"_s;
    const QString final_ = u"FINAL DO PROCESSAMENTO EM "_s + hoje() + u" às 08:00:05"_s;
    c.servidor().defineFalhas(falhas);

    const FimSincronizacao fim = c.sincroniza();
    c.servidor().defineFalhas({});

    // A login that fails ends the run; a transfer that fails lists the agent: not sent when it
    // was not received, left to send again when the upload broke.
    const bool recebido = importa == Fim::Ok;
    if (importa == Fim::Erro) {
        QCOMPARE(fim, FimSincronizacao::Interrompida);
        QCOMPARE(c.painel.mensagens.size(), 1);
        QCOMPARE(c.painel.mensagens[0].titulo,
                 u"Problema encontrado ao baixar arquivos do ACS\rAna"_s);
        QVERIFY(!c.painel.mensagens[0].texto.isEmpty());
        QCOMPARE(c.painel.problemas, (QStringList{inicio, u"BAIXANDO ARQUIVOS"_s}));
    } else {
        QCOMPARE(fim, FimSincronizacao::Concluida);
        QStringList esperado{inicio, u"BAIXANDO ARQUIVOS"_s};
        if (!recebido)
            esperado << CnsAna + u"Ana"_s
                     << u"     -->> Problemas ao baixar Base de Dados! 12345678_"_s + CnsAna +
                            u".db"_s;
        esperado << u"ENVIANDO ARQUIVOS"_s;
        if (recebido && exporta == Fim::Falha)
            esperado << CnsAna + u"Ana"_s << u"     -->> problemas ao enviar base de dados"_s;
        esperado << final_;
        QCOMPARE(c.painel.problemas, esperado);
        QCOMPARE(c.painel.mensagens.size(), recebido && exporta == Fim::Falha ? 1 : 0);
    }
    QCOMPARE(c.valorHost(u"select PodeEnviarTablet from profissionais where codigo = 1"_s),
             recebido ? u"Sim"_s : u"Não"_s);
    QCOMPARE(c.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             recebido ? u"1"_s : u"0"_s);
    // The tablet's file stays whole until a complete export replaces it.
    if (recebido && exporta == Fim::Ok)
        QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    else
        QCOMPARE(c.servidor().le(noServidor), doTablet);
    QCOMPARE(arquivos(c.servidor(), ServidorFtp::PastaAgentes),
             QStringList{QFileInfo(noServidor).fileName()});

    c.painel.mensagens.clear();
    c.painel.problemas.clear();
    QCOMPARE(c.sincroniza(), FimSincronizacao::Concluida);
    QCOMPARE(c.painel.problemas,
             (QStringList{inicio, u"BAIXANDO ARQUIVOS"_s, u"ENVIANDO ARQUIVOS"_s, final_}));
    QVERIFY(c.painel.mensagens.isEmpty());
    QCOMPARE(c.agenteNoArquivo(CnsAna), u"1"_s);
    // Received twice when the first upload failed: still one person.
    QCOMPARE(c.valorHost(u"select count(*) from pessoas where nome = '%1'"_s.arg(NovaDaAna)),
             u"1"_s);
}

void TstFalhasFtp::servidorLentoNaoTravaAJanela_data()
{
    QTest::addColumn<bool>("envio");
    QTest::newRow("download") << false;
    QTest::newRow("upload") << true;
}

void TstFalhasFtp::servidorLentoNaoTravaAJanela()
{
    QFETCH(bool, envio);
    // About three seconds for a file of some 70 KB.
    constexpr qint64 BytesPorSegundo = 24000;
    constexpr qint64 EsperaMaxima = 500;
    PainelGravado painel;
    Cronometro cronometro(painel);
    QElapsedTimer relogio;
    qint64 tamanho = 0;
    if (envio) {
        CenarioExportacao c;
        c.municipio();
        c.pessoa(1, u"Alguém"_s);
        c.usaServidor({ServidorFtp::lento(BytesPorSegundo)});
        painel.conta = c.servidor().conta();
        relogio.start();
        QCOMPARE(ExportaParaMobile(c.dm(), painel, u"10"_s, CenarioExportacao::Cns, u"01/01/2024"_s,
                                   u"31/01/2024"_s, CenarioExportacao::todosOsCartoes())
                     .texto(),
                 u"ok"_s);
        QCOMPARE(c.servidor().le(ServidorFtp::arquivoDoAgente(CenarioExportacao::Cns)),
                 LeArquivo(c.modelo()));
        tamanho = LeArquivo(c.modelo()).size();
    } else {
        ImportacaoTeste t(*m_servidor);
        {
            TrabalhoTablet tablet(t.arquivoTablet());
            tablet.pessoa({{u"nome"_s, NovaDaAna}, {u"DtNascimentoT"_s, u"1990/04/02"_s}});
        }
        m_servidor->defineFalhas({ServidorFtp::lento(BytesPorSegundo)});
        painel.conta = m_servidor->conta();
        relogio.start();
        const QString resultado = t.importa(painel);
        m_servidor->defineFalhas({});
        QCOMPARE(resultado, u"ok"_s);
        QCOMPARE(LeArquivo(t.arquivoRecebido()).size(), LeArquivo(t.arquivoTablet()).size());
        tamanho = LeArquivo(t.arquivoTablet()).size();
    }
    const qint64 duracao = relogio.elapsed();
    qInfo("%s de %lld bytes em %lld ms; maior espera da janela %lld ms em %d chamadas",
          envio ? "upload" : "download", tamanho, duracao, cronometro.maiorEspera,
          cronometro.chamadas);
    // Slow indeed, and the window answered all along.
    QVERIFY(duracao > 1000 * tamanho / BytesPorSegundo / 2);
    QVERIFY2(cronometro.maiorEspera < EsperaMaxima,
             qPrintable(u"a janela ficou %1 ms sem resposta"_s.arg(cronometro.maiorEspera)));
}

QTEST_GUILESS_MAIN(TstFalhasFtp)
#include "tst_falhasftp.moc"
