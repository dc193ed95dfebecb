#include "db/ConversaoHost.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "base/Texto.h"
#include "db/Parametros.h"

#include <ibase.h>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace {

enum class Destino
{
    Texto,
    Data,
    DataHora,
    Hora,
    Numero
};

Destino destinoDe(unsigned tipoSql)
{
    // The low bit of an SQL type only says that the column accepts NULL, so it is masked off
    // before comparing.
    switch (tipoSql & ~1u) {
    case SQL_TYPE_DATE:
        return Destino::Data;
    case SQL_TIMESTAMP:
        return Destino::DataHora;
    case SQL_TYPE_TIME:
        return Destino::Hora;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return Destino::Numero;
    default:
        return Destino::Texto;
    }
}

// Raised as Natureza::Valor, the same nature fb::lanca gives to a value the server itself refuses.
[[noreturn]] void falhaConversao(const Parametro &p, const QString &oQue)
{
    throw Erro(QStringLiteral("Erro de conversão no parâmetro %1: \"%2\" não é %3.")
                   .arg(p.nome(), p.valor(), oQue),
               Erro::Natureza::Valor);
}

QDateTime leDataHora(const Parametro &p)
{
    const QString t = p.valor().trimmed();
    QDateTime dh = textoParaDataHora(t);
    if (!dh.isValid()) {
        // The server's own year-first form is unambiguous; accept it as well.
        dh = QDateTime::fromString(t, Qt::ISODate);
        if (dh.isValid()) {
            // Relabels the value as UTC without moving the clock: 14:30 stays 14:30.
            dh.setTimeSpec(Qt::UTC);
        } else {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid())
                dh = d.startOfDay(Qt::UTC);
        }
    }
    return dh;
}

QString leNumero(const Parametro &p)
{
    // Allows a sign and a single separator, comma or point: "1,5", ".5" and "3," pass, but
    // "1.234,56" with its thousands point does not.
    static const QRegularExpression numero(QStringLiteral("^[-+]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString t = p.valor().trimmed();
    if (!numero.match(t).hasMatch())
        falhaConversao(p, QStringLiteral("um número"));
    t.replace(u',', u'.');
    return t;
}

QTime leHora(const Parametro &p)
{
    const QString t = p.valor().trimmed();
    QTime h = QTime::fromString(t, QStringLiteral("h:mm:ss"));
    if (!h.isValid())
        h = QTime::fromString(t, QStringLiteral("h:mm"));
    if (!h.isValid()) {
        // A text with a date and a time is accepted too, and only its time is kept.
        const QDateTime dh = leDataHora(p);
        if (dh.isValid())
            h = dh.time();
    }
    return h;
}

bool ehDigito(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits of `t` from `i` on as a number, at least `minimo` and at most `maximo` of them;
// -1 when there are fewer or more. `i` moves past them.
int digitos(QStringView t, qsizetype &i, int minimo, int maximo)
{
    int valor = 0;
    int n = 0;
    while (i < t.size() && ehDigito(t[i])) {
        if (++n > maximo)
            return -1;
        valor = valor * 10 + (t[i++].unicode() - u'0');
    }
    return n < minimo ? -1 : valor;
}

// The usual forms of a date parameter, "dd/mm/yyyy" or "dd/mm/yyyy hh:mm[:ss]" with nothing
// around them, read without regular expressions, as the server's "yyyy-mm-dd[ hh:mm:ss]";
// nothing for any other text, which the general reading takes. Gives what it would give.
std::optional<QString> dataRapida(QStringView t, bool comHora, bool soData)
{
    qsizetype i = 0;
    const int d = digitos(t, i, 1, 2);
    if (d < 0 || i >= t.size() || t[i++] != u'/')
        return std::nullopt;
    const int m = digitos(t, i, 1, 2);
    if (m < 0 || i >= t.size() || t[i++] != u'/')
        return std::nullopt;
    const int a = digitos(t, i, 4, 4);
    if (a < 0)
        return std::nullopt;
    int h = 0;
    int mi = 0;
    int s = 0;
    if (i < t.size()) {
        if (t[i++] != u' ' || (h = digitos(t, i, 1, 2)) < 0 || i >= t.size() || t[i++] != u':' ||
            (mi = digitos(t, i, 2, 2)) < 0)
            return std::nullopt;
        if (i < t.size() && (t[i++] != u':' || (s = digitos(t, i, 2, 2)) < 0 || i < t.size()))
            return std::nullopt;
    }
    if (!QDate::isValid(a, m, d) || !QTime::isValid(h, mi, s))
        return std::nullopt;
    if (soData)
        h = mi = s = 0;
    char16_t b[19];
    char16_t *p = b;
    EscreveDigitos(p, a, 4);
    *p++ = u'-';
    EscreveDigitos(p, m, 2);
    *p++ = u'-';
    EscreveDigitos(p, d, 2);
    if (comHora) {
        *p++ = u' ';
        EscreveDigitos(p, h, 2);
        *p++ = u':';
        EscreveDigitos(p, mi, 2);
        *p++ = u':';
        EscreveDigitos(p, s, 2);
    }
    return QString(reinterpret_cast<const QChar *>(b), p - b);
}

// A number of the usual form, ASCII digits with a sign, a decimal point or comma and nothing
// around them, as the server's text with a point; nothing for any other text, which the
// general reading takes.
std::optional<QString> numeroRapido(const QString &t)
{
    qsizetype i = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        ++i;
    qsizetype inteira = 0;
    while (i < t.size() && ehDigito(t[i])) {
        ++i;
        ++inteira;
    }
    qsizetype fracao = 0;
    qsizetype virgula = -1;
    if (i < t.size() && (t[i] == u'.' || t[i] == u',')) {
        if (t[i] == u',')
            virgula = i;
        ++i;
        while (i < t.size() && ehDigito(t[i])) {
            ++i;
            ++fracao;
        }
    }
    if (i != t.size() || (inteira == 0 && fracao == 0))
        return std::nullopt;
    if (virgula < 0)
        return t;
    QString comPonto = t;
    comPonto[virgula] = u'.';
    return comPonto;
}

} // namespace

std::optional<QString> textoParaServidor(const Parametro &p, unsigned tipoSql)
{
    if (p.nulo())
        return std::nullopt;
    const Destino destino = destinoDe(tipoSql);
    if (destino != Destino::Texto && p.valor().trimmed().isEmpty())
        return std::nullopt;

    if ((destino == Destino::Data || destino == Destino::DataHora) &&
        p.tipo() != TipoParametro::Float) {
        if (std::optional<QString> t = dataRapida(p.valor(), destino == Destino::DataHora,
                                                  p.tipo() == TipoParametro::Data))
            return t;
    }
    if (destino == Destino::Numero &&
        (p.tipo() == TipoParametro::Texto || p.tipo() == TipoParametro::String)) {
        if (std::optional<QString> t = numeroRapido(p.valor()))
            return t;
    }

    // A declared kind is first read as such, so a bad value fails whatever the column is.
    QDateTime dh;
    switch (p.tipo()) {
    case TipoParametro::Data:
    case TipoParametro::DataHora:
        dh = leDataHora(p);
        if (!dh.isValid() && p.tipo() == TipoParametro::DataHora) {
            // A time alone (the visit time of a mask field) is that time on day zero, as a
            // date-time value holds it; a TIME column keeps just the time.
            const QTime h = leHora(p);
            if (h.isValid())
                dh = QDateTime(QDate(1899, 12, 30), h, Qt::UTC);
        }
        if (!dh.isValid())
            falhaConversao(p, QStringLiteral("uma data válida"));
        if (p.tipo() == TipoParametro::Data)
            dh = dh.date().startOfDay(Qt::UTC);
        break;
    case TipoParametro::Float: {
        const QString n = leNumero(p);
        if (destino == Destino::Texto)
            return QString(n).replace(u'.', u',');
        break;
    }
    default:
        break;
    }

    switch (destino) {
    case Destino::Texto:
        if (dh.isValid())
            return p.tipo() == TipoParametro::Data ? dataParaTexto(dh.date())
                                                   : dataHoraParaTexto(dh);
        return p.valor();
    case Destino::Numero:
        return leNumero(p);
    case Destino::Hora: {
        const QTime h = dh.isValid() ? dh.time() : leHora(p);
        if (!h.isValid())
            falhaConversao(p, QStringLiteral("uma hora válida"));
        return h.toString(QStringLiteral("HH:mm:ss"));
    }
    case Destino::Data:
    case Destino::DataHora:
        if (!dh.isValid())
            dh = leDataHora(p);
        if (!dh.isValid())
            falhaConversao(p, QStringLiteral("uma data válida"));
        return destino == Destino::Data ? dh.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return p.valor();
}

QString decimalRegional(qint64 valor, int escala)
{
    if (escala >= 0) {
        QString t = QString::number(valor);
        return escala > 0 ? t + QString(escala, u'0') : t;
    }
    const bool negativo = valor < 0;
    // Unsigned so that the smallest 64-bit value has a magnitude too.
    const quint64 magnitude =
        negativo ? 0 - static_cast<quint64>(valor) : static_cast<quint64>(valor);
    QString digitos = QString::number(magnitude);
    const int casas = -escala;
    // Pads so that a digit is left before the comma: 5 with escala -2 becomes "005", split into
    // "0" and "05", which gives "0,05".
    if (digitos.size() <= casas)
        digitos = QString(casas - digitos.size() + 1, u'0') + digitos;
    QString inteira = digitos.left(digitos.size() - casas);
    QString fracao = digitos.right(casas);
    // With escala -2, 1250 splits into "12" and "50" and ends as "12,5"; 1200 loses its whole
    // fraction and ends as "12", without a comma.
    while (fracao.endsWith(u'0'))
        fracao.chop(1);
    QString t = fracao.isEmpty() ? inteira : inteira + u',' + fracao;
    return negativo && t != u"0" ? u'-' + t : t;
}
