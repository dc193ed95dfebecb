#pragma once

#include <QWidget>

class QPlainTextEdit;

// The page "ACS com problemas de recebimento": the batch run's list of agents it could not
// serve, one line each.
class PaginaProblemas : public QWidget
{
    Q_OBJECT

public:
    explicit PaginaProblemas(QWidget *parent = nullptr);

    void adicionaProblema(const QString &linha);
    void limpaProblemas();
    // Puts the page's list in the window's tab order after `anterior`; returns it.
    QWidget *encadeiaTab(QWidget *anterior);

private:
    QPlainTextEdit *MProblemas;
};
