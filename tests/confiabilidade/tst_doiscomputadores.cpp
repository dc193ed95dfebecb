#include "base/Ini.h"
#include "context/Configuracao.h"
#include "fixtures/AmbienteTeste.h"
#include "fixtures/BancoHostTeste.h"
#include "fixtures/CargaMunicipal.h"
#include "fixtures/LeitorHost.h"
#include "fixtures/ModeloMobileTeste.h"
#include "fixtures/ServidorFtp.h"
#include "fixtures/TrabalhoTablet.h"
#include "historico/Historico.h"
#include "mobile/ModeloMobile.h"
#include "transfer/ContaConexao.h"

#include <memory>

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const TamanhoCarga Tamanho{16, 100, 10};
constexpr int Rodadas = 3;

// What the tablets' work becomes in the host, table by table.
const QStringList TabelasDoTrabalho{u"pessoas"_s,       u"familias"_s,  u"pessoascondsaude"_s,
                                    u"faa"_s,           u"faaproced"_s, u"triagens"_s,
                                    u"faamotvisitas"_s, u"bairros"_s};

QMap<QString, QString> contagens(const QString &banco)
{
    LeitorHost host(banco);
    QMap<QString, QString> n;
    for (const QString &tabela : TabelasDoTrabalho)
        n.insert(tabela, host.valor(u"select count(*) from "_s + tabela));
    return n;
}

// The test server, serving two clients at once in active mode, now and then leaves one
// unanswered for good (plain curl does the same to it): passive mode, as most servers take.
void passivo(const Configuracao &c)
{
    GravaIni(c.arquivoImplantacao(), u"Ftp"_s, u"Passivo"_s, u"Sim"_s);
}

// A second integrator's settings folder: the same host database and FTP account as `primeiro`,
// its own files and history.
void preparaSegundo(const QString &pasta, const Configuracao &primeiro, const ContaFtp &conta)
{
    const Configuracao c(pasta);
    GravaIni(c.arquivoConfig(), u"GERAL"_s, u"Database"_s,
             LeIni(primeiro.arquivoConfig(), u"GERAL"_s, u"Database"_s, QString()));
    const QString modelo = QDir(pasta).filePath(u"quelo_modelo.db"_s);
    const QString recebido = QDir(pasta).filePath(u"recebido.db"_s);
    CriaModeloMobile(modelo);
    CriaModeloMobile(recebido);
    GravaIni(c.arquivoConfig(), u"GERAL"_s, u"DatabaseMobile"_s, recebido);
    GravaIni(c.arquivoConfig(), u"GERAL"_s, u"DatabaseMobile_modelo"_s, modelo);
    GravaIni(c.arquivoImplantacao(), u"Banco"_s, u"Usuario"_s, BancoHostTeste::usuario());
    GravaContaFtp(c, conta.usuario, conta.senha, conta.host);
    passivo(c);
}

QProcess *sincroniza(QObject *pai, const QString &pasta)
{
    auto *p = new QProcess(pai);
    p->setProcessChannelMode(QProcess::MergedChannels);
    // QUELO_PROGRAMA: another build of the program, to compare with.
    const QString programa = qEnvironmentVariable(
        "QUELO_PROGRAMA", QStringLiteral(QUELO_BINARY_DIR "/src/QueloIntegradorMobile"));
    p->start(programa, {u"--config"_s, pasta, u"sincronizar"_s});
    return p;
}

int espera(QProcess *p, QString &saida)
{
    if (!p->waitForFinished(300000))
        qFatal("the program did not finish");
    saida += QString::fromUtf8(p->readAll());
    return p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
}

// New work on every agent's tablet, the same on each server: a person registered there and a
// visit to her.
void trabalhoNovo(const QString &raiz, int rodada)
{
    for (const CargaMunicipal::Agente &a : CargaMunicipal::Agentes(Tamanho)) {
        TrabalhoTablet tablet(QDir(raiz).filePath(ServidorFtp::arquivoDoAgente(a.cns)));
        const int nova =
            tablet.pessoa({{u"nome"_s, u"NOVA %1 DA RODADA %2"_s.arg(a.codigo).arg(rodada)},
                           {u"DtNascimentoT"_s, u"2020/01/%1"_s.arg(rodada, 2, 10, QChar(u'0'))},
                           {u"usuario"_s, u"ACS%1"_s.arg(a.codigo)}});
        tablet.visita(nova, {{u"Usuario"_s, u"ACS%1"_s.arg(a.codigo)},
                             {u"CodProfissional"_s, QString::number(a.codigo)}});
    }
}

int pendentes(const QString &pasta)
{
    Historico h{Configuracao(pasta)};
    h.abre(Historico::Modo::Leitura);
    int n = 0;
    for (const CargaMunicipal::Agente &a : CargaMunicipal::Agentes(Tamanho))
        n += h.separadosPendentes(a.cns);
    return n;
}

} // namespace

// Two integrators (two PCs of one department, each with its settings folder) on one host
// database on a Firebird server and one FTP server, their batch runs started together, round
// after round with new tablet work: every record lands once, as one integrator alone lands it,
// neither ends with an error, and nothing waits that one alone would not have left waiting.
class TstDoisComputadores : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cadaRegistroUmaVez();

private:
    ServidorFirebird m_servidor;
};

void TstDoisComputadores::initTestCase()
{
    m_servidor = ServidorFirebird::doAmbiente();
    if (!m_servidor.disponivel())
        QSKIP("no Firebird server configured (QUELO_FB_SERVIDOR)");
    BancoHostTeste::criaNoServidor(m_servidor);
}

void TstDoisComputadores::cadaRegistroUmaVez()
{
    ServidorFtp ftp;
    AmbienteTeste primeiro;
    GravaContaFtp(primeiro.configuracao(), ftp.conta().usuario, ftp.conta().senha,
                  ftp.conta().host);
    CargaMunicipal::Prepara(primeiro.configuracao(), ftp.raiz(), Tamanho);
    passivo(primeiro.configuracao());
    QTemporaryDir segundo;
    preparaSegundo(segundo.path(), primeiro.configuracao(), ftp.conta());

    // The same municipality and work, one integrator alone.
    ServidorFtp ftpSo;
    AmbienteTeste sozinho;
    GravaContaFtp(sozinho.configuracao(), ftpSo.conta().usuario, ftpSo.conta().senha,
                  ftpSo.conta().host);
    CargaMunicipal::Prepara(sozinho.configuracao(), ftpSo.raiz(), Tamanho);
    passivo(sozinho.configuracao());

    for (int rodada = 1; rodada <= Rodadas; ++rodada) {
        if (rodada > 1) {
            trabalhoNovo(ftp.raiz(), rodada);
            trabalhoNovo(ftpSo.raiz(), rodada);
        }
        QString saida;
        QProcess *a = sincroniza(this, primeiro.pasta());
        QProcess *b = sincroniza(this, segundo.path());
        const int fimA = espera(a, saida);
        const int fimB = espera(b, saida);
        // 1 with agents listed (the tablets' visits to people nobody knows are set aside).
        QVERIFY2(fimA != 2 && fimB != 2 && fimA >= 0 && fimB >= 0, qPrintable(saida));
        QVERIFY2(!saida.contains(u"em uso"_s) && !saida.contains(u"mesma chave"_s),
                 qPrintable(saida));
        QString saidaSo;
        const int fimSo = espera(sincroniza(this, sozinho.pasta()), saidaSo);
        QVERIFY2(fimSo == 0 || fimSo == 1, qPrintable(saidaSo));
        if (qEnvironmentVariableIsSet("QUELO_MOSTRA"))
            qInfo().noquote() << "=== rodada" << rodada << "\n" << saida;
    }

    QCOMPARE(contagens(primeiro.host().caminho()), contagens(sozinho.host().caminho()));
    QCOMPARE(pendentes(primeiro.pasta()) + pendentes(segundo.path()), pendentes(sozinho.pasta()));
}

QTEST_GUILESS_MAIN(TstDoisComputadores)
#include "tst_doiscomputadores.moc"
