/*
 * Hands out the machine's local time, read afresh at each call.
 */
#include "base/Relogio.h"

QDateTime RelogioDoSistema()
{
    return QDateTime::currentDateTime();
}
