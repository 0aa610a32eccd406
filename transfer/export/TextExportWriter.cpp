/*
 * Writes tab-separated text by reusing the CSV writer. tabSettings copies the caller's settings
 * with a TAB as separator and endSymbol off, and write hands that copy to
 * CsvExportWriter::writeDelimited before finishing the sink. WriteTextExport runs the same path
 * into a line list and returns its lines.
 */
#include "transfer/export/TextExportWriter.h"

#include "transfer/export/CsvExportWriter.h"
#include "transfer/export/ExportSink.h"

namespace {

ExportSettings tabSettings(const ExportSettings &settings)
{
    ExportSettings tab = settings;
    tab.separator = QStringLiteral("\t");
    tab.endSymbol = false;
    return tab;
}

} // namespace

ExportFormatInfo TextExportWriter::info() const
{
    return {"Export as Text", "export.txt", ".txt", "Text files|*.txt|All files|*.*"};
}

QString TextExportWriter::write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const
{
    CsvExportWriter::writeDelimited(dataSet, tabSettings(settings), sink);
    sink.finish();
    return QString();
}

QStringList TextExportWriter::WriteTextExport(TCustomADODataSet *NewDS, const ExportSettings &settings)
{
    ExportLineList list;
    TextExportWriter().write(NewDS, settings, list);
    return list.lines();
}
