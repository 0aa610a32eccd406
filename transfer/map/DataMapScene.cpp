#include "transfer/map/DataMapScene.h"

#include "transfer/map/DatabaseMap.h"
#include "transfer/map/TableBoxItem.h"

#include <QGraphicsPathItem>
#include <QPainter>
#include <QPainterPath>

namespace {

// How far a line between boxes of one column runs out to the right of them.
constexpr int kDetour = 12;

int lineY(const QRect &box, int column)
{
    if (column < 0)
        return box.top() + DatabaseMap::HeaderHeight / 2;
    return box.top() + DatabaseMap::FirstRowTop + DatabaseMap::RowHeight * column + DatabaseMap::RowHeight / 2;
}

QPainterPath relationPath(const QRect &from, int fromColumn, const QRect &to, int toColumn)
{
    const int y1 = lineY(from, fromColumn);
    const int y2 = lineY(to, toColumn);
    QPainterPath path;
    if (to.left() > from.right()) {
        path.moveTo(from.right(), y1);
        path.lineTo(to.left(), y2);
    } else if (to.right() < from.left()) {
        path.moveTo(from.left(), y1);
        path.lineTo(to.right(), y2);
    } else {
        // Boxes above each other (or one box referencing itself): out to the right and back in.
        const int out = qMax(from.right(), to.right()) + kDetour;
        path.moveTo(from.right(), y1);
        path.lineTo(out, y1);
        path.lineTo(out, y2);
        path.lineTo(to.right(), y2);
    }
    return path;
}

} // namespace

DataMapScene::DataMapScene(QObject *parent)
    : QGraphicsScene(parent)
{
    setBackgroundBrush(Qt::white);
}

void DataMapScene::rebuild(const DatabaseMap &map, int width)
{
    clear();
    m_boxes.clear();
    m_lines.clear();
    const DatabaseMap::Layout layout = map.layout(width);
    m_width = qMax(width, 1);
    m_height = layout.height;
    for (const DatabaseMap::Relation &relation : map.Relations()) {
        const QPainterPath path = relationPath(layout.boxes[relation.from], relation.fromColumn,
                                               layout.boxes[relation.to], relation.toColumn);
        QGraphicsPathItem *line = addPath(path, QPen(Qt::black));
        line->setZValue(-1);
        m_lines.append(line);
    }
    for (int i = 0; i < map.Arr.size(); ++i) {
        auto *box = new TableBoxItem(map.Arr[i], layout.boxes[i]);
        addItem(box);
        m_boxes.append(box);
    }
    // Lines of boxes above each other run out past the last column.
    setSceneRect(QRectF(0, 0, qMax<qreal>(m_width, itemsBoundingRect().right() + 1), m_height));
}

QImage DataMapScene::picture()
{
    const QRectF area = sceneRect();
    QImage image(qMax(1, int(area.width())), qMax(1, int(area.height())), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    render(&painter, QRectF(image.rect()), area);
    return image;
}
