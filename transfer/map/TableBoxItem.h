#pragma once

#include "transfer/map/DrawTable.h"

#include <QGraphicsItem>

// One table of the database map as a box: a gradient face, the name above a separator, then one line per column
// with its key icon, name and type entry.
class TableBoxItem : public QGraphicsItem
{
public:
    // Icons of the shared image list: key column, column referenced by a foreign key, other column.
    static constexpr int KeyImage = 14;
    static constexpr int ForeignImage = 183;
    static constexpr int ColumnImage = 161;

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
