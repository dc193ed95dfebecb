/*
 * Converts single host values for the tablet with functions that keep no state. Unrecognised input
 * gets a fallback value instead of an error, so one odd field does not stop a caller.
 */
#include "mobile/RegrasExportacao.h"

#include "base/Regional.h"
#include "base/Texto.h"

#include <QDate>

using namespace Qt::StringLiterals;

bool PassaFiltroCartaoSus(const QString &cartaoSus, bool cartaoSusTodos, bool cartaoSus7,
                          bool cartaoSus8, bool cartaoSusBranco)
{
    if (cartaoSusTodos)
        return true;
    // Fifteen zeros count as blank, and so does "7123" for its length, though that one still
    // passes under cartaoSus7 below.
    const bool emBranco = cartaoSus.size() != 15 || SoNumeros64(cartaoSus) == 0;
    if (cartaoSusBranco && emBranco)
        return true;
    if (!cartaoSusBranco && cartaoSus.isEmpty())
        return false;
    // Only the first character decides, whatever the length of the card.
    return (cartaoSus7 && cartaoSus.startsWith(u'7')) || (cartaoSus8 && cartaoSus.startsWith(u'8'));
}

QString TipoLogradouro(const QString &endereco)
{
    const QString maiusculo = endereco.toUpper();
    // The order settles addresses that match twice: "Avenida Rua Nova" gives "RUA". The space
    // after "RUA" and "AV" keeps longer words from matching.
    if (maiusculo.contains(u"RUA "))
        return u"RUA"_s;
    if (maiusculo.contains(u"AV. "))
        return u"AV."_s;
    if (maiusculo.contains(u"AV "))
        return u"AV"_s;
    if (maiusculo.contains(u"AVENIDA"))
        return u"AVENIDA"_s;
    return u"RUA"_s;
}

QString DataMobile(const QString &data)
{
    QDate d = textoParaData(data);
    if (!d.isValid())
        d = QDate(1899, 12, 30);
    return d.toString(u"yyyy/MM/dd");
}

QString SexoMobile(const QString &sexo)
{
    return sexo.toUpper() == u"FEMININO" ? u"Feminino"_s : u"Masculino"_s;
}

QString CorRacaMobile(const QString &raca)
{
    if (raca == u"01")
        return u"Branca"_s;
    if (raca == u"02")
        return u"Preta"_s;
    if (raca == u"03")
        return u"Parda"_s;
    if (raca == u"04")
        return u"Amarela"_s;
    if (raca == u"05")
        return u"Indígena"_s;
    return u"Sem Informação"_s;
}

QString UfMobile(const QString &uf)
{
    // Cut last, so a slash does not use up one of the two places: "/SP" gives "SP".
    return TrocaCaractere(uf.trimmed(), u"/"_s, QString()).left(2);
}

QString CepMobile(const QString &codCep)
{
    QString digitos;
    for (const QChar c : codCep) {
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
    }
    // A code without a single digit comes back unchanged, so an empty one stays empty.
    return digitos.isEmpty() ? codCep : digitos;
}
