#pragma once

// The spreadsheet program as the export and import wizards use it: open a workbook, fill or search its
// worksheets, save it. Here the "program" is an in-memory workbook read from and written to .xlsx files;
// "visible" asks for the saved file to be shown in the desktop's spreadsheet program.

#include "transfer/excel/XlsxWorkbook.h"

#include <QString>

#include <memory>

class DataGrid;
class TCustomADODataSet;
class TField;

class CAutoExcel
{
public:
    // Only when the file exists: loads it read-only and makes its first worksheet current. A failure leaves
    // the wrapper empty (see openError) and is not passed on.
    void open_excel(const QString &path, bool excelvisible);
    // Row 1 the display names, then one row per record from the first; cells keep the values' kinds and a null
    // leaves its cell empty. Throws XlsxError without a current worksheet.
    void generate_dataset(TCustomADODataSet &dataset);
    // As generate_dataset, straight into the file as the dataset is walked: the workbook's first sheet with the
    // data over it from cell 1,1, its other sheets as they are. Memory stays the same whatever the row count.
    // Texts longer than a cell holds are cut; returns how many. Throws XlsxError.
    int stream_dataset(TCustomADODataSet &dataset, const QString &path);
    // Rows whose texts set the column widths of a streamed sheet.
    static constexpr int WidthSampleRows = 100;
    // The same with the grid's column titles and its visible columns.
    void generate_grid(DataGrid &grid);
    // The column of the first cell in Range whose text is WhatFind (whole text, letter case ignored); value
    // stays as it was when there is none or the range is no range.
    void FindText(const QString &Range, const QString &WhatFind, int &value) const;
    // The row of the first such cell, searching column by column; defvalue when there is none.
    int FindRowText(const QString &Range, const QString &WhatFind, int defvalue) const;
    // The worksheet by number (from 1) or name, nullptr when there is none; the current worksheet stays.
    XlsxSheet *ActivateSheet(int indx);
    XlsxSheet *ActivateSheet(const QString &SheetName);
    XlsxSheet *Get_WorkSheet() const { return mysheet; }
    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }
    bool visible() const { return m_visible; }
    // Closes the workbook without saving.
    void Quit();
    // Saves the whole workbook as .xlsx; with visible set, then shows it. Throws XlsxError.
    void Save_as(const QString &path);
    bool ObjIsNull() const { return !myexcel || !mysheet; }

    XlsxWorkbook *workbook() const { return myexcel.get(); }
    // Why the last open_excel left the wrapper empty; empty after a good open.
    QString openError() const { return m_openError; }

    // The cell a field's current value becomes.
    static XlsxCell cellOf(const TField &field);

private:
    XlsxSheet &currentSheet() const;

    std::unique_ptr<XlsxWorkbook> myexcel;
    XlsxSheet *mysheet = nullptr;
    bool m_visible = false;
    QString m_openError;
};
