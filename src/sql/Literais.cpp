#include "sql/Literais.h"

#include "sql/Erro.h"
#include "sql/Regional.h"

#include <QDate>
#include <QDateTime>

using namespace Qt::StringLiterals;

namespace {

const QString MascaraData = u"  /  /    "_s;

} // namespace

QString DataOuNulo(const QString &texto)
{
    if (texto == MascaraData)
        return u"null"_s;
    return u'\'' + QString(texto).replace(u'\'', u"''"_s) + u'\'';
}

QString DataSQL(const QString &texto)
{
    QString data = texto;
    // Databases hand dates over year first; only the date part is kept.
    if (data.size() >= 8 && data.at(4) == u'-' && data.at(7) == u'-')
        data = data.mid(8, 2) + u'/' + data.mid(5, 2) + u'/' + data.left(4);

    if (data.isEmpty() || data == u"//")
        return u"null"_s;
    if (data.left(10) == MascaraData)
        return u"null"_s;

    if (data.size() == 10) {
        const QDate dia = textoParaData(data);
        if (!dia.isValid())
            throw Erro(u"\"%1\" não é uma data válida."_s.arg(texto));
        return u'\'' + dia.toString(u"MM/dd/yyyy") + u'\'';
    }
    const QDateTime momento = textoParaDataHora(data);
    if (!momento.isValid())
        throw Erro(u"\"%1\" não é uma data e hora válida."_s.arg(texto));
    return u'\'' + momento.toString(u"MM/dd/yyyy HH:mm") + u'\'';
}
