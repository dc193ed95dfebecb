/*
 * Builds named labels, buttons and log panes through cria() and links widgets into one tab order.
 */
#include "ui/Controles.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace Controles {

QLabel *rotulo(const QString &nome, const QString &texto)
{
    return cria<QLabel>(nome, texto);
}

QPushButton *botao(const QString &nome, const QString &texto)
{
    return cria<QPushButton>(nome, texto);
}

QPlainTextEdit *memo(const QString &nome)
{
    auto *m = cria<QPlainTextEdit>(nome);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return m;
}

QWidget *encadeiaTab(QWidget *anterior, std::initializer_list<QWidget *> ordem)
{
    // setTabOrder links one pair at a time: for A and {B, C} it gets (A, B), then (B, C). An empty
    // list returns `anterior` unchanged.
    for (QWidget *w : ordem) {
        QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
    return anterior;
}

} // namespace Controles
