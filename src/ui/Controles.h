#pragma once

#include <initializer_list>
#include <utility>

#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// How the window and its pages make their controls: each bears the name the operators' guides
// and the support staff know it by.
namespace Controles {

template <typename T, typename... Args> T *cria(const QString &nome, Args &&...args)
{
    auto *w = new T(std::forward<Args>(args)...);
    w->setObjectName(nome);
    return w;
}

QLabel *rotulo(const QString &nome, const QString &texto);
QPushButton *botao(const QString &nome, const QString &texto);
// A log pane: lines as they came, scroll bars always there.
QPlainTextEdit *memo(const QString &nome);

// Puts `ordem` in the window's tab order after `anterior`, one after the other; returns the
// last, for the next part of the window to follow.
QWidget *encadeiaTab(QWidget *anterior, std::initializer_list<QWidget *> ordem);

} // namespace Controles
