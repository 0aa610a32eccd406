/*
 * Paints one table box of the map inside the rectangle the layout gave it, from the box's own copy
 * of the DrawTable. paint draws the face, a white-to-face gradient, the frame, the header
 * separator and the centred name, then one line per column. Each line shows the icon imageOf
 * chooses, the column name in the normal font and the type entry in bold, each cut with an
 * ellipsis to fit its space.
 */
#include "transfer/map/TableBoxItem.h"

#include "foundation/controls/TGradient.h"
#include "transfer/map/DatabaseMap.h"

#include <QPainter>

namespace {

const QColor kFace(0xFA, 0xF4, 0xED);
constexpr int kIconSize = 16;

} // namespace

TableBoxItem::TableBoxItem(const DrawTable &table, const QRect &box)
    : m_table(table)
    , m_box(box)
{}

// A column that is both primary and foreign shows the key icon, because the primary flag is
// checked first.
int TableBoxItem::imageOf(int column) const
{
    if (m_table.isPrimary(column))
        return KeyImage;
    if (m_table.isForeign(column))
        return ForeignImage;
    return ColumnImage;
}

QRectF TableBoxItem::boundingRect() const
{
    // The plain column icon sits one pixel left of the frame.
    return QRectF(m_box).adjusted(-1.5, -0.5, 0.5, 0.5);
}

void TableBoxItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const int x = m_box.left();
    const int y = m_box.top();
    painter->fillRect(m_box, kFace);
    TGradient::GradientFill(*painter, m_box, Qt::white, kFace, TFillDirection::fdLeftToRight, 255);
    painter->setPen(Qt::black);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(m_box.adjusted(0, 0, -1, -1));
    painter->drawLine(x, y + DatabaseMap::HeaderHeight, x + DatabaseMap::BoxWidth, y + DatabaseMap::HeaderHeight);

    QFont bold = painter->font();
    bold.setBold(true);
    QFont normal = painter->font();
    normal.setBold(false);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics normalMetrics(normal);

    painter->setFont(bold);
    const QString name = m_table.GetTableName();
    // The name is centred on x+122, about half of BoxWidth (245): a name 60 px wide starts at
    // x+92, and ascent puts its baseline just under the top edge.
    painter->drawText(x + 122 - boldMetrics.horizontalAdvance(name) / 2, y + 2 + boldMetrics.ascent(), name);

    const QStringList &fields = m_table.GetFields();
    for (int k = 0; k < fields.size(); ++k) {
        // Example: column 2 of a box whose top is 10 sits at 10+17+40 = 67, and a three-column box
        // is BoxHeight(3) = 95 tall.
        const int line = y + DatabaseMap::FirstRowTop + DatabaseMap::RowHeight * k;
        const int image = imageOf(k);
        // The plain column icon is drawn one pixel left and two up, while key icons sit on the
        // line itself.
        const QPoint iconAt = image == ColumnImage ? QPoint(x - 1, line - 2) : QPoint(x, line);
        painter->drawPixmap(iconAt, TreeImages::icon(image).pixmap(kIconSize, kIconSize));
        painter->setFont(normal);
        // Long names and types are cut at the next column so that they never run over each other.
        painter->drawText(QRect(x + 15, line, 110, DatabaseMap::RowHeight), Qt::AlignLeft | Qt::AlignTop,
                          normalMetrics.elidedText(fields[k], Qt::ElideRight, 110));
        painter->setFont(bold);
        // The type field starts at x+128 and is 245-130 = 115 pixels wide, ending just inside the
        // right frame.
        painter->drawText(QRect(x + 128, line, DatabaseMap::BoxWidth - 130, DatabaseMap::RowHeight),
                          Qt::AlignLeft | Qt::AlignTop,
                          boldMetrics.elidedText(m_table.typeOf(k), Qt::ElideRight, DatabaseMap::BoxWidth - 130));
    }
}
