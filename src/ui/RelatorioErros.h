#pragma once

#include <exception>

#include <QApplication>
#include <QString>

// The application's one report of the errors no handler catches: a box with the error's
// own text and the error icon. The program goes on.
void RelataErro(const std::exception &erro);

// Runs a handler and reports what escapes it, so that no error ends the event loop.
template <typename F> void Protegido(F &&handler)
{
    try {
        handler();
    } catch (const std::exception &e) {
        RelataErro(e);
    }
}

// The program's application object. Qt cannot carry an exception through its event loop;
// one that escapes an event handler is reported here instead of ending the program.
class AplicacaoQuelo : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject *receptor, QEvent *evento) override;
};
