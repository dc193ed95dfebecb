#include "sql/NumeracaoFaa.h"

#include "base/Erro.h"
#include "base/Texto.h"
#include "db/HostQuery.h"
#include "sql/Literais.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int UltimoDoMes = 99999;

} // namespace

QString ProximoNumFaa(HostQuery &IBQuery, const QDate &hoje)
{
    const QString mes = ZerosEsquerda(QString::number(MesDaData(hoje)), 2);
    const QString prefixo = AnoDaData(hoje) + mes;

    IBQuery.clearSql();
    IBQuery.sql() << u"select max(NumFAA) as NumFAA from FAA where numfaa like "_s +
                         DataOuNulo(prefixo + u'%') + u" AND CHAR_LENGTH(TRIM(NUMFAA))=11"_s;
    IBQuery.open();
    IBQuery.first();

    const QString sequencia = IBQuery.fieldByName(u"NumFAA"_s).mid(6, 5);
    if (sequencia.isEmpty())
        return prefixo + u"00001"_s;
    bool ok = false;
    const int ultimo = sequencia.toInt(&ok);
    if (!ok || !EhNumero(sequencia))
        throw Erro(u"'%1' não é um valor inteiro válido."_s.arg(sequencia));
    // One more would have six digits and a number of another length, which the search
    // above would never see again.
    if (ultimo >= UltimoDoMes)
        throw Erro(u"A numeração de atendimentos do mês %1/%2 chegou ao limite (%3)."_s.arg(
            mes, AnoDaData(hoje), QString::number(UltimoDoMes)));
    return prefixo + ZerosEsquerdaInt(ultimo + 1, 5);
}
