#pragma once

#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportWriter.h"

// Tab-separated text: a header line of display names (unless "HideFL") and one line per record. Values that
// hold a TAB, a double quote or a line break are quoted so that rows stay rows.
class TextExportWriter : public ExportWriter
{
public:
    ExportFormatInfo info() const override;
    // The settings' separator and line-end text do not apply.
    QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const override;

    static QStringList WriteTextExport(TCustomADODataSet *NewDS, const ExportSettings &settings);
};
