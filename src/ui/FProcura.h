#pragma once

#include "db/HostQuery.h"
#include "db/HostTransaction.h"

#include <QDialog>

class ListaConsulta;
class QFrame;
class QLineEdit;
class QRadioButton;
class TDM;

// The search dialog ("Procura"): a list of the rows of a query that the caller sets up, and a
// text that narrows it by a part of the name, its start, or words in order. The caller gives
// IBQProcura a statement whose filter takes :pdes against an upper-case column, sets the
// list's fields, opens the query in IBTProcura, shows the dialog modally and reads
// ProcuraRetorno: the key of the chosen row, empty when nothing was chosen.
class TFProcura : public QDialog
{
    Q_OBJECT

public:
    TFProcura(TDM &dm, QWidget *parent = nullptr);
    ~TFProcura() override;

    void FormShow();
    void Edit1Change();
    // Double click, or Enter in the list: the current row is the choice.
    void DBLookupListBox1DblClick();

    QFrame *Panel1;
    QRadioButton *RBTrecho;
    QRadioButton *RBNome;
    QRadioButton *RBQualquer;
    QLineEdit *Edit1;
    QFrame *Panel2;
    ListaConsulta *DBLookupListBox1;

    // The dialog's own transaction, apart from the program's host transaction.
    HostTransaction IBTProcura;
    HostQuery IBQProcura;

    QString ProcuraRetorno;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;

private:
    // The wheel moves the choice, one row a notch, as the arrow keys do.
    void LookupListBoxWheel(int delta);
    void mostraErro(const std::exception &erro);

    int m_roda = 0;
};
