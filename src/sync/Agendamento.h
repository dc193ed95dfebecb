#pragma once

#include "base/Relogio.h"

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
