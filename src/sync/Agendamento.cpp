/*
 * Turns the schedule boxes' texts into times and decides, tick by tick, whether the batch run
 * starts. Each tick compares the boxes with the clock's minute, then falls back on a time refused
 * earlier the same day. The callback's answer decides whether that time is kept or dropped.
 */
#include "sync/Agendamento.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

namespace {

// Gives -1 unless both characters are ASCII digits; the caller guarantees that inicio + 1 lies
// within the text.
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
    // The length is tested first because the at() calls here and in doisDigitos need all five
    // positions.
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
    // Seconds are dropped so that a tick at 08:00:30 still matches "08:00".
    const QTime minuto(agora.hour(), agora.minute());
    for (const QString &texto : horarios) {
        const QTime horario = HorarioAgendado(texto);
        if (horario.isValid() && horario == minuto)
            return true;
    }
    return false;
}

void AgendaLote::tique(const QStringList &horarios, const Relogio &relogio, const Execucao &executa)
{
    // Nothing to add while the schedule's own run goes on: whatever its ticks find, it covers.
    if (m_executando)
        return;
    // One clock reading serves the whole tick, so the minute matched and the minute remembered
    // cannot differ.
    const QDateTime agora = relogio();
    if (m_pendente.isValid() && m_pendente.date() != agora.date())
        m_pendente = QDateTime();

    QTime horario;
    bool atrasado = false;
    // Passes false for emAndamento so that a busy moment reaches executa, whose refusal is what
    // gets the time remembered.
    if (HoraDeSincronizar(horarios, false, [&agora] { return agora; })) {
        horario = QTime(agora.time().hour(), agora.time().minute());
    } else if (m_pendente.isValid()) {
        horario = m_pendente.time();
        atrasado = true;
    } else {
        return;
    }

    bool iniciou = false;
    {
        // Restores the flag even when executa throws; otherwise every later tick would return at
        // once.
        const QScopedValueRollback executando(m_executando, true);
        iniciou = executa(atrasado ? linhaAtraso(horario, agora.time()) : QString());
    }
    // A started run clears the waiting time, even one older than the minute just matched. After a
    // refusal the first time stays: with 08:00 waiting and 09:00 refused too, the delay line still
    // names 08:00.
    if (iniciou)
        m_pendente = QDateTime();
    else if (!m_pendente.isValid())
        m_pendente = QDateTime(agora.date(), horario);
}

QString AgendaLote::linhaAtraso(const QTime &horario, const QTime &inicio)
{
    return u"Processamento agendado das %1 iniciado às %2 (havia outra operação em andamento)."_s
        .arg(horario.toString(u"HH:mm"_s), inicio.toString(u"HH:mm"_s));
}
