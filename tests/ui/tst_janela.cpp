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

bool conexaoVisivel(TFMenuQueloIntegradorMobile &j)
{
    return j.PageControl1->isTabVisible(j.PageControl1->indexOf(j.TSConexao));
}

// The controls a login enables, and those enabled once an agent is chosen.
QList<QWidget *> operador(TFMenuQueloIntegradorMobile &j)
{
    return {j.ECodProfissional,    j.SPProfissional,    j.CBIncluirTodasAreas,
            j.CBIncluirTodasMicro, j.CBCartaoSusTodos,  j.CBCartaoSus7,
            j.CBCartaoSus8,        j.CBCartaoSusBranco, j.CBCartaoSusBloqAlt,
            j.CBCartaoSusBloqInc,  j.GBAgendamento};
}

QList<QWidget *> doAgente(TFMenuQueloIntegradorMobile &j)
{
    return {j.BTransferirParaMobile, j.BBaixarArquivoFtp, j.MEDataInicial, j.MEDataFinal};
}

// Usable whether or not anyone is logged in.
QList<QWidget *> sempre(TFMenuQueloIntegradorMobile &j)
{
    return {j.EUsuario,          j.ESenha,  j.BValidar, j.BGravarDados,
            j.BBaixarNuvemTodos, j.Button1, j.Button2};
}

QStringList habilitados(const QList<QWidget *> &controles)
{
    QStringList nomes;
    for (const QWidget *w : controles) {
        if (w->isEnabled())
            nomes << w->objectName();
    }
    return nomes;
}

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
    void login_data();
    void login();
    void habilitacaoAntesEDepoisDoAgente();
    void parametrosCarregadosNosControles();
    void parametrosGravadosDosControles();
};

void TstJanela::login_data()
{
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
    QTest::newRow("senha guardada plana")
        << true << u"servico"_s << u"PLANO"_s << s << true << false << QStringList();
    QTest::newRow("senha guardada embaralhada")
        << true << QString() << u"EMBARALHADO"_s << s << true << false << QStringList();
    QTest::newRow("usuario digitado em minusculas")
        << true << QString() << u"plano"_s << s << true << false << QStringList();
    QTest::newRow("senha errada") << true << u"servico"_s << u"PLANO"_s << u"errada"_s << false
                                  << false << QStringList{u"Usuário ou Senha incorretos!"_s};
    QTest::newRow("campos vazios deslogam")
        << true << u"usuario"_s << QString() << QString() << false << false << QStringList();
    QTest::newRow("senha de servico")
        << true << QString() << u"qualquer"_s << servico << false << true << QStringList();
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
    if (antes == u"servico") {
        t.login(u"x"_s, CenarioJanela::SenhaServico);
        QVERIFY(conexaoVisivel(j));
    } else if (antes == u"usuario") {
        t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
        QVERIFY(j.ECodProfissional->isEnabled());
    }
    t.caixas.mensagens.clear();
    j.PageControl1->setCurrentWidget(j.TSOpcoes);

    t.login(usuario, senha);

    QCOMPARE(t.caixas.textos(), mensagens);
    QCOMPARE(habilitados(operador(j)), logado ? nomes(operador(j)) : QStringList());
    QCOMPARE(conexaoVisivel(j), conexao);
    if (logado) {
        QCOMPARE(j.PageControl1->currentWidget(), j.TSUnico);
        QCOMPARE(QApplication::focusWidget(), j.ECodProfissional);
    }
    if (!mensagens.isEmpty()) {
        QVERIFY(j.EUsuario->text().isEmpty());
        QVERIFY(j.ESenha->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), j.EUsuario);
    }
}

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
    QCOMPARE(habilitados(operador(j) + doAgente(j)), nomes(operador(j)));

    t.escolhe(u"10"_s);
    QCOMPARE(j.LNomeProfissional->text(), u"Ana Agente"_s);
    QCOMPARE(j.LCns->text(), CenarioExportacao::Cns);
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
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();

    QCOMPARE(t.caixas.mensagens.size(), 0);
    QCOMPARE(j.MEHorario1->texto(), u"07:30"_s);
    QCOMPARE(j.MEHorario2->texto(), u"  :  "_s);
    QCOMPARE(j.MEHorario3->texto(), u"  :  "_s);
    const QList<QCheckBox *> caixas = {
        j.CBIncluirTodasAreas, j.CBIncluirTodasMicro, j.CBCartaoSusTodos,   j.CBCartaoSus7,
        j.CBCartaoSus8,        j.CBCartaoSusBranco,   j.CBCartaoSusBloqAlt, j.CBCartaoSusBloqInc};
    QList<bool> marcadas;
    for (const QCheckBox *cb : caixas)
        marcadas << cb->isChecked();
    QCOMPARE(marcadas, (QList<bool>{true, false, true, false, true, false, true, false}));
}

void TstJanela::parametrosGravadosDosControles()
{
    CenarioJanela c;
    JanelaTeste t(c.configuracao());
    t.abre();
    auto &j = t.janela();
    // Before any login the options are saved as loaded: an empty table, every box clear.
    QTest::mouseClick(j.BGravarDados, Qt::LeftButton);
    QCOMPARE(c.linhasHost(u"select * from ParametrosMobile"_s),
             QStringList{u"1||||Não|Não|Não|Não|Não|Não|Não|Não"_s});

    t.login(CenarioJanela::UsuarioPlano, CenarioJanela::Senha);
    j.PageControl1->setCurrentWidget(j.TSOpcoes);
    // Checking "Todos os Cartões" by hand checks 7 and 8; unchecking it leaves them.
    QTest::mouseClick(j.CBCartaoSusTodos, Qt::LeftButton);
    QVERIFY(j.CBCartaoSus7->isChecked() && j.CBCartaoSus8->isChecked());
    QTest::mouseClick(j.CBCartaoSusTodos, Qt::LeftButton);
    QVERIFY(j.CBCartaoSus7->isChecked() && j.CBCartaoSus8->isChecked());
    QTest::mouseClick(j.CBIncluirTodasMicro, Qt::LeftButton);
    QTest::mouseClick(j.CBCartaoSusBloqInc, Qt::LeftButton);
    QTest::mouseClick(j.BGravarDados, Qt::LeftButton);

    j.PageControl1->setCurrentWidget(j.TSTodos);
    j.MEHorario1->setText(u"0800"_s);
    j.MEHorario3->setText(u"18:45"_s);
    QTest::mouseClick(j.BGravar, Qt::LeftButton);

    QCOMPARE(t.caixas.mensagens.size(), 0);
    QCOMPARE(c.linhasHost(u"select * from ParametrosMobile"_s),
             QStringList{u"1|08:00|  :  |18:45|Não|Sim|Não|Sim|Sim|Não|Não|Sim"_s});
}

QTEST_MAIN(TstJanela)
#include "tst_janela.moc"
