#pragma once

#include "sync/SincronizacaoLote.h"

#include <QWidget>

class ContextoJanela;
class MaskEdit;
class PaginaProblemas;
class QGroupBox;
class QLabel;
class QPushButton;
struct ParametrosMobile;

// The page "Selecionar todos os ACS": the batch run of every agent marked for tablets, the
// agent it is at, and the three hours of its schedule.
class PaginaTodos : public QWidget
{
    Q_OBJECT

public:
    // The run empties `problemas` when it starts.
    PaginaTodos(ContextoJanela &contexto, PaginaProblemas &problemas, QWidget *parent = nullptr);

    // The schedule's hour boxes, to and from the settings; the options are not this page's.
    void leHorarios(ParametrosMobile &parametros) const;
    void mostraHorarios(const ParametrosMobile &parametros);
    // Their texts as the schedule reads them on every tick.
    QStringList horarios() const;

    // The batch run, from this page's button, the tray's command and the schedule. While
    // another operation runs, here or in another process on the same settings folder, it starts
    // nothing, and the operator is told why (`avisaRecusa`); the schedule, with no one at the
    // window, is not (it tries again later: AgendaLote). `linhaAtraso` goes to the problems
    // list after the start line.
    FimSincronizacao sincronizaTodos(bool avisaRecusa = true, const QString &linhaAtraso = {});
    // The agent the run is at (LSituacao), shown at once.
    void setSituacao(const QString &texto);

    // The window's HabilitaItens and DesabilitaItens: the schedule, not the batch button.
    void setAgendamentoHabilitado(bool habilitado);
    // Puts the page's controls in the window's tab order after `anterior`; returns the last.
    QWidget *encadeiaTab(QWidget *anterior);

private:
    void BGravarClick();
    void BBaixarNuvemTodosClick();

    ContextoJanela &m_contexto;
    PaginaProblemas &m_problemas;
    QGroupBox *GBAgendamento;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    MaskEdit *MEHorario1;
    MaskEdit *MEHorario2;
    MaskEdit *MEHorario3;
    QPushButton *BGravar;
    QPushButton *BBaixarNuvemTodos;
    QLabel *LSituacao;
};
