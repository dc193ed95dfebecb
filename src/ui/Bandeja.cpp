// The program lives on in the notification area: closing the window hides it there, the tray
// menu brings it back, starts a batch run or ends the program. Also the start at logon.
#include "platform/InicioAutomatico.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/IconePrograma.h"
#include "ui/Programa.h"
#include "ui/Versao.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString NomeInicio = u"Quelo Integrador Mobile"_s;
const QString ArquivoPrograma = u"QueloIntegradorMobile.exe"_s;

} // namespace

void TFMenuQueloIntegradorMobile::montaBandeja()
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(30000);
    connect(Timer1, &QTimer::timeout, this, [this] { executa([this] { Timer1Timer(); }); });
    Timer1->start();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto item = [this](const QString &nome, const QString &texto,
                             void (TFMenuQueloIntegradorMobile::*handler)()) {
        QAction *a = PopupMenu1->addAction(texto);
        a->setObjectName(nome);
        connect(a, &QAction::triggered, this,
                [this, handler] { executa([&] { (this->*handler)(); }); });
        return a;
    };
    Abrir1 = item(u"Abrir1"_s, u"Abrir"_s, &TFMenuQueloIntegradorMobile::Abrir1Click);
    Atualizar1 = item(u"Atualizar1"_s, u"Baixar ACS Agora!"_s,
                      &TFMenuQueloIntegradorMobile::Atualizar1Click);
    Fechar1 = item(u"Fechar1"_s, u"Fechar"_s, &TFMenuQueloIntegradorMobile::Fechar1Click);

    TrayIcon1 = new QSystemTrayIcon(IconePrograma(), this);
    TrayIcon1->setObjectName(u"TrayIcon1"_s);
    TrayIcon1->setToolTip(TituloAplicacao);
    TrayIcon1->setContextMenu(PopupMenu1);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason motivo) {
                // Some Linux trays deliver a single click only.
                if (motivo == QSystemTrayIcon::DoubleClick || motivo == QSystemTrayIcon::Trigger)
                    executa([this] { TrayIcon1DblClick(); });
            });
    setUsaBandeja(QSystemTrayIcon::isSystemTrayAvailable());
}

void TFMenuQueloIntegradorMobile::setUsaBandeja(bool usa)
{
    m_usaBandeja = usa;
    TrayIcon1->setVisible(usa);
}

void TFMenuQueloIntegradorMobile::closeEvent(QCloseEvent *evento)
{
    evento->ignore();
    executa([this] { FormCloseQuery(); });
}

void TFMenuQueloIntegradorMobile::FormCloseQuery()
{
    // The program keeps running for the schedule. Without a tray the window could not come
    // back from hiding, so it is only minimised.
    if (!m_usaBandeja) {
        showMinimized();
        return;
    }
    hide();
    TrayIcon1->show();
}

void TFMenuQueloIntegradorMobile::TrayIcon1DblClick()
{
    // A hidden window comes back through its show handler (logged out); a visible or minimised
    // one is only restored.
    TrazParaFrente(*this);
    if (m_usaBandeja)
        TrayIcon1->show();
}

void TFMenuQueloIntegradorMobile::Abrir1Click()
{
    TrayIcon1DblClick();
}

void TFMenuQueloIntegradorMobile::Atualizar1Click()
{
    sincronizaTodos();
}

void TFMenuQueloIntegradorMobile::Fechar1Click()
{
    // exit(), not quit(): quit would ask the window to close, which only hides it. A run in
    // progress goes on to its end; the event loop ends when it returns.
    QCoreApplication::exit(0);
}

void TFMenuQueloIntegradorMobile::Button1Click()
{
    IniciarComWindows(NomeInicio, ArquivoPrograma);
}

void TFMenuQueloIntegradorMobile::Button2Click()
{
    PararDeIniciarComWindows(NomeInicio);
}
