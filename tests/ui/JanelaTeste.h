#pragma once

#include "ui/CaixaMensagem.h"

#include <functional>
#include <memory>

#include <QObject>

class Configuracao;
class Programa;
class TDM;
class TFMenuQueloIntegradorMobile;
class TFProcura;

// The window's control (or other object) of that name, as the operators' guides name it; without
// a name, its one object of class T. A missing one ends the test program, naming what is missing.
template <class T> T *controle(QObject &janela, const char *nome = nullptr)
{
    T *achado = janela.findChild<T *>(nome ? QString::fromLatin1(nome) : QString());
    if (!achado)
        qFatal("no %s %s in the window", T::staticMetaObject.className(), nome ? nome : "");
    return achado;
}

// The running program for a window test: its three objects on a deployment folder, with the
// message boxes recorded instead of shown. Failures inside the helpers fail the test;
// callers check QTest::currentTestFailed() when they go on.
class JanelaTeste
{
public:
    explicit JanelaTeste(const Configuracao &configuracao);
    ~JanelaTeste();

    // Shows the window (its show handler runs) and waits until it is the active window, so
    // that keys move the focus as the operator's do.
    void abre();

    Programa &programa() { return *m_programa; }
    TFMenuQueloIntegradorMobile &janela();
    TFProcura &procura();
    TDM &dm();

    // Brings the page of PageControl1 of that name to the front.
    void mostraPagina(const char *pagina);
    // Types the user and password and clicks "Login".
    void login(const QString &usuario, const QString &senha);
    // Types the code into the empty code field and leaves it with Tab.
    void escolhe(const QString &codigo);
    // Clicks the search button and runs `acao` while the dialog is up; the dialog is then
    // closed if `acao` left it open.
    void naProcura(const std::function<void(TFProcura &)> &acao);

    CaixaMensagem::Gravador caixas;

private:
    std::unique_ptr<Programa> m_programa;
};
