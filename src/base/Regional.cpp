#include "base/Regional.h"

#include <optional>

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

// "dd/mm/yyyy" or "d/m/yyyy" with nothing around it, read as the pattern below reads it (an
// impossible day gives an invalid date); nothing for any other text, which the pattern reads.
// Most dates are written this way, and the import reads one in most of its records.
std::optional<QDate> dataCurta(const QString &t)
{
    qsizetype i = 0;
    const auto parte = [&](int minimo, int maximo) {
        int valor = 0;
        int n = 0;
        while (i < t.size() && t.at(i) >= u'0' && t.at(i) <= u'9' && n < maximo) {
            valor = valor * 10 + (t.at(i++).unicode() - u'0');
            ++n;
        }
        return n < minimo ? -1 : valor;
    };
    const int d = parte(1, 2);
    if (d < 0 || i >= t.size() || t.at(i++) != u'/')
        return std::nullopt;
    const int m = parte(1, 2);
    if (m < 0 || i >= t.size() || t.at(i++) != u'/')
        return std::nullopt;
    const int a = parte(4, 4);
    if (a < 0 || i != t.size())
        return std::nullopt;
    return QDate(a, m, d);
}

} // namespace

QDate textoParaData(const QString &texto)
{
    if (const std::optional<QDate> curta = dataCurta(texto))
        return *curta;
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
