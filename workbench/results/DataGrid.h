#pragma once

#include <QTableView>

class DataSetModel;
class GridDrawing;
class TCustomADODataSet;
class TField;

// The read-only data grid of result tabs: titles, a row indicator, resizable columns and cell lines over a
// DataSetModel, drawn by GridDrawing.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    DataSetModel *dataModel() const { return m_model; }
    GridDrawing *drawing() const { return m_drawing; }
    TCustomADODataSet *dataSet() const;
    void setDataSet(TCustomADODataSet *dataSet);

    // The field of the current cell's column and the storage row of its record; nullptr and -1 without one.
    TField *selectedField() const;
    qint64 selectedRow() const;
    // The current cell's value as an editor would start from it; empty without a current cell.
    QString selectedText() const;

private:
    DataSetModel *m_model;
    GridDrawing *m_drawing;
};
