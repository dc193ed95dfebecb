/*
 * Turns column texts into a ValorCampo, which is a null, a number, a quoted text or a parameter,
 * by the rules of inserts, updates and dates. From there a value takes one of two paths.
 * ValorCampo::sql writes it into the text of a statement, while FormaParametrizadaDe gives a
 * marker and a value that vincula binds, so that a prepared statement can be run again with other
 * values. Numbers are checked before they become literals, because sql() writes them unquoted.
 */
#include "sql/ValorCampo.h"

#include "base/Erro.h"
#include "base/Regional.h"
#include "base/Texto.h"

#include <algorithm>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The most digits an exact numeric holds on the host.
constexpr qsizetype MaxDigitosNumero = 18;
// The most digits of a whole number that surely fits a double (the largest is about 1.8e308).
constexpr qsizetype MaxDigitosDouble = 308;

ValorCampo nulo()
{
    return {ValorCampo::Forma::Nulo, {}, {}};
}

// The literal reaches the statement without quotes, so callers pass only text already reduced to
// digits, a sign and a point.
ValorCampo numero(const QString &literal)
{
    return {ValorCampo::Forma::Numero, literal, {}};
}

// Holds the content raw; sql() doubles its quotes, and doing so here as well would double them
// twice.
ValorCampo texto(const QString &conteudo)
{
    return {ValorCampo::Forma::Texto, conteudo, {}};
}

ValorCampo parametro(TipoParametro tipo, const QString &valor)
{
    return {ValorCampo::Forma::Parametro, valor, tipo};
}

// "MM/dd/yyyy", then " HH:mm" when `comHora`, as QDate::toString writes them, for a valid date
// of the years the host keeps (1 to 9999).
QString dataAmericana(QDate data, bool comHora = false, QTime hora = {})
{
    // The buffer starts uninitialised, so the pieces must fill it exactly: 2+1+2+1+4 is 10
    // characters, and a blank with "HH:mm" adds 6.
    QString t(comHora ? 16 : 10, Qt::Uninitialized);
    auto *p = reinterpret_cast<char16_t *>(t.data());
    EscreveDigitos(p, data.month(), 2);
    *p++ = u'/';
    EscreveDigitos(p, data.day(), 2);
    *p++ = u'/';
    EscreveDigitos(p, data.year(), 4);
    if (comHora) {
        *p++ = u' ';
        EscreveDigitos(p, hora.hour(), 2);
        *p++ = u':';
        EscreveDigitos(p, hora.minute(), 2);
    }
    return t;
}

// dataAmericana has four places for the year, so a date must pass this test before going there.
bool anoDoHost(QDate data)
{
    return data.isValid() && data.year() >= 1 && data.year() <= 9999;
}

[[noreturn]] void valorInvalido(const QString &campo, const QString &valor)
{
    throw Erro(u"Valor inválido para o campo %1: \"%2\""_s.arg(campo, valor),
               Erro::Natureza::Valor);
}

} // namespace

bool EhDecimal(const QString &valor)
{
    // The pattern must match the whole text: "-12.50" passes, while ".5", "5.", "+5" and "1e3" do
    // not.
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(u"-?[0-9]+(\\.[0-9]+)?"_s));
    return decimal.match(valor).hasMatch();
}

// "12,5" becomes "12.5". A thousands point is refused: "1.234,5" would hold two points. The error
// quotes the value as it came, not the changed text.
QString DecimalDoInsert(const QString &campo, const QString &valor)
{
    const QString decimal = TrocaCaractere(valor, u","_s, u"."_s);
    if (!EhDecimal(decimal))
        valorInvalido(campo, valor);
    return decimal;
}

// " 007 " gives "7" and "000" gives "0", while "-5" and "1.5" both give "0". No input raises an
// error.
QString InteiroDoInsert(const QString &valor)
{
    // Only an unsigned whole number survives; anything else is written as 0. Blanks around it
    // (spaces and control characters) are no part of it. Read digit by digit, as the rows of a
    // whole municipality go through here.
    qsizetype inicio = 0;
    qsizetype fim = valor.size();
    while (inicio < fim && valor.at(inicio).unicode() <= u' ')
        ++inicio;
    while (fim > inicio && valor.at(fim - 1).unicode() <= u' ')
        --fim;
    if (inicio == fim)
        return u"0"_s;
    for (qsizetype i = inicio; i < fim; ++i) {
        if (valor.at(i) < u'0' || valor.at(i) > u'9')
            return u"0"_s;
    }
    // The digits themselves rather than a double: past 15 digits a double rounds.
    while (inicio < fim - 1 && valor.at(inicio) == u'0')
        ++inicio;
    // So many digits that no double holds them count as no number, as they always did.
    if (fim - inicio > MaxDigitosDouble && TextoParaFloat(valor, 0) == 0)
        return u"0"_s;
    // When nothing was cut off, the original string is returned and no new one is built.
    return inicio == 0 && fim == valor.size() ? valor : valor.mid(inicio, fim - inicio);
}

QString ValorCampo::sql(const QString &campo) const
{
    switch (forma) {
    case Forma::Nulo:
        return u"null"_s;
    case Forma::Numero:
        return texto;
    case Forma::Texto:
        // Works on a copy, since the method is const: D'Avila is written as 'D''Avila'.
        return u'\'' + QString(texto).replace(u'\'', u"''"_s) + u'\'';
    case Forma::Parametro:
        // Only the marker is written here; whoever builds the statement must still bind the value
        // under "p" and the column's name.
        return u":p"_s + campo;
    case Forma::Nenhum:
        break;
    }
    return {};
}

// The two databases differ only in texts and dates: the host gets a String parameter and a checked
// date literal, the mobile database a Texto parameter for both. Empty whole numbers, dates, times
// and decimals become null, but an empty Texto or DataHora still goes as a parameter.
ValorCampo ValorCampoInsert(BancoDestino banco, const QString &campo, const QString &valor,
                            TipoCampo tipo)
{
    if (tipo == TipoCampo::Inteiro)
        return valor.isEmpty() ? nulo() : numero(InteiroDoInsert(valor));
    if (tipo == TipoCampo::Texto)
        return parametro(banco == BancoDestino::Host ? TipoParametro::String : TipoParametro::Texto,
                         valor);
    if (tipo == TipoCampo::Data) {
        if (valor.isEmpty() || valor == MascaraData)
            return nulo();
        // The mobile database keeps the date text exactly as it came.
        if (banco == BancoDestino::Mobile)
            return parametro(TipoParametro::Texto, valor);
        const QDate data = textoParaData(valor);
        if (!data.isValid())
            valorInvalido(campo, valor);
        // Years outside 1 to 9999 do not fit the fixed buffer and go through QDate::toString.
        return texto(anoDoHost(data) ? dataAmericana(data) : data.toString(u"MM/dd/yyyy"));
    }
    if (tipo == TipoCampo::Hora) {
        if (valor.isEmpty() || valor == MascaraHora)
            return nulo();
        return parametro(TipoParametro::DataHora, valor);
    }
    if (tipo == TipoCampo::DataHora)
        return parametro(TipoParametro::DataHora, valor);
    if (tipo == TipoCampo::Decimal) {
        if (valor.isEmpty())
            return nulo();
        return numero(DecimalDoInsert(campo, valor));
    }
    // TextoOuNulo ends here with a default ValorCampo, which is not the same as a null.
    return {};
}

// Stricter than the insert on Inteiro: a bad value raises Erro instead of becoming 0, and "-5" or
// "1.5" is kept as given. Dates and decimals are not checked here; their text goes on in a typed
// parameter.
ValorCampo ValorCampoUpdate(const QString &campo, const QString &valor, TipoCampo tipo)
{
    if (tipo == TipoCampo::Inteiro) {
        if (valor.isEmpty())
            return nulo();
        if (!EhDecimal(valor))
            valorInvalido(campo, valor);
        return numero(valor);
    }
    if (tipo == TipoCampo::Texto)
        return parametro(TipoParametro::String, valor);
    if (tipo == TipoCampo::TextoOuNulo)
        return valor.isEmpty() ? nulo() : texto(valor);
    if (tipo == TipoCampo::Data) {
        if (valor.isEmpty() || valor == MascaraData)
            return nulo();
        return parametro(TipoParametro::Data, valor);
    }
    if (tipo == TipoCampo::Decimal) {
        if (valor.isEmpty())
            return nulo();
        return parametro(TipoParametro::Float, valor);
    }
    return {};
}

// Raises nothing: a text that is not a plain decimal, "12,5" included, gives a default ValorCampo.
ValorCampo ValorNumero(const QString &valor)
{
    return EhDecimal(valor) ? numero(valor) : ValorCampo{};
}

// Only the blank date mask becomes null. An empty text stays an empty literal, unlike TextoOuNulo
// in an update.
ValorCampo ValorTextoOuNulo(const QString &conteudo)
{
    return conteudo == MascaraData ? nulo() : texto(conteudo);
}

// "2024-03-15 10:30" is first turned into "15/03/2024", losing its time, and gives '03/15/2024'.
// "15/03/2024 10:30:45" keeps its time to the minute and gives '03/15/2024 10:30'.
ValorCampo ValorDataSQL(const QString &valor)
{
    QString data = valor;
    // Databases hand dates over year first; only the date part is kept.
    if (data.size() >= 8 && data.at(4) == u'-' && data.at(7) == u'-')
        data = data.mid(8, 2) + u'/' + data.mid(5, 2) + u'/' + data.left(4);

    if (data.isEmpty() || data == u"//")
        return nulo();
    // Catches the blank mask even when a time part follows it.
    if (data.left(10) == MascaraData)
        return nulo();

    // The length alone decides: ten characters are read as a date, any other length as a date with
    // a time.
    if (data.size() == 10) {
        const QDate dia = textoParaData(data);
        if (!dia.isValid())
            throw Erro(u"\"%1\" não é uma data válida."_s.arg(valor), Erro::Natureza::Valor);
        return texto(dia.toString(u"MM/dd/yyyy"));
    }
    const QDateTime momento = textoParaDataHora(data);
    if (!momento.isValid())
        throw Erro(u"\"%1\" não é uma data e hora válida."_s.arg(valor), Erro::Natureza::Valor);
    return texto(momento.toString(u"MM/dd/yyyy HH:mm"));
}

// Valid moments in the host's years are written directly. The rest take the longer way through
// text and ValorDataSQL, so both ways must keep the same format. Only exact midnight drops the
// time: 00:00:30 is still written with " 00:00".
ValorCampo ValorMomentoSQL(const QDateTime &momento)
{
    if (momento.isValid()) {
        const QDate dia = momento.date();
        const QTime hora = momento.time();
        // The date alone at midnight, as dataHoraParaTexto writes it.
        if (anoDoHost(dia))
            return texto(hora == QTime(0, 0) ? dataAmericana(dia) : dataAmericana(dia, true, hora));
    }
    return ValorDataSQL(dataHoraParaTexto(momento));
}

// `parametro` is the name given to FormaParametrizadaDe, without the colon. A null clears the
// parameter and ignores `tipo`.
void FormaParametrizada::vincula(ComandoSql &q, const QString &parametro) const
{
    Parametro &p = q.paramByName(parametro);
    if (nulo) {
        p.clear();
        return;
    }
    switch (tipo) {
    case TipoParametro::Texto:
        p.setAsText(valor);
        break;
    case TipoParametro::String:
        p.setAsString(valor);
        break;
    case TipoParametro::Data:
        p.setAsDate(valor);
        break;
    case TipoParametro::DataHora:
        p.setAsDateTime(valor);
        break;
    case TipoParametro::Float:
        p.setAsFloat(valor);
        break;
    }
}

// Gives no value when there is nothing to write or when the value does not fit the cast's limits;
// the caller must be ready for that. The marker depends on the form and, for numbers, on the count
// of decimals, so two values of one column can need different statement texts.
std::optional<FormaParametrizada>
FormaParametrizadaDe(const ValorCampo &v, const QString &parametro, const QString &charset)
{
    // Put together piece by piece: every column of every record imported comes through here.
    QString marcador;
    const auto comeca = [&](QStringView antes, qsizetype depois) {
        // Reserves room for the whole marker at once; `depois` is the space for what the caller
        // appends, and only a hint.
        marcador.reserve(antes.size() + 1 + parametro.size() + depois);
        marcador.append(antes).append(u':').append(parametro);
    };
    switch (v.forma) {
    case ValorCampo::Forma::Nenhum:
        return std::nullopt;
    case ValorCampo::Forma::Nulo:
        comeca({}, 0);
        return FormaParametrizada{marcador, true, TipoParametro::Texto, {}};
    case ValorCampo::Forma::Parametro:
        comeca({}, 0);
        return FormaParametrizada{marcador, false, v.tipo, v.texto};
    case ValorCampo::Forma::Texto: {
        if (v.texto.size() > MaxTextoParametrizado)
            return std::nullopt;
        static const QString tamanho = QString::number(MaxTextoParametrizado);
        comeca(u"cast(", 32 + charset.size());
        marcador.append(u" as varchar(").append(tamanho).append(u") character set ");
        marcador.append(charset).append(u')');
        return FormaParametrizada{marcador, false, TipoParametro::String, v.texto};
    }
    case ValorCampo::Forma::Numero: {
        // The literal's exact numeric: as many decimals as it writes, its digits counted
        // without the sign and the zeros in front.
        const qsizetype ponto = v.texto.indexOf(u'.');
        const qsizetype escala = ponto < 0 ? 0 : v.texto.size() - ponto - 1;
        qsizetype total = 0;
        qsizetype zeros = 0;
        for (const QChar c : v.texto) {
            if (c == u'-' || c == u'.')
                continue;
            // A zero counts as leading only while all digits before it were zeros: "-0.05" has
            // total 3 and zeros 2.
            if (c == u'0' && zeros == total)
                ++zeros;
            ++total;
        }
        // At least one digit is kept, so "0.00" counts as 1 rather than 0.
        const qsizetype digitos = total - std::min(zeros, std::max<qsizetype>(total - 1, 0));
        // The scale needs its own test: a 1 in the nineteenth decimal place is a single digit but
        // has scale 19.
        if (digitos > MaxDigitosNumero || escala > MaxDigitosNumero)
            return std::nullopt;
        static const QString precisao = QString::number(MaxDigitosNumero);
        comeca(u"cast(", 24);
        marcador.append(u" as numeric(").append(precisao).append(u',');
        marcador.append(QString::number(escala)).append(u"))");
        // The value travels as text and the cast makes it a number: "12.50" with the name p0 gives
        // cast(:p0 as numeric(18,2)).
        return FormaParametrizada{marcador, false, TipoParametro::String, v.texto};
    }
    }
    return std::nullopt;
}
