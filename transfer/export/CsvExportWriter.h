#pragma once

#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportWriter.h"

#include <QByteArray>

class ColumnData;

// Delimited text: the separator is "RSym", every line ends in the line-end text ("LastSym" when "EndSym").
// Values that hold the separator, a double quote or a line break are quoted, inner quotes doubled.
class CsvExportWriter : public ExportWriter
{
public:
    ExportFormatInfo info() const override;
    QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const override;

    // The header (unless hidden) and one line per record; the tab-text export is this with a TAB and no
    // line-end text.
    static void writeDelimited(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink);
    static QStringList WriteCSVExport(TCustomADODataSet *NewDS, const ExportSettings &settings);
    // Comma text for the mobile gateway: display names, then CR LF and the values of each record, joined by
    // ","; no line end after the last line. The header is always there.
    static QString DataSetToText(TCustomADODataSet *dataSet);

private:
    // Writes each value of the list quoted for delimited text, separated by the separator.
    static void writeJoined(ExportSink &sink, const QStringList &values, const QString &separator);
    // Appends the value at row, quoted for delimited text, when it is a text of the column's own kind in plain
    // ASCII; false for any other value, which is left to its text.
    static bool appendAsciiText(QByteArray &line, const ColumnData &data, qint64 row, const QByteArray &separator);
};
