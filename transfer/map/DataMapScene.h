#pragma once

#include <QGraphicsScene>
#include <QImage>
#include <QList>

class DatabaseMap;
class QGraphicsPathItem;
class TableBoxItem;

// The drawing of a database map for one width: the boxes where DatabaseMap lays them out and a line for every
// foreign key, drawn under the boxes so that they cover line ends inside them.
class DataMapScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit DataMapScene(QObject *parent = nullptr);

    void rebuild(const DatabaseMap &map, int width);
    const QList<TableBoxItem *> &boxes() const { return m_boxes; }
    const QList<QGraphicsPathItem *> &lines() const { return m_lines; }
    int mapHeight() const { return m_height; }

    // The whole map on a white ground, the drawing width wide and the map high (at least one pixel).
    QImage picture();

private:
    QList<TableBoxItem *> m_boxes;
    QList<QGraphicsPathItem *> m_lines;
    int m_width = 0;
    int m_height = 0;
};
