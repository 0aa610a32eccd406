/*
 * Presents a dataset as a flat table model for the grid. When sorted, m_order maps each view row
 * to a storage row; when empty, rows follow the dataset's own record order through rowOfRecord. A
 * sort is remembered by column index and field name, and reset(), which runs whenever the dataset
 * reports a change, reapplies it only while that column still has the same name.
 */
#include "workbench/results/DataSetModel.h"

#include "platform/ado/TCustomADODataSet.h"

#include <algorithm>
#include <climits>
#include <exception>
#include <numeric>

DataSetModel::DataSetModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

void DataSetModel::setDataSet(TCustomADODataSet *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    // A new dataset always starts unsorted.
    m_sortColumn = -1;
    m_sortName.clear();
    if (dataSet) {
        connect(dataSet, &TCustomADODataSet::dataSetChanged, this, &DataSetModel::reset);
        connect(dataSet, &QObject::destroyed, this, &DataSetModel::reset);
    }
    reset();
}

bool DataSetModel::isOpen() const
{
    return m_dataSet && m_dataSet->active();
}

void DataSetModel::reset()
{
    beginResetModel();
    m_order.clear();
    if (isOpen()) {
        // A view cannot address more rows than an int holds.
        m_rows = int(std::min<qint64>(m_dataSet->recordCount(), INT_MAX));
        m_columns = m_dataSet->fieldCount();
        if (m_sortColumn >= 0 && m_sortColumn < m_columns &&
            m_dataSet->fields(m_sortColumn)->fieldName() == m_sortName) {
            try {
                // The sort is rebuilt from the dataset's record order, so ties now follow the
                // record order rather than the previous display.
                m_order = sortedRows(recordOrder());
            } catch (const std::exception &) {
                m_sortColumn = -1; // values that no longer compare: the rows stay in the dataset's order
            }
        } else {
            m_sortColumn = -1;
        }
    } else {
        m_rows = 0;
        m_columns = 0;
    }
    endResetModel();
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

qint64 DataSetModel::physicalRow(int row) const
{
    if (row < 0 || row >= m_rows || !isOpen())
        return -1;
    // Returns -1 for rows outside the model or when the dataset is closed.
    return m_order.empty() ? m_dataSet->rowOfRecord(row) : m_order[size_t(row)];
}

const ColumnData *DataSetModel::column(int column) const
{
    if (!isOpen() || column < 0 || column >= m_columns)
        return nullptr;
    return &m_dataSet->column(column);
}

TField *DataSetModel::field(int column) const
{
    if (!isOpen() || column < 0 || column >= m_columns)
        return nullptr;
    return m_dataSet->fields(column);
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    const ColumnData *data = column(index.column());
    if (!data)
        return QVariant();
    const qint64 row = physicalRow(index.row());
    if (row < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return data->displayTextAt(row);
    case Qt::EditRole:
        return data->textAt(row);
    case Qt::TextAlignmentRole: {
        const ColumnStorage storage = data->info().storage;
        // Integer and float storage, and BCD fields, are aligned right; all other columns are
        // aligned left.
        const bool number = storage == ColumnStorage::Integer || storage == ColumnStorage::Float ||
                            data->info().fieldType == TFieldType::ftBCD;
        return QVariant::fromValue(Qt::AlignVCenter | (number ? Qt::AlignRight : Qt::AlignLeft));
    }
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    const TField *f = field(section);
    return f ? QVariant(f->displayName()) : QVariant();
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    if (!isOpen() || column < 0 || column >= m_columns)
        return;
    // Start from the rows as shown, so that equal values keep the order of the previous sort. Sorting into a copy
    // leaves the model as it was when a value fails to compare.
    std::vector<qint64> rows(static_cast<size_t>(m_rows));
    for (int i = 0; i < m_rows; ++i)
        rows[size_t(i)] = physicalRow(i);
    const int previousColumn = m_sortColumn;
    const Qt::SortOrder previousOrder = m_sortOrder;
    // sortedRows reads m_sortColumn and m_sortOrder, so they are set before the call and restored
    // if it throws.
    m_sortColumn = column;
    m_sortOrder = order;
    try {
        rows = sortedRows(std::move(rows));
    } catch (...) {
        m_sortColumn = previousColumn;
        m_sortOrder = previousOrder;
        throw;
    }
    // The model is only reset after a successful sort; the field name stored here lets reset()
    // check the column later.
    beginResetModel();
    m_order = std::move(rows);
    m_sortName = m_dataSet->fields(column)->fieldName();
    endResetModel();
}

std::vector<qint64> DataSetModel::recordOrder() const
{
    std::vector<qint64> rows(static_cast<size_t>(m_rows));
    for (int i = 0; i < m_rows; ++i)
        rows[size_t(i)] = m_dataSet->rowOfRecord(i);
    return rows;
}

std::vector<qint64> DataSetModel::sortedRows(std::vector<qint64> rows) const
{
    const ColumnData &data = m_dataSet->column(m_sortColumn);
    if (m_sortOrder == Qt::AscendingOrder)
        std::stable_sort(rows.begin(), rows.end(), [&data](qint64 a, qint64 b) { return data.compare(a, b) < 0; });
    else
        std::stable_sort(rows.begin(), rows.end(), [&data](qint64 a, qint64 b) { return data.compare(a, b) > 0; });
    return rows;
}

void DataSetModel::clearSort()
{
    // Nothing to clear, so no model reset and no view reload.
    if (m_sortColumn < 0 && m_order.empty())
        return;
    beginResetModel();
    m_order.clear();
    m_sortColumn = -1;
    m_sortName.clear();
    endResetModel();
}
