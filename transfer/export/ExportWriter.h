#pragma once

// The export formats behind one interface: the export wizard picks a writer by format and hands it the dataset
// and the target file. Writers walk the dataset from its first record, keep nothing between calls and write
// UTF-8 files as they walk, which replace the target when they are complete.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ExportSink;
class TCustomADODataSet;
class TField;

enum class ExportFormat { TabText, Csv, Html, Xml, Json, InsertScript, BlobFiles };

class ExportWriter
{
public:
    virtual ~ExportWriter() = default;

    // Writes the dataset's records to the target (for BLOB files: to names derived from it).
    virtual void exportTo(TCustomADODataSet *dataSet, const QString &fileName) const = 0;

    static std::unique_ptr<ExportWriter> create(ExportFormat format);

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
    // A message box through the result host, so tests can watch it.
    static void showMessage(const QString &text);
};

// A writer whose output is lines of text: written to the file as it walks the dataset, each line followed by
// CR LF, or kept as a list.
class ListExportWriter : public ExportWriter
{
public:
    // Writes the lines to the sink; nothing for a missing or closed dataset.
    virtual void writeTo(TCustomADODataSet *dataSet, ExportSink &sink) const = 0;
    void exportTo(TCustomADODataSet *dataSet, const QString &fileName) const override;
    // The lines in memory.
    QStringList writeList(TCustomADODataSet *dataSet) const;

    // Writes each value of the list quoted for delimited text, separated by the separator.
    static void writeJoined(ExportSink &sink, const QStringList &values, const QString &separator);
};
