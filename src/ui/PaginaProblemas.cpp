/*
 * Keeps the problem lines in a read-only text box that fills the page; the box is their only store
 * here, so clearing it drops them, and each line added becomes a paragraph of its own.
 */
#include "ui/PaginaProblemas.h"

#include "ui/Controles.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

PaginaProblemas::PaginaProblemas(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"TSProblemas"_s);
    MProblemas = Controles::memo(u"MProblemas"_s);
    MProblemas->setReadOnly(true);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(MProblemas);
}

void PaginaProblemas::adicionaProblema(const QString &linha)
{
    MProblemas->appendPlainText(linha);
}

void PaginaProblemas::limpaProblemas()
{
    MProblemas->clear();
}

QWidget *PaginaProblemas::encadeiaTab(QWidget *anterior)
{
    return Controles::encadeiaTab(anterior, {MProblemas});
}
