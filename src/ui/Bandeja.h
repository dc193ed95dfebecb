#pragma once

#include <functional>

#include <QObject>

class ContextoJanela;
class QAction;
class QMenu;
class QSystemTrayIcon;
class TFMenuQueloIntegradorMobile;

// The program lives on in the notification area: closing the window hides it there, and the
// tray's menu brings it back, starts a batch run or ends the program. Without a tray the window
// is only minimised, so that it can always come back.
class Bandeja : public QObject
{
    Q_OBJECT

public:
    // `sincronizaTodos` is the batch run that "Baixar ACS Agora!" starts.
    Bandeja(TFMenuQueloIntegradorMobile &janela, ContextoJanela &contexto,
            std::function<void()> sincronizaTodos);

    // Whether closing hides the window into the tray. Taken from the desktop at start; tests
    // set it.
    void setUsaBandeja(bool usa);

    // The window asked to close.
    void FormCloseQuery();
    void TrayIcon1DblClick();

private:
    void Abrir1Click();
    void Atualizar1Click();
    void Fechar1Click();

    TFMenuQueloIntegradorMobile &m_janela;
    ContextoJanela &m_contexto;
    std::function<void()> m_sincronizaTodos;
    QSystemTrayIcon *TrayIcon1;
    QMenu *PopupMenu1;
    QAction *Abrir1;
    QAction *Atualizar1;
    QAction *Fechar1;
    bool m_usaBandeja = false;
};
