#include "transfer/pump/DataPump.h"

#include "foundation/text/Translation.h"
#include "platform/ado/OdbcDriverFamily.h"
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
        for (const Column &column : columns) {
            const TField *field = source.fields(column.field);
            literals.append(FieldLiteral(*field, backslashes));
            const QVariant value = field->parameterValue();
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
