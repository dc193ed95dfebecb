/*
 * Runs the main window against a Firebird server through a TCP proxy and cuts the connections
 * between them just before one operation. The server is looked up once for the whole program, and
 * the same proxy serves each row of the data table. A row supplies the operation as a callable, a
 * check on the window and, optionally, a select on the host, so one test body covers them all. The
 * window is opened, and logged in where the row asks for it, before the cut.
 */
#include "JanelaTeste.h"
#include "context/OperacaoEmAndamento.h"
#include "fixtures/BancoHostTeste.h"
#include "fixtures/CenarioJanela.h"
#include "fixtures/ProxyTcp.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/FProcura.h"
#include "ui/ListaConsulta.h"
#include "ui/MaskEdit.h"

#include <functional>
#include <memory>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::function<void(JanelaTeste &)>)

namespace {

using Acao = std::function<void(JanelaTeste &)>;

} // namespace

// The window stays open all day while the host server may be restarted under it: each of its
// own statements (login, saving options and schedule, choosing and searching agents) reaches
// the server again instead of failing on the connection the server dropped.
class TstReconexaoJanela : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void servidorReiniciado_data();
    void servidorReiniciado();

private:
    ServidorFirebird m_servidor;
    // Stays null when no server is configured, so cleanup() tests it before use.
    std::unique_ptr<ProxyTcp> m_proxy;
};

void TstReconexaoJanela::initTestCase()
{
    m_servidor = ServidorFirebird::doAmbiente();
    if (!m_servidor.disponivel())
        QSKIP("no Firebird server configured (QUELO_FB_SERVIDOR)");
    BancoHostTeste::criaNoServidor(m_servidor);
    m_proxy = std::make_unique<ProxyTcp>(m_servidor.endereco);
}

void TstReconexaoJanela::cleanupTestCase()
{
    m_proxy.reset();
}

void TstReconexaoJanela::cleanup()
{
    if (m_proxy)
        m_proxy->restabelece();
    // Each row has to give the operation mark back, or the next one could find its commands
    // refused.
    QVERIFY(!OperacaoEmAndamento::ativa());
}

void TstReconexaoJanela::servidorReiniciado_data()
{
    QTest::addColumn<bool>("logado");
    QTest::addColumn<Acao>("acao");
    // What shows the statement went through: the window, and a select on the host with its
    // one row.
    QTest::addColumn<Acao>("confere");
    // An empty select means the row is judged by the window alone.
    QTest::addColumn<QString>("consulta");
    QTest::addColumn<QString>("linha");

    // Starts logged out, so the login itself is what meets the dropped connection.
    QTest::newRow("login") << false << Acao([](JanelaTeste &t) {
        t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    }) << Acao([](JanelaTeste &t) {
        QVERIFY(controle<QLineEdit>(t.janela(), "ECodProfissional")->isEnabled());
    }) << QString() << QString();
    QTest::newRow("código do ACS")
        << true << Acao([](JanelaTeste &t) { t.escolhe(u"10"_s); }) << Acao([](JanelaTeste &t) {
               QCOMPARE(controle<QLabel>(t.janela(), "LNomeProfissional")->text(), u"Ana Agente"_s);
           })
        << QString() << QString();
    // The rows can only be counted while the dialog is open, so the check sits in the action and
    // the window check is left empty.
    QTest::newRow("procura") << true << Acao([](JanelaTeste &t) {
        t.naProcura([](TFProcura &p) {
            QTest::keyClicks(p.Edit1, u"maria"_s);
            QCOMPARE(p.DBLookupListBox1->topLevelItemCount(), 3);
        });
    }) << Acao([](JanelaTeste &) {})
                             << QString() << QString();
    // The proof is the value read back from the host: the ticked box is stored as Sim.
    QTest::newRow("gravar opções") << true << Acao([](JanelaTeste &t) {
        t.mostraPagina("TSOpcoes");
        controle<QCheckBox>(t.janela(), "CBCartaoSusTodos")->setChecked(true);
        QTest::mouseClick(controle<QPushButton>(t.janela(), "BGravarDados"), Qt::LeftButton);
    }) << Acao([](JanelaTeste &) {})
                                   << u"select CartaoSusTodos from ParametrosMobile"_s << u"Sim"_s;
    QTest::newRow("gravar agendamento") << true << Acao([](JanelaTeste &t) {
        t.mostraPagina("TSTodos");
        controle<MaskEdit>(t.janela(), "MEHorario1")->setText(u"07:30"_s);
        QTest::mouseClick(controle<QPushButton>(t.janela(), "BGravar"), Qt::LeftButton);
    }) << Acao([](JanelaTeste &) {}) << u"select HoraAgendamento1 from ParametrosMobile"_s
                                        << u"07:30"_s;
}

void TstReconexaoJanela::servidorReiniciado()
{
    QFETCH(bool, logado);
    QFETCH(Acao, acao);
    QFETCH(Acao, confere);
    QFETCH(QString, consulta);
    QFETCH(QString, linha);

    CenarioJanela c;
    // Written before the window is built from this configuration, so that its connections go
    // through the proxy.
    c.ambiente().gravaConfig(u"GERAL"_s, u"Database"_s,
                             m_proxy->banco(c.ambiente().host().arquivoNoServidor()));
    JanelaTeste t(c.configuracao());
    t.abre();
    if (logado)
        t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    // With no connection through the proxy the cut would drop nothing, and the row would pass
    // without testing anything.
    QVERIFY(m_proxy->conexoes() > 0);

    // The server restarted: every connection it had is gone, and it takes new ones.
    m_proxy->corta();
    m_proxy->restabelece();

    acao(t);
    // A failed check inside the action returns only from its lambda, so the failure is tested here
    // to stop the row.
    if (QTest::currentTestFailed())
        return;
    // The reconnection must also be silent: a single message box fails the row.
    QCOMPARE(t.caixas.textos(), QStringList());
    confere(t);
    if (!consulta.isEmpty())
        QCOMPARE(c.linhasHost(consulta), QStringList{linha});
}

QTEST_MAIN(TstReconexaoJanela)
#include "tst_reconexaojanela.moc"
