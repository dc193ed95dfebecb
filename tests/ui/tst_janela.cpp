/*
 * Opens the main window on a scenario database and checks what an operator sees after a login,
 * after choosing an agent and after settings are loaded or saved. Each test builds the scenario
 * first, hands its configuration to the window harness and calls abre() before touching a control.
 * The helpers find controls by object name and reduce their states to lists of names, so a failed
 * comparison tells which control differs. Message boxes are read from the harness, and saved
 * settings are read back from the database rather than from the window.
 */
#include "JanelaTeste.h"
#include "fixtures/CenarioJanela.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/MaskEdit.h"

#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The tab is found through its page widget, not a fixed index, so reordering the pages does not
// affect the tests.
bool conexaoVisivel(TFMenuQueloIntegradorMobile &j)
{
    auto *abas = controle<QTabWidget>(j, "PageControl1");
    return abas->isTabVisible(abas->indexOf(controle<QWidget>(j, "TSConexao")));
}

// The result keeps the order of the names given, which the list comparisons in the tests depend
// on.
QList<QWidget *> controles(TFMenuQueloIntegradorMobile &j,
                           std::initializer_list<const char *> nomes)
{
    QList<QWidget *> lista;
    for (const char *nome : nomes)
        lista << controle<QWidget>(j, nome);
    return lista;
}

// The controls a login enables, and those enabled once an agent is chosen.
QList<QWidget *> operador(TFMenuQueloIntegradorMobile &j)
{
    return controles(j, {"ECodProfissional", "SPProfissional", "CBIncluirTodasAreas",
                         "CBIncluirTodasMicro", "CBCartaoSusTodos", "CBCartaoSus7", "CBCartaoSus8",
                         "CBCartaoSusBranco", "CBCartaoSusBloqAlt", "CBCartaoSusBloqInc",
                         "GBAgendamento"});
}

// Shares no control with operador(), so the two lists can be joined and still tell a login apart
// from a chosen agent.
QList<QWidget *> doAgente(TFMenuQueloIntegradorMobile &j)
{
    return controles(
        j, {"BTransferirParaMobile", "BBaixarArquivoFtp", "MEDataInicial", "MEDataFinal"});
}

// Usable whether or not anyone is logged in.
QList<QWidget *> sempre(TFMenuQueloIntegradorMobile &j)
{
    return controles(j, {"EUsuario", "ESenha", "BValidar", "BGravarDados", "BBaixarNuvemTodos",
                         "Button1", "Button2"});
}

// Keeps the input order, so the result equals nomes() of the same list exactly when every control
// is enabled, and is empty when none is.
QStringList habilitados(const QList<QWidget *> &controles)
{
    QStringList nomes;
    for (const QWidget *w : controles) {
        // isEnabled() gives the effective state: a control inside a disabled parent counts as
        // disabled too.
        if (w->isEnabled())
            nomes << w->objectName();
    }
    return nomes;
}

// The expected side of the comparisons with habilitados(), for when the whole list should be
// enabled.
QStringList nomes(const QList<QWidget *> &controles)
{
    QStringList n;
    for (const QWidget *w : controles)
        n << w->objectName();
    return n;
}

} // namespace

// The window against a real host database: showing, login, enabled states and the
// synchronisation settings bound to the controls.
class TstJanela : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with login() by the _data suffix and runs login() once for each row.
    void login_data();
    void login();
    void habilitacaoAntesEDepoisDoAgente();
    void parametrosCarregadosNosControles();
    void parametrosGravadosDosControles();
};

void TstJanela::login_data()
{
    // Each row must stream its values in the order and with the types of these columns.
    QTest::addColumn<bool>("servicoNaImplantacao");
    // A login made first, to see what the one under test undoes ("" for none).
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("usuario");
    QTest::addColumn<QString>("senha");
    QTest::addColumn<bool>("logado");
    QTest::addColumn<bool>("conexao");
    QTest::addColumn<QStringList>("mensagens");

    const QString s = CenarioJanela::Senha;
    const QString servico = CenarioJanela::SenhaServico;
    // The service login made first shows the connection page, so this row also proves that an
    // ordinary login hides it again.
    QTest::newRow("senha guardada plana")
        << true << u"servico"_s << u"PLANO"_s << s << true << false << QStringList();
    QTest::newRow("senha guardada embaralhada")
        << true << QString() << u"EMBARALHADO"_s << s << true << false << QStringList();
    QTest::newRow("usuario digitado em minusculas")
        << true << QString() << u"plano"_s << s << true << false << QStringList();
    // Starts from a service login as well: a refused login must hide the connection page, not just
    // leave the operator's controls disabled.
    QTest::newRow("senha errada") << true << u"servico"_s << u"PLANO"_s << u"errada"_s << false
                                  << false << QStringList{u"Usuário ou Senha incorretos!"_s};
    // Empty fields after a valid login log the operator out without a message, unlike a wrong
    // password.
    QTest::newRow("campos vazios deslogam")
        << true << u"usuario"_s << QString() << QString() << false << false << QStringList();
    // The service password works with any user name here; it shows the connection page but leaves
    // the operator's controls disabled.
    QTest::newRow("senha de servico")
        << true << QString() << u"qualquer"_s << servico << false << true << QStringList();
    // The same password as in the row above, on a deployment that has none set, is refused like
    // any wrong one.
    QTest::newRow("sem senha de servico na implantacao")
        << false << QString() << u"qualquer"_s << servico << false << false
        << QStringList{u"Usuário ou Senha incorretos!"_s};
}

void TstJanela::login()
{
    QFETCH(bool, servicoNaImplantacao);
    QFETCH(QString, antes);
    QFETCH(QString, usuario);
    QFETCH(QString, senha);
    QFETCH(bool, logado);
    QFETCH(bool, conexao);
    QFETCH(QStringList, mensagens);

    CenarioJanela c(servicoNaImplantacao);
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    // The earlier login is checked to have taken effect; otherwise a row that expects it undone
    // would pass without proving anything.
    if (antes == u"servico") {
        t.login(u"x"_s, CenarioJanela::SenhaServico);
        QVERIFY(conexaoVisivel(j));
    } else if (antes == u"usuario") {
        t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
        QVERIFY(controle<QLineEdit>(j, "ECodProfissional")->isEnabled());
    }
    // Drops whatever the earlier login reported, so the comparison below covers only the login
    // under test.
    t.caixas.mensagens.clear();
    // Moves away from TSUnico, so that finding it current after a successful login proves the
    // login switched pages.
    t.mostraPagina("TSOpcoes");

    t.login(usuario, senha);

    QCOMPARE(t.caixas.textos(), mensagens);
    QCOMPARE(habilitados(operador(j)), logado ? nomes(operador(j)) : QStringList());
    QCOMPARE(conexaoVisivel(j), conexao);
    if (logado) {
        QCOMPARE(controle<QTabWidget>(j, "PageControl1")->currentWidget(),
                 controle<QWidget>(j, "TSUnico"));
        QCOMPARE(QApplication::focusWidget(), controle<QWidget>(j, "ECodProfissional"));
    }
    // Only a refusal with a message is expected to clear both fields and return the focus to the
    // user name.
    if (!mensagens.isEmpty()) {
        QVERIFY(controle<QLineEdit>(j, "EUsuario")->text().isEmpty());
        QVERIFY(controle<QLineEdit>(j, "ESenha")->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), controle<QWidget>(j, "EUsuario"));
    }
}

// Follows the enabled states through four stages: logged out, logged in, agent chosen, and logged
// out again by a failed login.
void TstJanela::habilitacaoAntesEDepoisDoAgente()
{
    CenarioJanela c;
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    QCOMPARE(j.windowTitle(), u"Quelo Integrador Mobile          Versão 1.51         Compativel "
                              u"com Quelo 5.66 ou superior"_s);
    QCOMPARE(habilitados(operador(j) + doAgente(j)), QStringList());
    QCOMPARE(habilitados(sempre(j)), nomes(sempre(j)));

    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    // A login alone enables the operator's controls; those in doAgente() must still be disabled.
    QCOMPARE(habilitados(operador(j) + doAgente(j)), nomes(operador(j)));

    t.escolhe(u"10"_s);
    QCOMPARE(controle<QLabel>(j, "LNomeProfissional")->text(), u"Ana Agente"_s);
    QCOMPARE(controle<QLabel>(j, "LCns")->text(), CenarioExportacao::Cns);
    QCOMPARE(habilitados(operador(j) + doAgente(j)), nomes(operador(j) + doAgente(j)));
    QCOMPARE(habilitados(sempre(j)), nomes(sempre(j)));

    // A new login starts logged out again, whatever agent was chosen.
    t.login(u"PLANO"_s, u"errada"_s);
    QCOMPARE(habilitados(operador(j) + doAgente(j)), QStringList());
    QCOMPARE(t.caixas.textos(), QStringList{u"Usuário ou Senha incorretos!"_s});
}

void TstJanela::parametrosCarregadosNosControles()
{
    CenarioJanela c;
    // "Todos os Cartões" stored checked with "Cartão SUS 7..." unchecked: the stored 7 wins
    // over the coupling; "sim" in lower case is no.
    c.executa(u"insert into ParametrosMobile values (1, '07:30', '  :  ', null, 'Sim', 'Não', "
              u"'Sim', 'Não', 'Sim', 'sim', 'Sim', 'Não')"_s);
    // The row goes in before the window is built, because the controls are expected to show it as
    // soon as abre() returns.
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();

    QCOMPARE(t.caixas.mensagens.size(), 0);
    QCOMPARE(controle<MaskEdit>(j, "MEHorario1")->texto(), u"07:30"_s);
    QCOMPARE(controle<MaskEdit>(j, "MEHorario2")->texto(), u"  :  "_s);
    // The third time is null in the row, yet shows the same blank mask as the second, which was
    // stored as "  :  ".
    QCOMPARE(controle<MaskEdit>(j, "MEHorario3")->texto(), u"  :  "_s);
    QList<bool> marcadas;
    // Same order as the eight option columns of the inserted row, so the expected list reads
    // straight across: 'Sim' gives true, while 'Não' and the lower-case 'sim' give false.
    for (const char *caixa :
         {"CBIncluirTodasAreas", "CBIncluirTodasMicro", "CBCartaoSusTodos", "CBCartaoSus7",
          "CBCartaoSus8", "CBCartaoSusBranco", "CBCartaoSusBloqAlt", "CBCartaoSusBloqInc"})
        marcadas << controle<QCheckBox>(j, caixa)->isChecked();
    QCOMPARE(marcadas, (QList<bool>{true, false, true, false, true, false, true, false}));
}

void TstJanela::parametrosGravadosDosControles()
{
    CenarioJanela c;
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    const auto caixa = [&j](const char *nome) { return controle<QCheckBox>(j, nome); };
    // Before any login the options are saved as loaded: an empty table, every box clear.
    QTest::mouseClick(controle<QPushButton>(j, "BGravarDados"), Qt::LeftButton);
    // The three times stay empty after this save, although the window shows blank masks for them.
    QCOMPARE(c.linhasHost(u"select * from ParametrosMobile"_s),
             QStringList{u"1||||Não|Não|Não|Não|Não|Não|Não|Não"_s});

    // The option boxes are disabled until someone logs in, and a click on a disabled box would
    // change nothing.
    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    t.mostraPagina("TSOpcoes");
    // Checking "Todos os Cartões" by hand checks 7 and 8; unchecking it leaves them.
    QTest::mouseClick(caixa("CBCartaoSusTodos"), Qt::LeftButton);
    QVERIFY(caixa("CBCartaoSus7")->isChecked() && caixa("CBCartaoSus8")->isChecked());
    QTest::mouseClick(caixa("CBCartaoSusTodos"), Qt::LeftButton);
    QVERIFY(caixa("CBCartaoSus7")->isChecked() && caixa("CBCartaoSus8")->isChecked());
    QTest::mouseClick(caixa("CBIncluirTodasMicro"), Qt::LeftButton);
    QTest::mouseClick(caixa("CBCartaoSusBloqInc"), Qt::LeftButton);
    QTest::mouseClick(controle<QPushButton>(j, "BGravarDados"), Qt::LeftButton);

    t.mostraPagina("TSTodos");
    // Typed without the colon, and expected in the database as 08:00; the third time is given with
    // it.
    controle<MaskEdit>(j, "MEHorario1")->setText(u"0800"_s);
    controle<MaskEdit>(j, "MEHorario3")->setText(u"18:45"_s);
    QTest::mouseClick(controle<QPushButton>(j, "BGravar"), Qt::LeftButton);

    QCOMPARE(t.caixas.mensagens.size(), 0);
    QCOMPARE(c.linhasHost(u"select * from ParametrosMobile"_s),
             QStringList{u"1|08:00|  :  |18:45|Não|Sim|Não|Sim|Sim|Não|Não|Sim"_s});
}

// Creates the QApplication that widgets need before running the tests.
QTEST_MAIN(TstJanela)
#include "tst_janela.moc"
