/*
 * Finds the month's greatest record number on the host and adds one to its sequence. ProximoNumFaa
 * builds the prefix and runs the search; NumFaaSeguinte does the arithmetic without touching the
 * database.
 */
#include "sql/NumeracaoFaa.h"

#include "base/Erro.h"
#include "base/Texto.h"
#include "db/HostQuery.h"
#include "sql/Literais.h"
#include "sql/Redefine.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int UltimoDoMes = 99999;

} // namespace

QString PrefixoNumFaa(const QDate &dia)
{
    return AnoDaData(dia) + ZerosEsquerda(QString::number(MesDaData(dia)), 2);
}

QString NumFaaSeguinte(const QString &prefixo, const QString &maior)
{
    // The sequence follows the six characters of the prefix: "20240300041" gives "00041".
    const QString sequencia = maior.mid(6, 5);
    if (sequencia.isEmpty())
        return prefixo + u"00001"_s;
    bool ok = false;
    const int ultimo = sequencia.toInt(&ok);
    if (!ok || !EhNumero(sequencia))
        throw Erro(u"'%1' não é um valor inteiro válido."_s.arg(sequencia));
    // One more would have six digits and a number of another length, which the search
    // for the month's greatest number would never see again.
    if (ultimo >= UltimoDoMes)
        throw Erro(u"A numeração de atendimentos do mês %1/%2 chegou ao limite (%3)."_s.arg(
            prefixo.mid(4), prefixo.left(4), QString::number(UltimoDoMes)));
    // Padding keeps the length at 11: after 41 comes "00042".
    return prefixo + ZerosEsquerdaInt(ultimo + 1, 5);
}

QString ProximoNumFaa(HostQuery &IBQuery, const QDate &hoje)
{
    const QString prefixo = PrefixoNumFaa(hoje);

    // Among numbers of one length and prefix, text order is numeric order, so max gives the
    // latest.
    Redefine(IBQuery, {u"select max(NumFAA) as NumFAA from FAA where numfaa like "_s +
                       DataOuNulo(prefixo + u'%') + u" AND CHAR_LENGTH(TRIM(NUMFAA))=11"_s});
    IBQuery.open();
    IBQuery.first();
    return NumFaaSeguinte(prefixo, IBQuery.fieldByName(u"NumFAA"_s));
}
