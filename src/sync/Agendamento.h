#pragma once

#include "base/Relogio.h"

#include <functional>
#include <optional>

#include <QDateTime>
#include <QStringList>
#include <QTime>

// A schedule box's text as a run time: "hh:mm" with hours 00 to 23 and minutes 00 to 59.
// Anything else is no run time (an invalid QTime) and never starts a run: the blank mask
// "  :  ", an empty text, a half-filled box ("08: 5", " 8:00") or a time that does not exist
// ("99:99").
QTime HorarioAgendado(const QString &texto);

// The schedule's decision, taken on every tick of its timer (every 30 seconds): whether the batch
// run starts now. It does when no operation is under way (`emAndamento`: the one-operation mark,
// which a running batch holds) and the clock's hours and minutes equal the run time of one of the
// boxes (`horarios`, the texts of the three). Nothing else holds it back: a run that ends within
// the minute of its time is started again by the next tick of that minute, one that lasts past it
// is not.
bool HoraDeSincronizar(const QStringList &horarios, bool emAndamento,
                       const Relogio &relogio = RelogioDoSistema);

// The schedule between ticks. A scheduled time whose run was refused because another operation
// held the one-operation mark (in this process or in another on the same settings folder) is
// remembered, and the batch starts as soon as a tick finds the mark free, the same day, saying
// so in its first lines. A time missed because the program was not running is not caught up,
// and one still waiting at midnight is let go: the next day's times come as usual.
class AgendaLote
{
public:
    // The batch run behind the schedule: given the line it writes after its start line (empty
    // for a run on time), it returns false when it was refused and started nothing.
    using Execucao = std::function<bool(const QString &linhaAtraso)>;

    // The tick: runs `executa` when a box holds the clock's minute (HoraDeSincronizar) or a
    // time refused earlier today waits. The schedule's own run pumps events and so the ticks of
    // its length; they do nothing, as that run already covers them.
    void tique(const QStringList &horarios, const Relogio &relogio, const Execucao &executa);

    // The time waiting for the mark, if any (invalid: none).
    QDateTime pendente() const { return m_pendente; }

    // "Processamento agendado das 08:00 iniciado às 08:05 (havia outra operação em andamento)."
    static QString linhaAtraso(const QTime &horario, const QTime &inicio);

private:
    QDateTime m_pendente;
    bool m_executando = false;
};
