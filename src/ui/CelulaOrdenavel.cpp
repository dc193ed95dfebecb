/*
 * Builds table cells that keep a typed sort key beside their text. The factories choose the key,
 * leaving it invalid for an empty cell, and operator< compares the keys of both cells.
 */
#include "ui/CelulaOrdenavel.h"

#include "ui/TextosHistorico.h"

namespace {

// The sort key, beside the text the cell shows.
constexpr int Chave = Qt::UserRole;

} // namespace

CelulaOrdenavel::CelulaOrdenavel(const QString &texto, const QVariant &chave)
    : QTableWidgetItem(texto)
{
    setData(Chave, chave);
}

CelulaOrdenavel *CelulaOrdenavel::texto(const QString &texto)
{
    return new CelulaOrdenavel(texto, texto.isEmpty() ? QVariant() : QVariant(texto));
}

CelulaOrdenavel *CelulaOrdenavel::numero(std::optional<qint64> numero)
{
    if (!numero)
        return new CelulaOrdenavel(QString(), QVariant());
    return new CelulaOrdenavel(QString::number(*numero), QVariant(*numero));
}

CelulaOrdenavel *CelulaOrdenavel::codigo(const QString &codigo)
{
    bool ok = false;
    const qint64 n = codigo.trimmed().toLongLong(&ok);
    // "012" keeps its text but sorts as 12, after "9"; "12A" fails the conversion and sorts as
    // text.
    return ok ? new CelulaOrdenavel(codigo, QVariant(n)) : texto(codigo);
}

CelulaOrdenavel *CelulaOrdenavel::momento(const QDateTime &momento)
{
    if (!momento.isValid())
        return new CelulaOrdenavel(QString(), QVariant());
    // The key keeps the seconds the text drops, so moments within one minute still sort in order.
    return new CelulaOrdenavel(MomentoNaTela(momento), QVariant(momento.toSecsSinceEpoch()));
}

bool CelulaOrdenavel::operator<(const QTableWidgetItem &outra) const
{
    const QVariant a = data(Chave);
    const QVariant b = outra.data(Chave);
    // Two empty cells give false both ways, as a strict ordering needs; only empty against filled
    // is less.
    if (!a.isValid() || !b.isValid())
        return !a.isValid() && b.isValid();
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong)
        return a.toLongLong() < b.toLongLong();
    // A column of codes where some are not numbers: by their text.
    return QString::localeAwareCompare(a.toString(), b.toString()) < 0;
}
