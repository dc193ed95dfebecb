#pragma once

#include <QStringList>
#include <QTreeWidget>

class HostQuery;

// A list of the rows of a host query, one column per list field, with the current row as
// the choice; the chosen key is the value of the first list field of that row.
class ListaConsulta : public QTreeWidget
{
public:
    explicit ListaConsulta(QWidget *parent = nullptr);

    // The columns shown, separated by ";" ("codigo;campo").
    void setListField(const QString &campos);
    void setKeyField(const QString &campo) { m_campoChave = campo; }
    const QString &keyField() const { return m_campoChave; }
    // Forgets the rows, the field settings and the choice (reset() is the view's own slot).
    void reinicia();
    // Shows every row of the open query, the first one current. Column widths stay as they
    // were, so a new search does not move the columns under the operator's eyes.
    void carrega(HostQuery &consulta);
    // The first list field of the current row; empty when there is none.
    QString selectedItem() const;

private:
    QStringList m_campos;
    QString m_campoChave;
};
