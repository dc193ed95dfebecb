#pragma once

#include <QWidget>

class ContextoJanela;
class QCheckBox;
class QPushButton;
struct ParametrosMobile;

// The page "Opções": what a single-agent export and the batch run put in the tablet file, saved
// for every copy of the integrator on the host by "Gravar".
class PaginaOpcoes : public QWidget
{
    Q_OBJECT

public:
    explicit PaginaOpcoes(ContextoJanela &contexto, QWidget *parent = nullptr);

    // The eight boxes, to and from the settings; the hours are not this page's.
    void leOpcoes(ParametrosMobile &parametros) const;
    void mostraOpcoes(const ParametrosMobile &parametros);

    // The window's HabilitaItens and DesabilitaItens: the boxes, not the button.
    void setOpcoesHabilitadas(bool habilitadas);
    // Puts the page's controls in the window's tab order after `anterior`; returns the last.
    QWidget *encadeiaTab(QWidget *anterior);

private:
    void CBCartaoSusTodosClick();
    void BGravarDadosClick();

    ContextoJanela &m_contexto;
    QCheckBox *CBIncluirTodasAreas;
    QCheckBox *CBIncluirTodasMicro;
    QCheckBox *CBCartaoSusTodos;
    QCheckBox *CBCartaoSus7;
    QCheckBox *CBCartaoSus8;
    QCheckBox *CBCartaoSusBranco;
    QCheckBox *CBCartaoSusBloqAlt;
    QCheckBox *CBCartaoSusBloqInc;
    QPushButton *BGravarDados;
};
