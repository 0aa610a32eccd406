/*
 * Reads facts off a DataGrid's dataset (field labels, record count, source text) and sets its
 * column widths. AutoSizeGridColumns starts each column at its titleWidth. For small results it
 * then widens visible non-binary columns to the widest first line of their text, measured through
 * cellWidth and capped at WidestCharacters average characters. Values are read by storage row from
 * the model's column buffers.
 */
#include "workbench/results/GridHelpers.h"

#include "platform/ado/TADOQuery.h"
#include "platform/ado/TADOTable.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DataSetModel.h"

#include <QHeaderView>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionHeader>

#include <vector>

QString GridHelpers::GetFieldLabels(const DataGrid &grid)
{
    const TCustomADODataSet *dataSet = grid.dataSet();
    // A missing or closed dataset gives an empty string.
    if (!dataSet || !dataSet->active())
        return QString();
    QStringList labels;
    for (int i = 0; i < dataSet->fieldCount(); ++i)
        labels << dataSet->fields(i)->displayLabel();
    return labels.join(QLatin1Char(','));
}

qint64 GridHelpers::GridRecordCount(const DataGrid &grid)
{
    const TCustomADODataSet *dataSet = grid.dataSet();
    return dataSet && dataSet->active() ? dataSet->recordCount() : -1;
}

QString GridHelpers::GridSourceText(const DataGrid &grid)
{
    TCustomADODataSet *dataSet = grid.dataSet();
    // A query is checked before a table; any other dataset kind and a null dataset give empty
    // text.
    if (const auto *query = qobject_cast<const TADOQuery *>(dataSet))
        return QStringLiteral("SQL : ") + query->sql();
    if (const auto *table = qobject_cast<const TADOTable *>(dataSet))
        return QStringLiteral("Table : ") + table->commandText();
    return QString();
}

int GridHelpers::titleWidth(const DataGrid &grid, const QString &title)
{
    const QHeaderView *header = grid.horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.text = title;
    option.fontMetrics = QFontMetrics(header->font());
    // Room for the sort arrow too, which the title gets when the column is sorted.
    option.sortIndicator = QStyleOptionHeader::SortDown;
    const int width = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
    // The style's header size plus TextPadding, and never less than the header's minimum section
    // size.
    return qMax(width + TextPadding, header->minimumSectionSize());
}

int GridHelpers::cellWidth(const DataGrid &grid, int textWidth)
{
    // The item view's text margins on both sides and the grid line, so that the text is not elided.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    // With a focus-frame margin of 2, margin is 3, so 100 pixels of text in a grid that shows
    // lines needs 100 + 6 + 1 + 4 = 111.
    return textWidth + 2 * margin + (grid.showGrid() ? 1 : 0) + TextPadding;
}

void GridHelpers::AutoSizeGridColumns(DataGrid &grid, bool titlesOnly)
{
    TCustomADODataSet *dataSet = grid.dataSet();
    const DataSetModel *model = grid.dataModel();
    // The grid's model is read before the dataset is checked. A closed dataset or a model without
    // columns leaves every width as it was.
    const int columns = model->columnCount();
    if (!dataSet || !dataSet->active() || columns == 0)
        return;

    const QFontMetrics cellMetrics(grid.font());
    // The cap applies to value widths only; titles are not capped, so a long title can still
    // exceed it.
    const int widest = cellWidth(grid, cellMetrics.averageCharWidth() * WidestCharacters);
    std::vector<int> widths(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        widths[size_t(c)] = titleWidth(grid, model->headerData(c, Qt::Horizontal).toString());

    const qint64 rows = dataSet->recordCount();
    // Results of MeasureLimit records or more, that is 10000 and up, keep their title widths.
    if (!titlesOnly && rows < MeasureLimit) {
        for (int c = 0; c < columns; ++c) {
            // Hidden columns are neither measured nor resized.
            if (grid.isColumnHidden(c))
                continue;
            const ColumnData &data = *model->column(c);
            // Binary values never widen a column; only their icon or marker is shown. Long texts (memos) do.
            if (data.info().storage == ColumnStorage::Binary)
                continue;
            int textWidth = 0;
            for (qint64 row = 0; row < rows; ++row) {
                if (data.isNull(row))
                    continue;
                // A cell shows its text on one line: the first one counts.
                const QString text = data.displayTextAt(row).section(u'\n', 0, 0);
                if (!text.isEmpty())
                    textWidth = qMax(textWidth, cellMetrics.horizontalAdvance(text));
            }
            if (textWidth > 0)
                widths[size_t(c)] = qMax(widths[size_t(c)], qMin(cellWidth(grid, textWidth), widest));
        }
    }
    for (int c = 0; c < columns; ++c) {
        if (!grid.isColumnHidden(c))
            grid.setColumnWidth(c, widths[size_t(c)]);
    }
}
