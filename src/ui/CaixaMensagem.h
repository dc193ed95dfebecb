#pragma once

#include "context/Painel.h"

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Every message box of the window goes through here. While a Gravador lives (the tests),
// boxes are recorded instead of shown and nothing blocks.
namespace CaixaMensagem {

// A modal box with an OK button; returns once the operator has closed it. A null `dono`
// leaves it to the application, centred on the screen.
void mostra(QWidget *dono, const QString &texto, const QString &titulo, Painel::Icone icone);

struct Mensagem
{
    QString texto;
    QString titulo;
    Painel::Icone icone;
};

// Stands in for the operator: keeps every box that would have been shown, in order.
class Gravador
{
public:
    Gravador();
    ~Gravador();
    Gravador(const Gravador &) = delete;
    Gravador &operator=(const Gravador &) = delete;

    QStringList textos() const;

    QList<Mensagem> mensagens;
    // Called as each box is recorded, while the window is as the operator would see it then.
    std::function<void(const Mensagem &)> aoGravar;
};

} // namespace CaixaMensagem
