#pragma once

#include "transfer/export/ExportWriter.h"

class TField;

// An HTML page with one table: a header row of field names with width percents, one row per record. Every
// text taken from the data is escaped, so a value never becomes markup. Lines of the page end in CR.
class HtmlExportWriter : public ListExportWriter
{
public:
    void writeTo(TCustomADODataSet *dataSet, ExportSink &sink) const override;

    // Empty text for a missing or closed dataset. The current record is kept.
    static QString DataSetToHTML(TCustomADODataSet *dataSet, const QString &title);
    static QString FieldToHTMLCell(const TField &field, bool isHeader, int widthPercent);
    // The page titled "Report" as an export list; a failure is shown in a message box and leaves the list empty.
    static QStringList WriteHTMLExport(TCustomADODataSet *NewDS);

    // Each field's share of the sum of the field names' lengths, truncated; 0 for all when the sum is 0.
    static QList<int> columnWidths(const QStringList &fieldNames);
    static QString escape(const QString &text);
};
