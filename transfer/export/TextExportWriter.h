#pragma once

#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportWriter.h"

// Tab-separated text: a header line of display names (unless "HideFL") and one line per record. Values that
// hold a TAB, a double quote or a line break are quoted so that rows stay rows.
class TextExportWriter : public ListExportWriter
{
public:
    void writeTo(TCustomADODataSet *dataSet, ExportSink &sink) const override;

    static QStringList WriteTextExport(TCustomADODataSet *NewDS, const ExportSettings &settings);
};
