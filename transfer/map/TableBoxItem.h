#pragma once

#include "connections/tree/TreeImages.h"
#include "transfer/map/DrawTable.h"

#include <QGraphicsItem>

// One table of the database map as a box: a gradient face, the name above a separator, then one line per column
// with its key icon, name and type entry.
class TableBoxItem : public QGraphicsItem
{
public:
    // The connection tree's column icons, so both show keys alike: key column, foreign key column, other column.
    static constexpr int KeyImage = TreeImages::PrimaryKeyColumn;
    static constexpr int ForeignImage = TreeImages::ReferencedColumn;
    static constexpr int ColumnImage = TreeImages::Column;

    TableBoxItem(const DrawTable &table, const QRect &box);

    const DrawTable &table() const { return m_table; }
    // The image the column's line shows.
    int imageOf(int column) const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    DrawTable m_table;
    QRect m_box;
};
