#include "ui/Agenda.h"

#include "context/OperacaoEmAndamento.h"
#include "sync/Agendamento.h"
#include "ui/ContextoJanela.h"
#include "ui/PaginaTodos.h"

#include <QTimer>

using namespace Qt::StringLiterals;

Agenda::Agenda(QObject &dono, ContextoJanela &contexto, PaginaTodos &todos)
    : QObject(&dono), m_contexto(contexto), m_todos(todos)
{
    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(30000);
    m_contexto.liga(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

void Agenda::Timer1Timer()
{
    if (HoraDeSincronizar(m_todos.horarios(), OperacaoEmAndamento::ativa(), m_contexto.relogio()))
        m_todos.sincronizaTodos(false);
}
