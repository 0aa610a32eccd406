/*
 * Holds the shared part of the export writers. A factory maps each ExportFormat to its writer
 * class. Two entry points read the stored settings and send one writer's output to a file or to an
 * in-memory line list. The rest are helpers the writers use to walk the records, collect names and
 * value texts, escape markup and find a sink's file.
 */
#include "transfer/export/ExportWriter.h"

#include "platform/ado/TCustomADODataSet.h"
#include "transfer/export/BlobFilesWriter.h"
#include "transfer/export/ControlsSuspension.h"
#include "transfer/export/CsvExportWriter.h"
#include "transfer/export/ExcelExportWriter.h"
#include "transfer/export/ExportFile.h"
#include "transfer/export/ExportSettings.h"
#include "transfer/export/HtmlExportWriter.h"
#include "transfer/export/InsertScriptWriter.h"
#include "transfer/export/JsonExportWriter.h"
#include "transfer/export/TextExportWriter.h"
#include "transfer/export/XmlExportWriter.h"

#include <QSet>

#include <stdexcept>

std::unique_ptr<ExportWriter> ExportWriter::create(ExportFormat format)
{
    switch (format) {
    case ExportFormat::TabText:
        return std::make_unique<TextExportWriter>();
    case ExportFormat::Csv:
        return std::make_unique<CsvExportWriter>();
    case ExportFormat::Html:
        return std::make_unique<HtmlExportWriter>();
    case ExportFormat::Xml:
        return std::make_unique<XmlExportWriter>();
    case ExportFormat::Json:
        return std::make_unique<JsonExportWriter>();
    case ExportFormat::InsertScript:
        return std::make_unique<InsertScriptWriter>();
    case ExportFormat::BlobFiles:
        return std::make_unique<BlobFilesWriter>();
    case ExportFormat::Excel:
        return std::make_unique<ExcelExportWriter>();
    }
    // Each listed enumerator returns above; only a value outside the enum gets null.
    return nullptr;
}

QString ExportWriter::exportTo(TCustomADODataSet *dataSet, const QString &fileName) const
{
    ExportFile file(fileName);
    return write(dataSet, ExportSettings::fromCfg(), file);
}

QStringList ExportWriter::writeList(TCustomADODataSet *dataSet) const
{
    ExportLineList list;
    write(dataSet, ExportSettings::fromCfg(), list);
    return list.lines();
}

bool ExportWriter::isOpen(const TCustomADODataSet *dataSet)
{
    return dataSet && dataSet->active();
}

void ExportWriter::forEachRecord(TCustomADODataSet &dataSet, const std::function<void()> &visit)
{
    // A closed dataset gets no visits at all.
    if (!dataSet.active())
        return;
    // The walk always starts at the first record and ends past the last, so the current record
    // moves; writers that must keep it restore it themselves.
    ControlsSuspension suspension(dataSet);
    dataSet.first();
    while (!dataSet.eof()) {
        visit();
        dataSet.next();
    }
}

QStringList ExportWriter::displayNames(const TCustomADODataSet &dataSet)
{
    QStringList names;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        names.append(dataSet.fields(i)->displayName());
    return names;
}

QStringList ExportWriter::fieldNames(const TCustomADODataSet &dataSet)
{
    QStringList names;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        names.append(dataSet.fields(i)->fieldName());
    return names;
}

QStringList ExportWriter::uniqueNames(const QStringList &names)
{
    QStringList unique;
    unique.reserve(names.size());
    QSet<QString> taken;
    for (const QString &base : names) {
        QString name = base;
        // Repeats get the next free number. Example: "id", "id", "id_2" become "id", "id_2",
        // "id_2_2", since "id_2" is taken by the time the third name is seen.
        for (int n = 2; taken.contains(name); ++n)
            name = base + u'_' + QString::number(n);
        taken.insert(name);
        unique.append(name);
    }
    return unique;
}

QString ExportWriter::valueText(const TField &field)
{
    // With a current row, that row's own storage decides, as one column can hold values stored
    // differently per row. With no current row (negative), the column's declared storage decides.
    // Binary values go out as the hexadecimal text of asSqlText.
    const qint64 row = field.dataSet()->currentRow();
    if ((row < 0 ? field.data().info().storage : field.data().storageAt(row)) == ColumnStorage::Binary)
        return field.asSqlText();
    return field.asString();
}

QStringList ExportWriter::valueTexts(const TCustomADODataSet &dataSet)
{
    QStringList values;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        values.append(valueText(*dataSet.fields(i)));
    return values;
}

bool ExportWriter::appendMarkupEntity(QString &out, QChar c)
{
    // Only these three characters are replaced; quotes pass through unchanged.
    switch (c.unicode()) {
    case u'&':
        out += QLatin1String("&amp;");
        return true;
    case u'<':
        out += QLatin1String("&lt;");
        return true;
    case u'>':
        out += QLatin1String("&gt;");
        return true;
    default:
        return false;
    }
}

QString ExportWriter::targetFile(const ExportSink &sink)
{
    const QString fileName = sink.fileName();
    // A programming error: these formats have no lines to give.
    if (fileName.isEmpty())
        throw std::logic_error("This export format writes files and needs a file name");
    return fileName;
}
