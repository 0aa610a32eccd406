/*
 * Builds the plain text a description tab shows for a dataset. fieldLines puts sourceText, a "---"
 * separator and one fieldLine per field into a list. summary is built on its own; its labels pass
 * through Translation, and it accepts a dataset that is absent or closed.
 */
#include "workbench/describe/DatasetDescription.h"

#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TADOTable.h"
#include "platform/ado/TCustomADODataSet.h"
#include "workbench/results/DatasetHelpers.h"

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

} // namespace

QString DatasetDescription::sourceText(const TCustomADODataSet &dataSet)
{
    // A query is checked first, then a table; any other dataset gives an empty source line.
    if (const auto *query = qobject_cast<const TADOQuery *>(&dataSet))
        return QStringLiteral("SQL : ") + query->sql();
    if (const auto *table = qobject_cast<const TADOTable *>(&dataSet))
        return QStringLiteral("Table : ") + table->commandText();
    return QString();
}

QString DatasetDescription::fieldLine(const TField &field, bool first, bool last)
{
    const qint64 size = field.size();
    // Size 50 on a field that takes no nulls gives "(50) NOT NULL"; size 0 gives just "NOT NULL".
    QString extent = size != 0 ? QStringLiteral("(%1)").arg(size) : QString();
    if (!field.data().info().nullable)
        extent += extent.isEmpty() ? QStringLiteral("NOT NULL") : QStringLiteral(" NOT NULL");
    // The parts are joined by blanks even when empty, so a nullable field of size 0 that is the
    // last one ends in several blanks.
    const QString line = QStringLiteral("%1 %2 %3 %4 ")
                             .arg(field.displayLabel(), DatasetHelpers::FieldTypeToSQLName(field.dataType()), extent,
                                  last ? QString() : QStringLiteral(","));
    return first ? QStringLiteral("    ") + line : line;
}

QStringList DatasetDescription::fieldLines(const TCustomADODataSet &dataSet)
{
    QStringList lines{sourceText(dataSet), QStringLiteral("---")};
    // A closed dataset gives only the source line and "---".
    const int count = dataSet.active() ? dataSet.fieldCount() : 0;
    for (int i = 0; i < count; ++i)
        lines << fieldLine(*dataSet.fields(i), i == 0, i == count - 1);
    return lines;
}

QString DatasetDescription::summary(const TCustomADODataSet *dataSet)
{
    const bool open = dataSet && dataSet->active();
    // -1 records and 0 fields when closed, which also leaves the label list empty.
    const qint64 records = open ? dataSet->recordCount() : -1;
    const int fields = open ? dataSet->fieldCount() : 0;
    QStringList labels;
    for (int i = 0; i < fields; ++i)
        labels << dataSet->fields(i)->displayLabel();
    return QStringLiteral("---") + TextFiles::LineEnd + translated(" Records :") +
           QStringLiteral(" %1  ").arg(records) + TextFiles::LineEnd + translated(" Fields :") +
           QStringLiteral(" %1 ").arg(fields) + TextFiles::LineEnd + translated("Fields list : ") +
           QStringLiteral(" %1 ").arg(labels.join(QLatin1Char(',')));
}
