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

void TextExportWriter::writeTo(TCustomADODataSet *dataSet, ExportSink &sink) const
{
    CsvExportWriter::writeDelimited(dataSet, tabSettings(ExportSettings::fromCfg()), sink);
}

QStringList TextExportWriter::WriteTextExport(TCustomADODataSet *NewDS, const ExportSettings &settings)
{
    ExportLineList list;
    CsvExportWriter::writeDelimited(NewDS, tabSettings(settings), list);
    return list.lines();
}
