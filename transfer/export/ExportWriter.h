#pragma once

// The export formats behind one interface: the export wizard picks a writer by format, reads the settings once
// and hands the writer the dataset, the settings and where the output goes. Writers walk the dataset from its
// first record, keep nothing between calls and write UTF-8 files as they walk, which replace the target when
// they are complete. A writer shows nothing: a failure is an exception for the caller to show.

#include "transfer/export/ExportFormatInfo.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ExportSink;
struct ExportSettings;
class TCustomADODataSet;
class TField;

enum class ExportFormat { TabText, Csv, Html, Xml, Json, InsertScript, BlobFiles, Excel };

class ExportWriter
{
public:
    virtual ~ExportWriter() = default;

    // What the format writes: the wizard's caption, the save dialog's file name, extension and filter.
    virtual ExportFormatInfo info() const = 0;
    // Writes the dataset's records to the sink and finishes it, or, for the formats that write files of their own,
    // to files named from the sink's file. The text formats write an empty output for a missing or closed
    // dataset. Returns what the user is told after the export (empty for nothing). Throws on failure.
    virtual QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const = 0;

    static std::unique_ptr<ExportWriter> create(ExportFormat format);

    // The export into the file, or the lines in memory, with the stored settings.
    QString exportTo(TCustomADODataSet *dataSet, const QString &fileName) const;
    QStringList writeList(TCustomADODataSet *dataSet) const;

    // Shared by the writers.
    static bool isOpen(const TCustomADODataSet *dataSet);
    // Calls visit once per record from the first to the end, with the dataset's controls suspended.
    static void forEachRecord(TCustomADODataSet &dataSet, const std::function<void()> &visit);
    static QStringList displayNames(const TCustomADODataSet &dataSet);
    static QStringList fieldNames(const TCustomADODataSet &dataSet);
    // The names with "_2", "_3" ... added to repeats, so that formats keyed by name keep every column.
    static QStringList uniqueNames(const QStringList &names);
    // The value as plain text: empty for a null, "True"/"False", C-locale numbers; bytes in hexadecimal, since
    // raw bytes would not survive a text file.
    static QString valueText(const TField &field);
    // The current record's value texts in field order.
    static QStringList valueTexts(const TCustomADODataSet &dataSet);
    // Appends the entity of "&", "<" or ">", which markup cannot hold as they are; false for any other character.
    static bool appendMarkupEntity(QString &out, QChar c);
    // The file of a sink, for the formats that write files of their own; throws when the sink has none.
    static QString targetFile(const ExportSink &sink);
};
