#pragma once

#include <functional>

#include <QDateTime>

// The local date and time as the runs, their numbering and the schedule read them; tests hand
// in a clock of their own.
using Relogio = std::function<QDateTime()>;
// The machine's clock.
QDateTime RelogioDoSistema();
