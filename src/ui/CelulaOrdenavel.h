#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QTableWidgetItem>

// A cell of the window's tables that sorts by what it shows, not by its text: moments and
// numbers in their order, names as the operator reads them; an empty cell before the others.
class CelulaOrdenavel : public QTableWidgetItem
{
public:
    static CelulaOrdenavel *texto(const QString &texto);
    // A whole number, or a code that may be one; empty for none.
    static CelulaOrdenavel *numero(std::optional<qint64> numero);
    static CelulaOrdenavel *codigo(const QString &codigo);
    // dd/MM/yyyy HH:mm; empty for an invalid moment.
    static CelulaOrdenavel *momento(const QDateTime &momento);

    bool operator<(const QTableWidgetItem &outra) const override;

private:
    CelulaOrdenavel(const QString &texto, const QVariant &chave);
};
