#include "sync/Agendamento.h"

namespace {

int doisDigitos(const QString &texto, qsizetype inicio)
{
    const QChar a = texto.at(inicio);
    const QChar b = texto.at(inicio + 1);
    if (a < u'0' || a > u'9' || b < u'0' || b > u'9')
        return -1;
    return (a.unicode() - u'0') * 10 + (b.unicode() - u'0');
}

} // namespace

QTime HorarioAgendado(const QString &texto)
{
    if (texto.size() != 5 || texto.at(2) != u':')
        return {};
    const int horas = doisDigitos(texto, 0);
    const int minutos = doisDigitos(texto, 3);
    if (horas < 0 || horas > 23 || minutos < 0 || minutos > 59)
        return {};
    return QTime(horas, minutos);
}

bool HoraDeSincronizar(const QStringList &horarios, bool emAndamento, const Relogio &relogio)
{
    if (emAndamento)
        return false;
    const QTime agora = relogio().time();
    const QTime minuto(agora.hour(), agora.minute());
    for (const QString &texto : horarios) {
        const QTime horario = HorarioAgendado(texto);
        if (horario.isValid() && horario == minuto)
            return true;
    }
    return false;
}
