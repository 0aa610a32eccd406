#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include "platform/ado/TCustomADODataSet.h"

#include <vector>

class ColumnData;
class TCustomADODataSet;
class TField;

// A read-only table over an open dataset's column storage: cells are read from the buffers when a view asks,
// never copied. Rows follow the dataset's record order until the model is sorted in the client; the sort is
// stable, compares values by their type and is kept across a reopen while the column is still there.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DataSetModel(QObject *parent = nullptr);

    TCustomADODataSet *dataSet() const { return m_dataSet; }
    void setDataSet(TCustomADODataSet *dataSet);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // Forgets the client sort: rows follow the dataset again.
    void clearSort();
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

    // The storage row a view row shows; -1 outside the rows.
    qint64 physicalRow(int row) const;
    // The column's buffers and field; nullptr when the dataset is closed or the column is out of range.
    const ColumnData *column(int column) const;
    TField *field(int column) const;

private:
    void reset();
    std::vector<qint64> recordOrder() const;
    // The rows ordered by the sort column and direction; throws when values fail to compare.
    std::vector<qint64> sortedRows(std::vector<qint64> rows) const;
    bool isOpen() const;

    QPointer<TCustomADODataSet> m_dataSet;
    int m_rows = 0;
    int m_columns = 0;
    // View row -> storage row, while sorted in the client.
    std::vector<qint64> m_order;
    int m_sortColumn = -1;
    QString m_sortName;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
