#include "transfer/export/TextExportWriter.h"

#include "platform/ado/TCustomADODataSet.h"
#include "transfer/csv/CsvQuoting.h"

QStringList TextExportWriter::writeList(TCustomADODataSet *dataSet) const
{
    return WriteTextExport(dataSet, ExportSettings::fromCfg());
}

QStringList TextExportWriter::WriteTextExport(TCustomADODataSet *NewDS, const ExportSettings &settings)
{
    QStringList list;
    if (!isOpen(NewDS))
        return list;
    const QString tab = QStringLiteral("\t");
    if (!settings.hideHeader)
        list.append(CsvQuoting::join(displayNames(*NewDS), tab));
    forEachRecord(*NewDS, [&] { list.append(CsvQuoting::join(valueTexts(*NewDS), tab)); });
    return list;
}
