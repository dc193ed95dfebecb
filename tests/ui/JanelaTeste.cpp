#include "JanelaTeste.h"

#include "context/Configuracao.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/FProcura.h"
#include "ui/Programa.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

JanelaTeste::JanelaTeste(const Configuracao &configuracao)
    : m_programa(std::make_unique<Programa>(configuracao))
{
    // The schedule runs on the tests' own clock, through Timer1Timer; the real one would start
    // a batch run in any test that happens to run at a scheduled minute.
    janela().Timer1->stop();
}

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

void JanelaTeste::login(const QString &usuario, const QString &senha)
{
    janela().EUsuario->setText(usuario);
    janela().ESenha->setText(senha);
    QTest::mouseClick(janela().BValidar, Qt::LeftButton);
}

void JanelaTeste::escolhe(const QString &codigo)
{
    QLineEdit *campo = janela().ECodProfissional;
    QVERIFY(campo->isEnabled());
    campo->setFocus();
    QTRY_VERIFY(campo->hasFocus());
    campo->clear();
    QTest::keyClicks(campo, codigo);
    QTest::keyClick(campo, Qt::Key_Tab);
}

void JanelaTeste::naProcura(const std::function<void(TFProcura &)> &acao)
{
    QVERIFY(janela().SPProfissional->isEnabled());
    TFProcura &dialogo = procura();
    QTimer::singleShot(0, &dialogo, [&dialogo, acao] {
        // Not qWaitForWindowActive: a dialog counts as active while its parent window is.
        if (QTest::qWaitFor([&dialogo] { return QApplication::activeWindow() == &dialogo; }))
            acao(dialogo);
        else
            QTest::qFail("the search dialog did not come up", __FILE__, __LINE__);
        if (dialogo.isVisible())
            dialogo.reject();
    });
    QTest::mouseClick(janela().SPProfissional, Qt::LeftButton);
}
