/*
 * Feeds a 30-second timer into AgendaLote, which gets the scheduled hours, the clock and a
 * callback that starts the batch.
 */
#include "ui/Agenda.h"

#include "sync/SincronizacaoLote.h"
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
    // The callback gives false only for Recusada, so a refused run is told apart from one that
    // ran.
    m_agenda.tique(m_todos.horarios(), m_contexto.relogio(), [this](const QString &linhaAtraso) {
        return m_todos.sincronizaTodos(false, linhaAtraso) != FimSincronizacao::Recusada;
    });
}
