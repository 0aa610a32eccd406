#pragma once

#include "transfer/export/ExportWriter.h"

#include <functional>

class TField;

// An HTML page with one table: a header row of field names with width percents, one row per record. Every
// text taken from the data is escaped, so a value never becomes markup. Lines of the page end in CR; in a file
// every line break, those inside values too, becomes CR LF. The current record is kept.
class HtmlExportWriter : public ExportWriter
{
public:
    ExportFormatInfo info() const override;
    // The page titled with the settings' title, written to the sink a record at a time.
    QString write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const override;

    // Empty text for a missing or closed dataset.
    static QString DataSetToHTML(TCustomADODataSet *dataSet, const QString &title);
    static QString FieldToHTMLCell(const TField &field, bool isHeader, int widthPercent);
    // The page titled "Report" as an export list; a failure is shown in a message box and leaves the list empty.
    static QStringList WriteHTMLExport(TCustomADODataSet *NewDS);

    // Each field's share of the sum of the field names' lengths, truncated; 0 for all when the sum is 0.
    static QList<int> columnWidths(const QStringList &fieldNames);
    static QString escape(const QString &text);

private:
    // Hands the page to out in pieces, the head, each record's row, the end; nothing for a missing or closed
    // dataset.
    static void writePage(TCustomADODataSet *dataSet, const QString &title,
                          const std::function<void(const QString &piece)> &out);
};
