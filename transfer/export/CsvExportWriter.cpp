#include "transfer/export/CsvExportWriter.h"

#include "foundation/text/TextFiles.h"
#include "platform/ado/TCustomADODataSet.h"
#include "transfer/csv/CsvQuoting.h"

QStringList CsvExportWriter::writeList(TCustomADODataSet *dataSet) const
{
    return WriteCSVExport(dataSet, ExportSettings::fromCfg());
}

QStringList CsvExportWriter::WriteCSVExport(TCustomADODataSet *NewDS, const ExportSettings &settings)
{
    QStringList list;
    if (!isOpen(NewDS))
        return list;
    const QString lineEnd = settings.lineEnd();
    if (!settings.hideHeader)
        list.append(CsvQuoting::join(displayNames(*NewDS), settings.separator) + lineEnd);
    forEachRecord(*NewDS, [&] { list.append(CsvQuoting::join(valueTexts(*NewDS), settings.separator) + lineEnd); });
    return list;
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
