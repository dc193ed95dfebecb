/*
 * Copies the rows of a query into tree items, using the fields given to setListField, which must
 * therefore be called before carrega.
 */
#include "ui/ListaConsulta.h"

#include "db/HostQuery.h"

#include <QHeaderView>

ListaConsulta::ListaConsulta(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void ListaConsulta::setListField(const QString &campos)
{
    m_campos = campos.split(u';', Qt::SkipEmptyParts);
    // An empty field list still gets one column.
    setColumnCount(static_cast<int>(qMax<qsizetype>(m_campos.size(), 1)));
    // The key column narrow, the description taking the rest.
    if (m_campos.size() > 1)
        setColumnWidth(0, 70);
}

void ListaConsulta::reinicia()
{
    clear();
    m_campos.clear();
    m_campoChave.clear();
    setColumnCount(1);
}

void ListaConsulta::carrega(HostQuery &consulta)
{
    clear();
    // The old rows are already gone here, so a failing fetch leaves the list empty.
    consulta.fetchAll();
    QList<QTreeWidgetItem *> itens;
    for (consulta.first(); !consulta.eof(); consulta.next()) {
        QStringList valores;
        for (const QString &campo : std::as_const(m_campos))
            valores << consulta.fieldByName(campo);
        // The items hold their own text, so the query can be closed once the list is loaded.
        itens << new QTreeWidgetItem(valores);
    }
    addTopLevelItems(itens);
    // With no rows there is no current item, and selectedItem returns an empty string.
    if (!itens.isEmpty())
        setCurrentItem(itens.first());
}

QString ListaConsulta::selectedItem() const
{
    const QTreeWidgetItem *item = currentItem();
    return item ? item->text(0) : QString();
}
