/*
 * Drives the program's real window by finding controls by object name and sending them mouse and
 * key events. The constructor builds the program without showing it; a test then usually calls
 * abre, login and escolhe in that order, since typing needs the focus and the code field has to be
 * enabled.
 */
#include "JanelaTeste.h"

#include "context/Configuracao.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/FProcura.h"
#include "ui/Programa.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

JanelaTeste::JanelaTeste(const Configuracao &configuracao)
    : m_programa(std::make_unique<Programa>(configuracao))
{
    // The schedule runs on the tests' own clock, through Timer1Timer; the real one would start
    // a batch run in any test that happens to run at a scheduled minute.
    controle<QTimer>(janela(), "Timer1")->stop();
}

// Defined here because the header only declares Programa, and unique_ptr needs the complete type
// to delete it.
JanelaTeste::~JanelaTeste() = default;

TFMenuQueloIntegradorMobile &JanelaTeste::janela()
{
    return m_programa->FMenuQueloIntegradorMobile();
}

TFProcura &JanelaTeste::procura()
{
    return m_programa->FProcura();
}

TDM &JanelaTeste::dm()
{
    return m_programa->DM();
}

void JanelaTeste::abre()
{
    janela().show();
    janela().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&janela()));
}

void JanelaTeste::mostraPagina(const char *pagina)
{
    controle<QTabWidget>(janela(), "PageControl1")
        ->setCurrentWidget(controle<QWidget>(janela(), pagina));
}

void JanelaTeste::login(const QString &usuario, const QString &senha)
{
    controle<QLineEdit>(janela(), "EUsuario")->setText(usuario);
    controle<QLineEdit>(janela(), "ESenha")->setText(senha);
    QTest::mouseClick(controle<QPushButton>(janela(), "BValidar"), Qt::LeftButton);
}

void JanelaTeste::escolhe(const QString &codigo)
{
    auto *campo = controle<QLineEdit>(janela(), "ECodProfissional");
    QVERIFY(campo->isEnabled());
    campo->setFocus();
    // Focus may arrive a little later, and keys sent before it would not act as the operator's do.
    QTRY_VERIFY(campo->hasFocus());
    campo->clear();
    QTest::keyClicks(campo, codigo);
    QTest::keyClick(campo, Qt::Key_Tab);
}

void JanelaTeste::naProcura(const std::function<void(TFProcura &)> &acao)
{
    auto *botao = controle<QToolButton>(janela(), "SPProfissional");
    QVERIFY(botao->isEnabled());
    TFProcura &dialogo = procura();
    // Queued before the click, so that it runs from the event loop while the click is still being
    // handled and the dialog is up.
    QTimer::singleShot(0, &dialogo, [&dialogo, acao] {
        // Not qWaitForWindowActive: a dialog counts as active while its parent window is.
        if (QTest::qWaitFor([&dialogo] { return QApplication::activeWindow() == &dialogo; }))
            acao(dialogo);
        else
            QTest::qFail("the search dialog did not come up", __FILE__, __LINE__);
        // Also reached when the wait or `acao` failed; a dialog left open would keep the click
        // from returning.
        if (dialogo.isVisible())
            dialogo.reject();
    });
    QTest::mouseClick(botao, Qt::LeftButton);
}
