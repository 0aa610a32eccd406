#pragma once

#include "workbench/results/GridColors.h"

#include <QIcon>
#include <QStyledItemDelegate>

#include <functional>

class QAbstractItemView;
class QPainter;
class TField;
struct ColumnInfo;

// How data grids draw their cells: row colours from the grid colour settings (cached here and read again
// when GridSettings announces a change), an icon in place of BLOB values and a grey mark for NULL values. Result tabs,
// table windows and generated forms share it.
class GridDrawing : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int BlobIcon = 67;
    static constexpr int NoFieldIcon = 119;

    explicit GridDrawing(QAbstractItemView *view);

    const GridColors &colors() const { return m_colors; }
    // Reads the colour settings again and repaints the view.
    void refreshColors();

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The brush colour of a cell: the selected colour for a selected cell, else the first-row colour for an
    // even record number (counted from 1) and the second-row colour for an odd one.
    static QColor UpdateColors(qint64 recNo, const QColor &first, const QColor &second, const QColor &selected,
                               bool cellSelected);
    // Fills the cell with the brush and draws the icon at its top, 8 pixels left of its middle (at its left
    // edge when the cell is 14 pixels wide or less).
    static void DrawPicture(QPainter &painter, const QRect &cell, const QBrush &brush, const QIcon &icon);
    // The icon a cell of this column gets instead of its text; none for columns whose values are text.
    static int fieldTypeIcon(const ColumnInfo *column);

    // The picture of an image number; the main window puts its shared image list here. Without one a style
    // icon stands in.
    static void setIconProvider(std::function<QIcon(int image)> provider);
    static QIcon icon(int image);
    // What a NULL cell shows, greyed, so that it stands apart from empty text.
    static QString nullText();

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QAbstractItemView *m_view;
    GridColors m_colors;
};
