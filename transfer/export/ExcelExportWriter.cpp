/*
 * Exports a dataset into an existing workbook through CAutoExcel: open_excel opens the sink's
 * file, stream_dataset writes the records and returns how many texts were cut, and a non-zero
 * count becomes a translated notice.
 */
#include "transfer/export/ExcelExportWriter.h"

#include "foundation/text/Translation.h"
#include "transfer/excel/CAutoExcel.h"

ExportFormatInfo ExcelExportWriter::info() const
{
    return {"Export as Excel", "export.xlsx", ".xlsx", "Excel files|*.xls;*.xlsx|All files|*.*"};
}

QString ExcelExportWriter::write(TCustomADODataSet *dataSet, const ExportSettings &, ExportSink &sink) const
{
    if (!isOpen(dataSet))
        return QString();
    const QString fileName = targetFile(sink);
    CAutoExcel excel;
    excel.open_excel(fileName, true);
    // A count of zero gives an empty result.
    if (const int cut = excel.stream_dataset(*dataSet, fileName))
        return Translation::TranslateText(
                   QStringLiteral("%1 texts were longer than a cell holds (32,767 characters) and were cut"))
            .arg(cut);
    return QString();
}
