#include "sql/Construtores.h"

#include "db/HostQuery.h"
#include "db/MobileQuery.h"
#include "sql/Erro.h"
#include "sql/Regional.h"
#include "sql/Texto.h"

#include <optional>

#include <QDate>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

const QString MascaraData = u"  /  /    "_s;
const QString MascaraHora = u"  :  "_s;
const QString Nulo = u"null"_s;

enum class Banco
{
    Host,
    Movel
};

// What one column puts into the statement: its value part and, when that part is a
// parameter, how the parameter is declared. No value part means an unknown code.
struct Valor
{
    std::optional<QString> sql;
    std::optional<TipoParametro> parametro;
};

[[noreturn]] void valorInvalido(const QString &campo, const QString &valor)
{
    throw Erro(u"Valor inválido para o campo %1: \"%2\""_s.arg(campo, valor));
}

// A plain decimal literal: optional minus, digits, at most one point followed by digits.
// Anything else could change the statement it is written into.
bool ehDecimal(const QString &texto)
{
    static const QRegularExpression decimal(
        QRegularExpression::anchoredPattern(u"-?[0-9]+(\\.[0-9]+)?"_s));
    return decimal.match(texto).hasMatch();
}

QString inteiroDoInsert(const QString &valor)
{
    // Only an unsigned whole number survives; anything else is written as 0.
    if (TextoParaFloat(valor, 0) == 0)
        return u"0"_s;
    // The digits themselves rather than the double: past 15 digits a double rounds.
    QString digitos;
    for (const QChar c : valor) {
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    }
    qsizetype inicio = 0;
    while (inicio < digitos.size() - 1 && digitos.at(inicio) == u'0')
        ++inicio;
    return digitos.mid(inicio);
}

QString parametro(const QString &campo)
{
    return u":p"_s + campo;
}

void defineParametro(ComandoSql &q, const QString &campo, TipoParametro tipo, const QString &valor)
{
    Parametro &p = q.paramByName(u"p"_s + campo);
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

Valor valorDoInsert(Banco banco, const QString &campo, const QString &valor, const QString &tipo)
{
    if (tipo == u"i")
        return {valor.isEmpty() ? Nulo : inteiroDoInsert(valor), {}};
    if (tipo == u"s")
        return {parametro(campo),
                banco == Banco::Host ? TipoParametro::String : TipoParametro::Texto};
    if (tipo == u"d") {
        if (valor.isEmpty() || valor == MascaraData)
            return {Nulo, {}};
        // The mobile database keeps the date text exactly as it came.
        if (banco == Banco::Movel)
            return {parametro(campo), TipoParametro::Texto};
        const QDate data = textoParaData(valor);
        if (!data.isValid())
            valorInvalido(campo, valor);
        return {u'\'' + data.toString(u"MM/dd/yyyy") + u'\'', {}};
    }
    if (tipo == u"t") {
        if (valor.isEmpty() || valor == MascaraHora)
            return {Nulo, {}};
        return {parametro(campo), TipoParametro::DataHora};
    }
    if (tipo == u"dt")
        return {parametro(campo), TipoParametro::DataHora};
    if (tipo == u"f") {
        if (valor.isEmpty())
            return {Nulo, {}};
        const QString numero = TrocaCaractere(valor, u","_s, u"."_s);
        if (!ehDecimal(numero))
            valorInvalido(campo, valor);
        return {numero, {}};
    }
    return {};
}

Valor valorDoUpdate(const QString &campo, const QString &valor, const QString &tipo)
{
    if (tipo == u"i") {
        if (valor.isEmpty())
            return {Nulo, {}};
        if (!ehDecimal(valor))
            valorInvalido(campo, valor);
        return {valor, {}};
    }
    if (tipo == u"s")
        return {parametro(campo), TipoParametro::String};
    if (tipo == u"snull") {
        if (valor.isEmpty())
            return {Nulo, {}};
        return {u'\'' + QString(valor).replace(u'\'', u"''"_s) + u'\'', {}};
    }
    if (tipo == u"d") {
        if (valor.isEmpty() || valor == MascaraData)
            return {Nulo, {}};
        return {parametro(campo), TipoParametro::Data};
    }
    if (tipo == u"f") {
        if (valor.isEmpty())
            return {Nulo, {}};
        return {parametro(campo), TipoParametro::Float};
    }
    return {};
}

void adicionaInsert(Banco banco, ComandoSql &q, bool &adicionado, const QString &campo,
                    const QString &valor, const QString &tipo)
{
    QStringList &linhas = q.sql();
    if (linhas.size() < 2)
        throw Erro(
            u"O comando de inclusão precisa de duas linhas para receber o campo %1."_s.arg(campo));
    const Valor v = valorDoInsert(banco, campo, valor, tipo);
    if (adicionado) {
        linhas[0] += u',';
        linhas[1] += u',';
    }
    // An unknown code still leaves its comma, so the statement fails when it runs.
    if (v.sql) {
        linhas[0] += campo;
        linhas[1] += *v.sql;
        if (v.parametro)
            defineParametro(q, campo, *v.parametro, valor);
    }
    adicionado = true;
}

} // namespace

void AdicionaCampoInsert(HostQuery &q, bool &adicionado, const QString &campo, const QString &valor,
                         const QString &tipo)
{
    adicionaInsert(Banco::Host, q, adicionado, campo, valor, tipo);
}

void AdicionaCampoInsertMobile(MobileQuery &q, bool &adicionado, const QString &campo,
                               const QString &valor, const QString &tipo)
{
    adicionaInsert(Banco::Movel, q, adicionado, campo, valor, tipo);
}

void AdicionaCampoUpdate(HostQuery &q, bool &adicionado, const QString &campo, const QString &valor,
                         const QString &tipo)
{
    const Valor v = valorDoUpdate(campo, valor, tipo);
    if (!v.sql)
        return;
    q.sql().append((adicionado ? u","_s : QString()) + campo + u'=' + *v.sql);
    if (v.parametro)
        defineParametro(q, campo, *v.parametro, valor);
    adicionado = true;
}
