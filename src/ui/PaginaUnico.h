#pragma once

#include "context/Agente.h"

#include <optional>

#include <QWidget>

class ContextoJanela;
class MaskEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// The page "Selecionar um ACS": the agent chosen by code or with the search dialog, the
// period, and the two single-agent commands.
class PaginaUnico : public QWidget
{
    Q_OBJECT

public:
    explicit PaginaUnico(ContextoJanela &contexto, QWidget *parent = nullptr);

    // Its share of the window's HabilitaItens and DesabilitaItens: the commands and the dates
    // only with an agent's code and name on the page.
    void habilitaItens();
    void desabilitaItens();
    // After a login the operator starts at the code, when it can take the focus.
    void focaCodigo();
    // Puts the page's controls in the window's tab order after `anterior`; returns the last.
    QWidget *encadeiaTab(QWidget *anterior);

signals:
    // An agent was found by the code: the window enables its items (HabilitaItens), the
    // agent's commands and dates with them.
    void agenteEscolhido();

protected:
    // F2 in the code field opens the search; leaving the code or a date checks it.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Choosing the agent and the dates.
    void ECodProfissionalExit();
    void SPProfissionalClick();
    void MEDataInicialExit();
    void MEDataFinalExit();
    bool preparaProcura();
    void ajustaData(MaskEdit *campo);
    // An agent found on the host, on the page: labels, code, the agent's copy of the working
    // mobile file.
    void mostraAgente(const Agente &agente);
    // A code change that could not be looked at: the code box shows the agent on the page
    // again, or, with none, the page shows no agent.
    void voltaAoAgenteMostrado();
    // The agent of the code box as the host has him now (reached again if it went away).
    std::optional<Agente> agenteDoCodigo();
    // The agent's commands and dates.
    void habilitaComandos(bool habilitados);
    // At the start of a command, under the one-operation mark: the agent of the code box as the
    // host has him now, when he is the one shown; otherwise the operator is told and nothing is
    // returned.
    std::optional<Agente> agenteConferido();

    // The single-agent commands.
    void BTransferirParaMobileClick();
    void BBaixarArquivoFtpClick();

    ContextoJanela &m_contexto;
    QLabel *Label3;
    QLineEdit *ECodProfissional;
    QToolButton *SPProfissional;
    QLabel *LNomeProfissional;
    QLabel *Label6;
    QLabel *LCns;
    QLabel *Label4;
    MaskEdit *MEDataInicial;
    QLabel *Label5;
    MaskEdit *MEDataFinal;
    QPushButton *BTransferirParaMobile;
    QPushButton *BBaixarArquivoFtp;
    // The code field's exit shows boxes, which move the focus: it must not run inside itself.
    bool m_saindoDoCodigo = false;
    // The code of the agent whose name and card the page shows; empty: none.
    QString m_codigoMostrado;
};
