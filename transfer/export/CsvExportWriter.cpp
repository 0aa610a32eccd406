#include "transfer/export/CsvExportWriter.h"

#include "foundation/text/TextFiles.h"
#include "platform/ado/TCustomADODataSet.h"
#include "transfer/csv/CsvQuoting.h"
#include "transfer/export/ExportSink.h"

void CsvExportWriter::writeTo(TCustomADODataSet *dataSet, ExportSink &sink) const
{
    writeDelimited(dataSet, ExportSettings::fromCfg(), sink);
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
        sink.endLine();
    }
    QList<const TField *> fields;
    for (int i = 0; i < dataSet->fieldCount(); ++i)
        fields.append(dataSet->fields(i));
    // One line is put together before it goes to the sink; its buffer is reused for every record.
    QString line;
    forEachRecord(*dataSet, [&] {
        line.resize(0);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i)
                line += separator;
            // An empty text is "" and a null nothing, as psql writes CSV, so that the two read back apart.
            const QString text = valueText(*fields.at(i));
            if (text.isEmpty() && !fields.at(i)->isNull())
                line += QLatin1String("\"\"");
            else
                CsvQuoting::appendQuoted(line, text, separator);
        }
        line += lineEnd;
        sink.write(line);
        sink.endLine();
    });
}

QStringList CsvExportWriter::WriteCSVExport(TCustomADODataSet *NewDS, const ExportSettings &settings)
{
    ExportLineList list;
    writeDelimited(NewDS, settings, list);
    return list.lines();
}

QString CsvExportWriter::DataSetToText(TCustomADODataSet *dataSet)
{
    if (!isOpen(dataSet))
        return QString();
    const QString comma = QStringLiteral(",");
    QString text = CsvQuoting::join(displayNames(*dataSet), comma);
    forEachRecord(*dataSet, [&] {
        text += QLatin1String(TextFiles::LineEnd);
        text += CsvQuoting::join(valueTexts(*dataSet), comma);
    });
    return text;
}
