/*
 * Paints data-grid cells as a delegate that caches GridColors, reading them again and repainting
 * its view whenever GridSettings emits changed. initStyleOption marks NULL cells of non-binary
 * columns with greyed italic text. paint then lays the row colour or selected colour and the font
 * colour over that option, and draws either an icon for BLOB-like binary columns or the normal
 * item through the style. The icon provider is one function for the whole process, shared by every
 * delegate, with style icons used when none is set.
 */
#include "workbench/results/GridDrawing.h"

#include "foundation/text/Translation.h"
#include "platform/ado/ColumnData.h"
#include "platform/ado/TField.h"
#include "workbench/results/DataSetModel.h"
#include "workbench/results/GridSettings.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace {

std::function<QIcon(int)> &iconProvider()
{
    // One function for the whole process, so setting it changes the icons of every GridDrawing at
    // once.
    static std::function<QIcon(int)> provider;
    return provider;
}

} // namespace

GridDrawing::GridDrawing(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
    , m_colors(GridColors::read())
{
    connect(&GridSettings::instance(), &GridSettings::changed, this, &GridDrawing::refreshColors);
}

void GridDrawing::refreshColors()
{
    m_colors = GridColors::read();
    // Updating the viewport makes every visible cell repaint with the new colours.
    if (m_view)
        m_view->viewport()->update();
}

QColor GridDrawing::UpdateColors(qint64 recNo, const QColor &first, const QColor &second, const QColor &selected,
                                 bool cellSelected)
{
    if (cellSelected)
        return selected;
    // paint passes view row + 1, so the first view row (recNo 1) gets the second colour and the
    // next row the first.
    return recNo % 2 == 0 ? first : second;
}

void GridDrawing::DrawPicture(QPainter &painter, const QRect &cell, const QBrush &brush, const QIcon &icon)
{
    painter.fillRect(cell, brush);
    const int half = cell.width() / 2;
    // Centres the 16-pixel icon. A 100-pixel cell has half 50, so the icon starts 42 pixels in; a
    // 14-pixel cell has half 7, so it starts at the left edge. Its height is cut to the cell's
    // height.
    const int left = half <= 7 ? cell.left() : cell.left() + half - 8;
    icon.paint(&painter, QRect(left, cell.top(), 16, qMin(16, cell.height())), Qt::AlignLeft | Qt::AlignTop);
}

int GridDrawing::fieldTypeIcon(const ColumnInfo *column)
{
    if (!column)
        return NoFieldIcon;
    // Only binary-stored columns of a BLOB type or ftVarBytes get the BLOB icon. A missing column
    // gets NoFieldIcon, and every other column gets -1, meaning its text is drawn.
    if (column->storage == ColumnStorage::Binary &&
        (TField::isBlobType(column->fieldType) || column->fieldType == TFieldType::ftVarBytes))
        return BlobIcon;
    return -1;
}

void GridDrawing::setIconProvider(std::function<QIcon(int image)> provider)
{
    iconProvider() = std::move(provider);
}

QIcon GridDrawing::icon(int image)
{
    if (iconProvider())
        return iconProvider()(image);
    // Without a provider, the BLOB image maps to the style's file icon and any other number to its
    // question-mark icon.
    const QStyle::StandardPixmap standard = image == BlobIcon ? QStyle::SP_FileIcon : QStyle::SP_MessageBoxQuestion;
    return QApplication::style()->standardIcon(standard);
}

QString GridDrawing::nullText()
{
    return Translation::TranslateText(QStringLiteral("(null)"));
}

void GridDrawing::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    const ColumnData *column = model ? model->column(index.column()) : nullptr;
    const qint64 row = column ? model->physicalRow(index.row()) : -1;
    // Cells outside the model, non-null values and binary columns keep the option as the base
    // class set it.
    if (row < 0 || !column->isNull(row) || column->info().storage == ColumnStorage::Binary)
        return;
    option->text = nullText();
    option->font.setItalic(true);
    const QColor grey = option->palette.color(QPalette::Disabled, QPalette::Text);
    option->palette.setColor(QPalette::Text, grey);
    option->palette.setColor(QPalette::HighlightedText, grey);
}

void GridDrawing::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // With colouring off the base delegate paints, and it still calls initStyleOption, so NULL
    // cells keep their grey mark.
    if (!m_colors.colorize) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    const QColor brush = UpdateColors(index.row() + 1, m_colors.first, m_colors.second, m_colors.selected, selected);
    if (brush.isValid()) {
        opt.backgroundBrush = brush;
        // The cell's own colour stands for the selection, so the style must not paint its highlight over it.
        opt.state &= ~QStyle::State_Selected;
    }
    // This is set after initStyleOption, so a valid font colour also replaces the grey of a NULL
    // mark.
    if (m_colors.font.isValid()) {
        opt.palette.setColor(QPalette::Text, m_colors.font);
        opt.palette.setColor(QPalette::HighlightedText, m_colors.font);
    }

    const auto *model = qobject_cast<const DataSetModel *>(index.model());
    const ColumnData *column = model ? model->column(index.column()) : nullptr;
    const int image = model ? fieldTypeIcon(column ? &column->info() : nullptr) : -1;
    // An icon cell shows only its picture, on the cell's brush or on the palette base when no
    // brush was set, and no text.
    if (image >= 0) {
        painter->save();
        DrawPicture(*painter, opt.rect,
                    opt.backgroundBrush.style() == Qt::NoBrush ? opt.palette.base() : opt.backgroundBrush, icon(image));
        painter->restore();
        return;
    }
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}
