#include "transfer/map/DataMapScene.h"

#include "transfer/map/DatabaseMap.h"
#include "transfer/map/TableBoxItem.h"

#include <QGraphicsPathItem>
#include <QPainter>
#include <QPainterPath>

namespace {

// Lines share the gutters and gaps in lanes a few pixels apart, so that each can be followed.
constexpr int kLaneStep = 4;
constexpr int kGutterLanes = (DatabaseMap::ColumnWidth - DatabaseMap::BoxWidth - 8) / kLaneStep;
constexpr int kGapLanes = (DatabaseMap::RowGap - 6) / kLaneStep;

int lineY(const QRect &box, int column)
{
    if (column < 0)
        return box.top() + DatabaseMap::HeaderHeight / 2;
    return box.top() + DatabaseMap::FirstRowTop + DatabaseMap::RowHeight * column + DatabaseMap::RowHeight / 2;
}

// From the referencing column at the edge of its box facing the referenced box, out into the gutter beside it,
// along the gap above the referenced box's row when the boxes stand in different columns, down the gutter beside
// the referenced box and into its edge at its header: every run but the two ends lies between boxes.
QPainterPath relationPath(const QRect &referencing, int column, const QRect &referenced, int lane)
{
    const int across = DatabaseMap::BoxWidth + 4 + (lane % kGutterLanes) * kLaneStep;
    const int y1 = lineY(referencing, column);
    const int y2 = lineY(referenced, -1);
    QPainterPath path;
    if (referencing.left() == referenced.left()) {
        // One column (or a table referencing itself): out to the right and back in.
        const int x = referencing.left() + across;
        path.moveTo(referencing.right() + 1, y1);
        path.lineTo(x, y1);
        path.lineTo(x, y2);
        path.lineTo(referenced.right() + 1, y2);
        return path;
    }
    const bool rightwards = referenced.left() > referencing.left();
    const int startX = rightwards ? referencing.right() + 1 : referencing.left();
    const int endX = rightwards ? referenced.left() : referenced.right() + 1;
    const int x1 = rightwards ? referencing.left() + across : referencing.left() - (across - DatabaseMap::BoxWidth);
    const int x2 = rightwards ? referenced.left() - (across - DatabaseMap::BoxWidth) : referenced.left() + across;
    // The gap above the referenced box's row; the first row has only the top margin above it.
    const int room = referenced.top() <= DatabaseMap::TopMargin ? DatabaseMap::TopMargin - 2 : DatabaseMap::RowGap - 4;
    const int gapY = referenced.top() - 2 - (lane % kGapLanes) * kLaneStep % qMax(1, room);
    path.moveTo(startX, y1);
    path.lineTo(x1, y1);
    path.lineTo(x1, gapY);
    path.lineTo(x2, gapY);
    path.lineTo(x2, y2);
    path.lineTo(endX, y2);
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
    const QList<DatabaseMap::Relation> relations = map.Relations();
    for (int r = 0; r < relations.size(); ++r) {
        const DatabaseMap::Relation &relation = relations[r];
        const QPainterPath path =
            relationPath(layout.boxes[relation.to], relation.toColumn, layout.boxes[relation.from], r);
        QGraphicsPathItem *line = addPath(path, QPen(QColor(40, 70, 140)));
        // Over the boxes' frames, so that both ends show.
        line->setZValue(1);
        m_lines.append(line);
    }
    for (int i = 0; i < map.Arr.size(); ++i) {
        auto *box = new TableBoxItem(map.Arr[i], layout.boxes[i]);
        addItem(box);
        m_boxes.append(box);
    }
    // Lines of boxes in the last column run out into the gutter past it.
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
