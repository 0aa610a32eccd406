/*
 * Builds table names and script text for one connection's dialect. Names are quoted part by part
 * only where the dialect requires it. Values of the current record go into the text as literals,
 * not parameters.
 */
#include "workbench/table/TableScripts.h"
#include "platform/ado/SqlLiteral.h"

#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TCustomADODataSet.h"
#include "platform/ado/TField.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/DatasetHelpers.h"

#include <QStringList>

QString TableScripts::quotePart(const QString &part, const Dialect &dialect)
{
    return SqlIdentifier::quotePart(part, dialect.quote, dialect.folding);
}

QString TableScripts::QualifiedName(const QString &table, const QString &schema, const Dialect &dialect,
                                    bool alwaysQuote)
{
    QList<SqlIdentifier::Part> parts;
    // With a schema, both the schema and the table are taken as raw catalogue names. Without one,
    // the table is split as a qualified name as typed.
    if (schema.isEmpty())
        parts = SqlIdentifier::split(table, dialect.quote);
    else
        parts = {SqlIdentifier::Part{schema, false}, SqlIdentifier::Part{table, false}};
    // A dialect whose quote string is blank quotes nothing, whatever the name contains.
    const bool noQuote = dialect.quote.trimmed().isEmpty();
    QStringList out;
    for (const SqlIdentifier::Part &part : std::as_const(parts)) {
        // A part is quoted when alwaysQuote is set, when it was quoted as typed, or when its text
        // needs quotes under the dialect's case folding.
        if (noQuote || !(alwaysQuote || part.quoted || SqlIdentifier::needsQuotes(part.text, dialect.folding))) {
            out << part.text;
            continue;
        }
        QString text = part.text;
        // Inner quote characters are doubled: with the quote " the name a"b becomes "a""b".
        text.replace(dialect.quote, dialect.quote + dialect.quote);
        out << dialect.quote + text + dialect.quote;
    }
    return out.join(QLatin1Char('.'));
}

QString TableScripts::quoteName(const QString &qualifiedName, const Dialect &dialect)
{
    return SqlIdentifier::quote(qualifiedName, dialect.quote, dialect.folding);
}

QString TableScripts::textLiteral(const QString &text, const Dialect &dialect)
{
    return SqlLiteral::text(text, dialect.backslashEscapes);
}

void TableScripts::OneFieldInfo(const TField &field, QString &text, bool more, const Dialect &dialect)
{
    // An empty NumberLiteral means the field is not numeric, so its text is written as a quoted
    // literal instead.
    if (field.isNull())
        text += QStringLiteral("NULL");
    else if (const QString number = DatasetHelpers::NumberLiteral(field); !number.isEmpty())
        text += number;
    else
        text += textLiteral(field.asString(), dialect);
    if (more)
        text += QLatin1Char(',');
}

QString TableScripts::statement(Kind kind, const DataGrid *grid, const QString &table, const Dialect &dialect)
{
    const QString name = quoteName(table, dialect);
    const TCustomADODataSet *dataSet = grid ? grid->dataSet() : nullptr;
    // Field names are listed only from an open dataset. Otherwise Select uses *, and Insert gets
    // empty column and value lists.
    const bool open = dataSet && dataSet->active();
    QStringList fields;
    if (open) {
        for (int i = 0; i < dataSet->fieldCount(); ++i)
            fields << quotePart(dataSet->fields(i)->fieldName(), dialect);
    }
    switch (kind) {
    case Select:
        return QStringLiteral("Select %1 from %2;")
            .arg(fields.isEmpty() ? QStringLiteral("*") : fields.join(u','), name);
    case Insert: {
        QString values;
        if (open) {
            for (int i = 0; i < dataSet->fieldCount(); ++i)
                OneFieldInfo(*dataSet->fields(i), values, i + 1 < dataSet->fieldCount(), dialect);
        }
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);").arg(name, fields.join(u','), values);
    }
    case Update: {
        QString field;
        QString value;
        if (open) {
            // Update sets only the grid's selected field to its current value. With no selected
            // field, both the name and the value stay empty.
            if (const TField *selected = grid->selectedField()) {
                field = quotePart(selected->fieldName(), dialect);
                OneFieldInfo(*selected, value, false, dialect);
            }
        }
        return QStringLiteral("UPDATE %1 SET %2 = %3;").arg(name, field, value);
    }
    case Delete:
        return QStringLiteral("Delete from %1;").arg(name);
    }
    // Reached only for a kind outside the four enumerators, such as an int cast from elsewhere,
    // and it then returns an empty string.
    return QString();
}
