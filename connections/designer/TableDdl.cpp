/*
 * Writes the standard SQL forms of the table designer's statements and hands out the
 * engine-specific subclasses through of(). By default, comments are separate COMMENT ON statements
 * issued after the table's, and CREATE TABLE gets no table option. columnChange emits one
 * statement per changed property, in the order type, default, NOT NULL, then comment. It calls the
 * virtual typeConversion after the new type, so a subclass can add what follows it without
 * rewriting the rest.
 */
#include "connections/designer/TableDdl.h"

#include "connections/designer/MysqlTableDdl.h"
#include "connections/designer/PostgresTableDdl.h"
#include "connections/designer/SqliteTableDdl.h"
#include "foundation/text/TextFiles.h"

namespace {} // namespace

const TableDdl &TableDdl::of(OdbcDriverFamily::Kind kind)
{
    // Function-local statics are built on the first call and live for the rest of the program, so
    // the returned reference stays valid for every caller.
    static const SqliteTableDdl sqlite;
    static const PostgresTableDdl postgres;
    static const MysqlTableDdl mysql;
    static const TableDdl standard;
    return OdbcDriverFamily::pick<TableDdl>(kind, sqlite, postgres, mysql, standard);
}

QString TableDdl::definitionComment(const QString &) const
{
    return QString();
}

QString TableDdl::tableOption(const QString &) const
{
    return QString();
}

QString TableDdl::columnComment(const QString &table, const QString &column, const QString &literal) const
{
    return QStringLiteral("COMMENT ON COLUMN ") + table + QLatin1Char('.') + column + QStringLiteral(" IS ") + literal +
           QLatin1Char(';');
}

QString TableDdl::tableComment(const QString &table, const QString &literal) const
{
    return QStringLiteral("COMMENT ON TABLE %1 IS %2;").arg(table, literal);
}

// The standard form ignores the alter prefix and writes a COMMENT ON TABLE statement on a line of
// its own.
QString TableDdl::commentChange(const QString &, const QString &table, const QString &literal) const
{
    return TextFiles::LineEnd + tableComment(table, literal);
}

QStringList TableDdl::refusals(const AlterChanges &changes) const
{
    // Refuses only when the key changes, a key existed before and its constraint name is unknown,
    // since dropKey needs that name; a table that had no key may still gain one.
    if (changes.keyChanged && changes.hadKey && !changes.keyNameKnown)
        return {QStringLiteral("The name of the primary key of %1 is not known, so it cannot be replaced.")
                    .arg(changes.table)};
    return {};
}

QString TableDdl::dropKey(const QString &keyName) const
{
    return QStringLiteral("drop constraint ") + keyName;
}

QString TableDdl::addedColumn(const QString &definition, const QString &) const
{
    return definition;
}

QString TableDdl::columnChange(const QString &alter, const ColumnChange &change) const
{
    // Each statement begins with alter, which itself starts with a line break, so each change
    // takes its own line; when no flag is set, the result is empty.
    QString script;
    if (change.typeChanged)
        script += alter + QStringLiteral("alter column ") + change.column + QStringLiteral(" type ") + change.type +
                  typeConversion(change) + QLatin1Char(';');
    if (change.defaultChanged)
        script += alter + QStringLiteral("alter column ") + change.column +
                  (change.defaultValue.isEmpty() ? QStringLiteral(" drop default")
                                                 : QStringLiteral(" set default ") + change.defaultValue) +
                  QLatin1Char(';');
    if (change.notNullChanged)
        script += alter + QStringLiteral("alter column ") + change.column +
                  (change.notNull ? QStringLiteral(" set not null") : QStringLiteral(" drop not null")) +
                  QLatin1Char(';');
    if (change.commentChanged)
        script += TextFiles::LineEnd + columnComment(change.table, change.column, change.commentLiteral);
    return script;
}

QString TableDdl::typeConversion(const ColumnChange &) const
{
    return QString();
}
