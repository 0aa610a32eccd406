#pragma once

#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportWriter.h"

// Delimited text: the separator is "RSym", every line ends in the line-end text ("LastSym" when "EndSym").
// Values that hold the separator, a double quote or a line break are quoted, inner quotes doubled.
class CsvExportWriter : public ListExportWriter
{
public:
    QStringList writeList(TCustomADODataSet *dataSet) const override;

    static QStringList WriteCSVExport(TCustomADODataSet *NewDS, const ExportSettings &settings);
    // Comma text for the mobile gateway: display names, then CR LF and the values of each record, joined by
    // ","; no line end after the last line. The header is always there.
    static QString DataSetToText(TCustomADODataSet *dataSet);
};
