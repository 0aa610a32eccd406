/*
 * Writes a dataset as delimited text into an ExportSink. writeDelimited sends the header, then
 * builds each record's line in UTF-8: plain ASCII text is copied from the column's bytes by
 * appendAsciiText, every other value goes through its text, CsvQuoting and an encoder. write adds
 * sink.finish, WriteCSVExport collects the lines in a list, and DataSetToText builds one
 * comma-joined string.
 */
#include "transfer/export/CsvExportWriter.h"

#include "foundation/text/TextFiles.h"
#include "platform/ado/TCustomADODataSet.h"
#include "transfer/csv/CsvQuoting.h"
#include "transfer/export/ExportSink.h"

#include <QStringEncoder>

ExportFormatInfo CsvExportWriter::info() const
{
    return {"Export as CSV", "export.csv", ".csv", "CSV files|*.csv|All files|*.*"};
}

QString CsvExportWriter::write(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink) const
{
    // When writeDelimited throws, finish is never reached, so an ExportFile sink does not commit.
    writeDelimited(dataSet, settings, sink);
    sink.finish();
    return QString();
}

void CsvExportWriter::writeJoined(ExportSink &sink, const QStringList &values, const QString &separator)
{
    for (qsizetype i = 0; i < values.size(); ++i) {
        // The separator goes before each value but the first.
        if (i)
            sink.write(separator);
        sink.write(CsvQuoting::quote(values.at(i), separator));
    }
}

void CsvExportWriter::writeDelimited(TCustomADODataSet *dataSet, const ExportSettings &settings, ExportSink &sink)
{
    if (!isOpen(dataSet))
        return;
    const QString &separator = settings.separator;
    const QString lineEnd = settings.lineEnd();
    if (!settings.hideHeader) {
        writeJoined(sink, displayNames(*dataSet), separator);
        sink.write(lineEnd);
        // The settings' line-end text comes first; ExportFile's endLine then adds
        // TextFiles::LineEnd after it.
        sink.endLine();
    }
    QList<const TField *> fields;
    for (int i = 0; i < dataSet->fieldCount(); ++i)
        fields.append(dataSet->fields(i));
    const QByteArray separatorUtf8 = separator.toUtf8();
    const QByteArray lineEndUtf8 = lineEnd.toUtf8();
    // Stateless, so each piece is encoded on its own with nothing carried over to the next.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // One line is put together in UTF-8 before it goes to the sink; its buffers are reused for every record.
    QByteArray line;
    QString piece;
    forEachRecord(*dataSet, [&] {
        // resize(0) keeps the capacity, so the line does not reallocate per record.
        line.resize(0);
        // With a negative row the byte path is skipped and every value goes through its text.
        const qint64 row = dataSet->currentRow();
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i)
                line += separatorUtf8;
            const TField &field = *fields.at(i);
            // Plain ASCII text, most texts, goes as the column holds it: decoding and encoding it again gives the
            // same bytes.
            if (row >= 0 && appendAsciiText(line, field.data(), row, separatorUtf8))
                continue;
            // An empty text is "" and a null nothing, as psql writes CSV, so that the two read back apart.
            const QString text = valueText(field);
            piece.resize(0);
            if (text.isEmpty() && !field.isNull())
                piece += QLatin1String("\"\"");
            else
                CsvQuoting::appendQuoted(piece, text, separator);
            const qsizetype at = line.size();
            line.resize(at + encoder.requiredSpace(piece.size()));
            // Room for the encoder's largest output is made first, then the line is cut to the end
            // pointer appendToBuffer returns.
            line.resize(encoder.appendToBuffer(line.data() + at, piece) - line.constData());
        }
        line += lineEndUtf8;
        sink.writeUtf8(line);
        sink.endLine();
    });
}

bool CsvExportWriter::appendAsciiText(QByteArray &line, const ColumnData &data, qint64 row, const QByteArray &separator)
{
    // Only a text column's non-null, non-special values are taken; anything else returns false
    // with nothing appended.
    if (data.info().storage != ColumnStorage::Text || data.isNull(row) || data.isSpecial(row))
        return false;
    const QByteArrayView bytes = data.bytesAt(row);
    if (bytes.isEmpty()) {
        line += "\"\"";
        return true;
    }
    // The quoting rule of CsvQuoting::needsQuotes, on bytes.
    const char single = separator.size() == 1 ? separator.at(0) : '"';
    bool quote = false;
    for (const char c : bytes) {
        if (uchar(c) >= 0x80)
            return false;
        quote = quote || c == '"' || c == '\r' || c == '\n' || c == single;
    }
    quote = quote || (separator.size() > 1 && bytes.contains(separator));
    if (!quote) {
        line += bytes;
        return true;
    }
    line += '"';
    for (const char c : bytes) {
        if (c == '"')
            line += '"';
        line += c;
    }
    line += '"';
    return true;
}

QStringList CsvExportWriter::WriteCSVExport(TCustomADODataSet *NewDS, const ExportSettings &settings)
{
    ExportLineList list;
    CsvExportWriter().write(NewDS, settings, list);
    return list.lines();
}

QString CsvExportWriter::DataSetToText(TCustomADODataSet *dataSet)
{
    // A missing or closed dataset gives an empty text, without even the header.
    if (!isOpen(dataSet))
        return QString();
    const QString comma = QStringLiteral(",");
    QString text = CsvQuoting::join(displayNames(*dataSet), comma);
    forEachRecord(*dataSet, [&] {
        // The line break comes before each record's line, so none follows the last.
        text += QLatin1String(TextFiles::LineEnd);
        text += CsvQuoting::join(valueTexts(*dataSet), comma);
    });
    return text;
}
