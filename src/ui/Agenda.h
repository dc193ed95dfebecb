#pragma once

#include "sync/Agendamento.h"

#include <QObject>

class ContextoJanela;
class PaginaTodos;
class QTimer;

// The batch run's schedule: every half minute the hours of "Selecionar todos os ACS" are
// compared with the clock, whether the window is shown or hidden in the tray; a time that came
// while another operation ran starts the batch once it has ended (AgendaLote).
class Agenda : public QObject
{
    Q_OBJECT

public:
    Agenda(QObject &dono, ContextoJanela &contexto, PaginaTodos &todos);

    // The tick: the batch run starts at a scheduled minute, or later that day when another
    // operation held the mark at that minute.
    void Timer1Timer();

private:
    ContextoJanela &m_contexto;
    PaginaTodos &m_todos;
    AgendaLote m_agenda;
    QTimer *Timer1;
};
