#include "ui/Bandeja.h"

#include "base/Versao.h"
#include "ui/ContextoJanela.h"
#include "ui/FMenuQueloIntegradorMobile.h"
#include "ui/IconePrograma.h"
#include "ui/Programa.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QSystemTrayIcon>

using namespace Qt::StringLiterals;

Bandeja::Bandeja(TFMenuQueloIntegradorMobile &janela, ContextoJanela &contexto,
                 std::function<void()> sincronizaTodos)
    : QObject(&janela), m_janela(janela), m_contexto(contexto),
      m_sincronizaTodos(std::move(sincronizaTodos))
{
    PopupMenu1 = new QMenu(&janela);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto item = [this](const QString &nome, const QString &texto,
                             void (Bandeja::*handler)()) {
        QAction *a = PopupMenu1->addAction(texto);
        a->setObjectName(nome);
        m_contexto.liga(a, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
        return a;
    };
    Abrir1 = item(u"Abrir1"_s, u"Abrir"_s, &Bandeja::Abrir1Click);
    Atualizar1 = item(u"Atualizar1"_s, u"Baixar ACS Agora!"_s, &Bandeja::Atualizar1Click);
    Fechar1 = item(u"Fechar1"_s, u"Fechar"_s, &Bandeja::Fechar1Click);

    TrayIcon1 = new QSystemTrayIcon(IconePrograma(), this);
    TrayIcon1->setObjectName(u"TrayIcon1"_s);
    TrayIcon1->setToolTip(TituloAplicacao);
    TrayIcon1->setContextMenu(PopupMenu1);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason motivo) {
                // Some Linux trays deliver a single click only.
                if (motivo == QSystemTrayIcon::DoubleClick || motivo == QSystemTrayIcon::Trigger)
                    m_contexto.executa([this] { TrayIcon1DblClick(); });
            });
    setUsaBandeja(QSystemTrayIcon::isSystemTrayAvailable());
}

void Bandeja::setUsaBandeja(bool usa)
{
    m_usaBandeja = usa;
    TrayIcon1->setVisible(usa);
}

void Bandeja::FormCloseQuery()
{
    // The program keeps running for the schedule. Without a tray the window could not come
    // back from hiding, so it is only minimised.
    if (!m_usaBandeja) {
        m_janela.showMinimized();
        return;
    }
    m_janela.hide();
    TrayIcon1->show();
}

void Bandeja::TrayIcon1DblClick()
{
    // A hidden window comes back through its show handler (logged out); a visible or minimised
    // one is only restored.
    TrazParaFrente(m_janela);
    if (m_usaBandeja)
        TrayIcon1->show();
}

void Bandeja::Abrir1Click()
{
    TrayIcon1DblClick();
}

void Bandeja::Atualizar1Click()
{
    m_sincronizaTodos();
}

void Bandeja::Fechar1Click()
{
    // exit(), not quit(): quit would ask the window to close, which only hides it. A run in
    // progress goes on to its end; the event loop ends when it returns.
    QCoreApplication::exit(0);
}
