#pragma once

#include <QObject>

class ContextoJanela;
class PaginaTodos;
class QTimer;

// The batch run's schedule: every half minute the hours of "Selecionar todos os ACS" are
// compared with the clock, whether the window is shown or hidden in the tray.
class Agenda : public QObject
{
    Q_OBJECT

public:
    Agenda(QObject &dono, ContextoJanela &contexto, PaginaTodos &todos);

    // The tick: the batch run starts at a scheduled minute while nothing else runs.
    void Timer1Timer();

private:
    ContextoJanela &m_contexto;
    PaginaTodos &m_todos;
    QTimer *Timer1;
};
