#pragma once

#include "transfer/export/ExportWriter.h"

// JSON: one object whose only member, named by the key, is an array of one object per record; every value is
// a JSON string (a null gives ""). No blanks or line breaks between the parts.
class JsonExportWriter : public ExportWriter
{
public:
    ExportFormatInfo info() const override;
    // The object with the key "values" as one line.
    QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const override;

    // Empty text for a missing or closed dataset. Tables and queries are datasets, so this serves both.
    static QString DataSetToJSON(TCustomADODataSet *dataSet, const QString &key);
    // {"key":[{"name":"item"},...]}
    static QString ListToJSON(const QStringList &list, const QString &key);
    // The object with the key, written to the sink as the dataset is walked (no line end).
    static void writeJson(TCustomADODataSet &dataSet, const QString &key, ExportSink &sink);
    // DataSetToJSON(NewDS, "values") as a one-line export list.
    static QStringList WriteJSONExport(TCustomADODataSet *NewDS);

    // The text as a JSON string, quotes included.
    static QString quoted(const QString &text);
};
