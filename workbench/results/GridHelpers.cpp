#include "workbench/results/GridHelpers.h"

#include "platform/ado/TADOQuery.h"
#include "platform/ado/TADOTable.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DataSetModel.h"

#include <QHeaderView>
#include <QStringList>

#include <vector>

QString GridHelpers::GetFieldLabels(const DataGrid &grid)
{
    const TCustomADODataSet *dataSet = grid.dataSet();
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
    if (const auto *query = qobject_cast<const TADOQuery *>(dataSet))
        return QStringLiteral("SQL : ") + query->sql();
    if (const auto *table = qobject_cast<const TADOTable *>(dataSet))
        return QStringLiteral("Table : ") + table->commandText();
    return QString();
}

void GridHelpers::AutoSizeGridColumns(DataGrid &grid, bool titlesOnly)
{
    TCustomADODataSet *dataSet = grid.dataSet();
    const DataSetModel *model = grid.dataModel();
    const int columns = model->columnCount();
    if (!dataSet || !dataSet->active() || columns == 0)
        return;

    const QFontMetrics titleMetrics(grid.horizontalHeader()->font());
    const QFontMetrics cellMetrics(grid.font());
    std::vector<int> widths(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        widths[size_t(c)] =
            titleMetrics.horizontalAdvance(model->headerData(c, Qt::Horizontal).toString()) + TextPadding;

    const qint64 rows = dataSet->recordCount();
    if (!titlesOnly && rows < MeasureLimit) {
        for (int c = 0; c < columns; ++c) {
            if (grid.isColumnHidden(c))
                continue;
            const ColumnData &data = *model->column(c);
            // BLOB values never widen a column; only their icon or marker is shown.
            if (TField::isBlobType(data.info().fieldType))
                continue;
            int &width = widths[size_t(c)];
            for (qint64 row = 0; row < rows; ++row) {
                if (data.isNull(row))
                    continue;
                const QString text = data.displayTextAt(row);
                if (!text.isEmpty())
                    width = qMax(width, cellMetrics.horizontalAdvance(text) + TextPadding);
            }
        }
    }
    for (int c = 0; c < columns; ++c) {
        if (!grid.isColumnHidden(c))
            grid.setColumnWidth(c, widths[size_t(c)]);
    }
}
