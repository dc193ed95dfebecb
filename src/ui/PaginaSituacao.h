#pragma once

#include <QPointer>
#include <QWidget>

class ContextoJanela;
class DialogoHistorico;
class QLabel;
class QPlainTextEdit;
class QTableWidget;
struct SituacaoGeral;

// The page "Situação dos ACS": one row per agent marked for tablets with his last receiving and
// sending runs, the tablet's last work and the records set aside still waiting, from the run
// history; a row that needs attention stands out. A double click opens the agent's history.
// Under the table, the summary of the last operation the history keeps. The page grows with
// the window, and its columns share the width so that all are in sight.
class PaginaSituacao : public QWidget
{
    Q_OBJECT

public:
    explicit PaginaSituacao(ContextoJanela &contexto, QWidget *parent = nullptr);

    // Reads the host's agents and the history again, and the open history dialog with them.
    // Nothing while an operation holds the mark: its end reads them.
    void atualiza();
    // Logged in: the history dialog may re-import a kept copy.
    void setReimportacaoHabilitada(bool habilitada);
    // Puts the page's table in the window's tab order after `anterior`; returns it.
    QWidget *encadeiaTab(QWidget *anterior);

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void mostra(const SituacaoGeral &situacao);
    // The columns of fixed values as wide as those values and their headings; the others
    // share the rest.
    void ajustaColunas();
    void abreHistorico(int linha);

    ContextoJanela &m_contexto;
    QLabel *LFalhaSituacao;
    QTableWidget *GSituacao;
    QLabel *LResumo;
    QPlainTextEdit *MResumo;
    QPointer<DialogoHistorico> m_historico;
    bool m_reimportacao = false;
};
