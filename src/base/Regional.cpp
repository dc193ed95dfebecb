/*
 * Converts dates, times and numbers to and from Brazilian text without consulting the machine's
 * locale. Each reader first matches the whole text against a fixed pattern, then lets the Qt type
 * judge the values. The functions share no changing state; their patterns are built once, on first
 * use.
 */
#include "base/Regional.h"

#include <QLocale>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QDate dateFrom(const QRegularExpressionMatch &partes)
{
    // QDate itself rejects impossible days: 31/02/2024 fits the pattern but gives an invalid date.
    return QDate(partes.captured(u"ano").toInt(), partes.captured(u"mes").toInt(),
                 partes.captured(u"dia").toInt());
}

} // namespace

QDate textoParaData(const QString &texto)
{
    static const QRegularExpression formato(
        uR"(^\s*(?<dia>[0-9]{1,2})/(?<mes>[0-9]{1,2})/(?<ano>[0-9]{4})\s*$)"_s);
    const QRegularExpressionMatch partes = formato.match(texto);
    return partes.hasMatch() ? dateFrom(partes) : QDate();
}

QDateTime textoParaDataHora(const QString &texto)
{
    static const QRegularExpression formato(
        uR"(^\s*(?<dia>[0-9]{1,2})/(?<mes>[0-9]{1,2})/(?<ano>[0-9]{4}))"
        uR"((?:\s+(?<hora>[0-9]{1,2}):(?<minuto>[0-9]{2})(?::(?<segundo>[0-9]{2}))?)?\s*$)"_s);
    const QRegularExpressionMatch partes = formato.match(texto);
    if (!partes.hasMatch())
        return {};
    const QDate data = dateFrom(partes);
    // Parts missing from the text are captured as empty and convert to 0, so a date alone means
    // midnight. 24:00 fits the pattern but is refused as an invalid time.
    const QTime hora(partes.captured(u"hora").toInt(), partes.captured(u"minuto").toInt(),
                     partes.captured(u"segundo").toInt());
    if (!data.isValid() || !hora.isValid())
        return {};
    // A wall-clock value, in no zone: a time zone would cost a look-up of the system's zone
    // per value and could shift a time that summer time skipped (midnight of its first day).
    return QDateTime(data, hora, Qt::UTC);
}

QString dataParaTexto(const QDate &data)
{
    return data.isValid() ? data.toString(u"dd/MM/yyyy") : QString();
}

QString dataHoraParaTexto(const QDateTime &dataHora)
{
    if (!dataHora.isValid())
        return {};
    if (dataHora.time() == QTime(0, 0))
        return dataParaTexto(dataHora.date());
    return dataHora.toString(u"dd/MM/yyyy hh:mm:ss");
}

QString numeroParaTexto(double valor)
{
    if (valor == 0)
        return u"0"_s; // not "-0"
    return QString::number(valor, 'f', QLocale::FloatingPointShortest).replace(u'.', u',');
}

bool textoParaNumero(const QString &texto, double *valor)
{
    // A dot never matches, so "1.234,5" is refused rather than misread; "5," and ",5" are
    // accepted.
    static const QRegularExpression formato(
        uR"(^[+-]?(?:[0-9]+(?:,[0-9]*)?|,[0-9]+)(?:[eE][+-]?[0-9]+)?$)"_s);
    const QString numero = texto.trimmed();
    if (!formato.match(numero).hasMatch())
        return false;
    bool ok = false;
    const double lido = QLocale::c().toDouble(QString(numero).replace(u',', u'.'), &ok);
    // A text can fit the pattern and still fail here: "1e999" is too large for a double.
    if (!ok)
        return false;
    *valor = lido;
    return true;
}
