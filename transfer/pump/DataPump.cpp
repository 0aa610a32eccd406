#include "transfer/pump/DataPump.h"

#include "foundation/text/Translation.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/PgServerText.h"
#include "platform/ado/SqlLiteral.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "transfer/export/ControlsSuspension.h"
#include "transfer/pump/PumpTypeMap.h"
#include "workbench/results/DatasetHelpers.h"

#include <exception>

namespace {

// Bytes shown in full in the log; longer values are cut there (the bound value is always whole).
constexpr qsizetype kLoggedBytes = 32;

void execute(TADOQuery &query, const QString &sql)
{
    query.close();
    query.setSql(sql);
    query.ExecSQL();
}

// The type a value is bound as. MySQL's TIME holds durations (-838:59:59 to 838:59:59), which a time of day
// cannot carry: such a value goes as text, which a target column that holds it keeps and one that does not
// refuses with the server's own message.
TFieldType parameterType(const TField &field, const QVariant &value)
{
    if (field.dataType() != TFieldType::ftTime || value.isNull())
        return field.valueType();
    const QString text = value.toString().trimmed();
    bool ok = false;
    const int hours = text.section(u':', 0, 0).toInt(&ok);
    return !ok || text.startsWith(u'-') || hours > 23 ? TFieldType::ftWideString : TFieldType::ftTime;
}

bool isDateColumn(const TField &field)
{
    const ColumnStorage storage = field.data().info().storage;
    return storage == ColumnStorage::Date || storage == ColumnStorage::DateTime;
}

// Where dates begin with year 1 (MySQL's), a BC date or time stops the move before anything is written, naming the
// column and the value, where a row-by-row refusal would leave the rows before it in the target.
void refuseDatesBeforeChrist(TCustomADODataSet &source, const QList<DataPump::Column> &columns)
{
    QList<const TField *> dated;
    for (const DataPump::Column &column : columns) {
        if (isDateColumn(*source.fields(column.field)))
            dated.append(source.fields(column.field));
    }
    if (dated.isEmpty())
        return;
    ControlsSuspension quiet(source);
    for (source.first(); !source.eof(); source.next()) {
        for (const TField *field : dated) {
            const QString text = field->isNull() ? QString() : field->asString();
            if (text.endsWith(QLatin1String(" BC")))
                throw EADOError(
                    Translation::TranslateText(
                        QStringLiteral("The column %1 holds %2, a date before Christ, which the target cannot store"))
                        .arg(field->fieldName(), text));
        }
    }
}

} // namespace

QString DataPump::QuoteTable(const TADOConnection &target, const QString &name)
{
    return target.quoteIdentifier(name.trimmed());
}

QString DataPump::QuoteColumn(const TADOConnection &target, const QString &name)
{
    const QString quote = target.identifierQuote();
    // A column name is one part: a dot or a quote inside it must not split or end it.
    if (!quote.trimmed().isEmpty() && (name.contains(QLatin1Char('.')) || name.contains(quote)))
        return quote + QString(name).replace(quote, quote + quote) + quote;
    return target.quoteIdentifier(name);
}

QString DataPump::BuildCreateTable(const TCustomADODataSet &query, const QString &TableName,
                                   const TADOConnection &target)
{
    const OdbcDriverFamily::Kind kind = target.driverFamily().kind;
    QStringList definitions;
    for (int i = 0; i < query.fieldCount(); ++i) {
        const TField *field = query.fields(i);
        definitions.append(QuoteColumn(target, field->fieldName()) + QLatin1Char(' ') +
                           PumpTypeMap::TypeName(field->data().info(), kind));
    }
    return QStringLiteral("Create table ") + QuoteTable(target, TableName) + QStringLiteral(" (") +
           definitions.join(QLatin1Char(',')) + QStringLiteral(" )");
}

QString DataPump::FieldLiteral(const TField &field, bool backslashEscapes)
{
    if (field.isNull())
        return QStringLiteral("NULL");
    if (const QString number = DatasetHelpers::NumberLiteral(field); !number.isEmpty())
        return number;
    if (field.data().info().storage == ColumnStorage::Binary) {
        const QByteArray bytes = field.asBytes();
        const QString hex = QString::fromLatin1(bytes.left(kLoggedBytes).toHex().toUpper());
        return QStringLiteral("X'") + hex + QLatin1Char('\'') +
               (bytes.size() > kLoggedBytes ? QStringLiteral("...") : QString());
    }
    return SqlLiteral::text(field.asString(), backslashEscapes);
}

qint64 DataPump::Move(TCustomADODataSet &source, TADOConnection &target, const QString &TableName,
                      const QList<Column> &columns, bool createTable, const Log &log)
{
    TADOQuery run;
    run.setConnection(&target);
    const SqlWritingRules &writing = target.driverFamily().writing;
    if (source.active() && writing.datesFromYearOne)
        refuseDatesBeforeChrist(source, columns);
    // Where the target keeps no zone, the instant goes in UTC, as the log says.
    QList<bool> inUtc;
    for (const Column &column : columns) {
        const bool zoned =
            !writing.keepsTimeZones && PumpTypeMap::HoldsTimeZone(source.fields(column.field)->data().info());
        inUtc.append(zoned);
        if (zoned)
            log(Translation::TranslateText(
                    QStringLiteral("The column %1 holds times with their time zone, which the target cannot keep: "
                                   "they are written as the same instants in UTC"))
                    .arg(column.name));
    }
    if (createTable) {
        const QString ddl = BuildCreateTable(source, TableName, target);
        log(CreatePrefix + ddl);
        execute(run, ddl);
    }
    if (!source.active())
        return 0;

    QStringList names;
    QStringList markers;
    for (const Column &column : columns) {
        names.append(QuoteColumn(target, column.name));
        markers.append(QStringLiteral("?"));
    }
    const QString head =
        QStringLiteral("INSERT INTO %1 (%2) values (").arg(QuoteTable(target, TableName), names.join(QLatin1Char(',')));
    const QString statement = head + markers.join(QLatin1Char(',')) + QStringLiteral(");");
    const bool backslashes = target.backslashEscapes();

    ControlsSuspension quiet(source);
    qint64 inserted = 0;
    for (source.first(); !source.eof(); source.next()) {
        QStringList literals;
        run.close();
        run.setSql(statement);
        run.parameters().clear();
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const Column &column = columns.at(c);
            const TField *field = source.fields(column.field);
            QVariant value = field->parameterValue();
            if (inUtc.at(c) && !field->isNull()) {
                // An infinity keeps its text, which the target refuses with its own message.
                if (const QString utc = PgServerText::utcText(value.toString()); !utc.isEmpty())
                    value = utc;
            }
            literals.append(inUtc.at(c) && !field->isNull() ? SqlLiteral::text(value.toString(), backslashes)
                                                            : FieldLiteral(*field, backslashes));
            run.parameters().createParameter(column.name, parameterType(*field, value), TParameterDirection::pdInput,
                                             int(qMin<qint64>(field->size(), INT_MAX)), value);
        }
        log(head + literals.join(QLatin1Char(',')) + QStringLiteral(");"));
        try {
            run.ExecSQL();
        } catch (const std::exception &e) {
            log(Translation::TranslateText(QStringLiteral("Row %1 was not inserted: %2"))
                    .arg(source.recNo())
                    .arg(QString::fromUtf8(e.what())));
            throw;
        }
        ++inserted;
    }
    return inserted;
}
