/*
 * Sets up a read-only table view over a DataSetModel, with a GridDrawing delegate painting the
 * cells; both belong to the grid as children. Selection queries go through the model, so they
 * report the dataset's storage row and field even while the view is sorted.
 */
#include "workbench/results/DataGrid.h"

#include "platform/ado/TCustomADODataSet.h"
#include "workbench/results/DataSetModel.h"
#include "workbench/results/GridDrawing.h"

#include <QHeaderView>

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_model(new DataSetModel(this))
    , m_drawing(new GridDrawing(this))
{
    setModel(m_model);
    setItemDelegate(m_drawing);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setShowGrid(true);
    setWordWrap(false);
    setToolTip(QStringLiteral("Empty"));
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // Fixed row heights keep a million rows cheap to lay out.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Six pixels of padding above the font height give each row room for its text.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setHighlightSections(true);
}

TCustomADODataSet *DataGrid::dataSet() const
{
    return m_model->dataSet();
}

void DataGrid::setDataSet(TCustomADODataSet *dataSet)
{
    m_model->setDataSet(dataSet);
}

TField *DataGrid::selectedField() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? m_model->field(index.column()) : nullptr;
}

qint64 DataGrid::selectedRow() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? m_model->physicalRow(index.row()) : -1;
}

QString DataGrid::selectedText() const
{
    const QModelIndex index = currentIndex();
    // EditRole returns the column's full text instead of its display text.
    return index.isValid() ? m_model->data(index, Qt::EditRole).toString() : QString();
}
