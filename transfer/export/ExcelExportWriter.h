#pragma once

#include "transfer/export/ExportWriter.h"

// A workbook: the first worksheet of the sink's file, which must already be a workbook (the wizard puts the
// template there first), gets the display names in row 1 and one row per record from cell 1,1; its other
// sheets and what lies outside the data stay. The file is written as the dataset is walked, then shown.
class ExcelExportWriter : public ExportWriter
{
public:
    ExportFormatInfo info() const override;
    // Nothing for a missing or closed dataset. Returns how many texts were cut to a cell's length, when any were.
    // Throws XlsxError when the file is no workbook.
    QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const override;
};
