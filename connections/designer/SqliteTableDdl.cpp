/*
 * Answers the designer's questions for SQLite: a changed comment gives no statement, a list of
 * reasons blocks an ALTER that the engine cannot run, and a CHECK is written into the added
 * column's own definition.
 */
#include "connections/designer/SqliteTableDdl.h"

QString SqliteTableDdl::commentChange(const QString &, const QString &, const QString &) const
{
    return QString();
}

QStringList SqliteTableDdl::refusals(const AlterChanges &changes) const
{
    // Each kind of change adds one reason; an empty list lets the script through.
    QStringList reasons;
    if (!changes.changedColumns.isEmpty())
        reasons.append(QStringLiteral("SQLite cannot change the type, length, default, NOT NULL, UNIQUE or CHECK of an "
                                      "existing column (%1). Make a new table and copy the rows instead.")
                           .arg(changes.changedColumns.join(QStringLiteral(", "))));
    if (!changes.uniqueColumnsAdded.isEmpty())
        reasons.append(QStringLiteral("SQLite cannot add a UNIQUE column to a table (%1); an index can make it unique.")
                           .arg(changes.uniqueColumnsAdded.join(QStringLiteral(", "))));
    if (changes.keyChanged)
        reasons.append(QStringLiteral("SQLite cannot change the primary key of an existing table."));
    return reasons;
}

QString SqliteTableDdl::addedColumn(const QString &definition, const QString &check) const
{
    // For example, definition "age integer" and check "age > 0" give "age integer CHECK (age >
    // 0)".
    return check.isEmpty() ? definition : definition + QStringLiteral(" CHECK (") + check + QLatin1Char(')');
}

QString SqliteTableDdl::columnChange(const QString &, const ColumnChange &) const
{
    return QString();
}
