/*
 * Supplies MySQL's wording for the table designer's generated statements: inline and table-level
 * comments, the comment change, dropping the primary key and MODIFY COLUMN for column changes,
 * with no change refused.
 */
#include "connections/designer/MysqlTableDdl.h"

QString MysqlTableDdl::definitionComment(const QString &literal) const
{
    return QStringLiteral(" COMMENT ") + literal;
}

QString MysqlTableDdl::tableOption(const QString &literal) const
{
    return QStringLiteral(" COMMENT = ") + literal;
}

QString MysqlTableDdl::commentChange(const QString &alter, const QString &, const QString &literal) const
{
    // The middle argument is unused; the comment is changed through the table's comment option.
    return alter + QStringLiteral("comment = ") + literal + QLatin1Char(';');
}

QStringList MysqlTableDdl::refusals(const AlterChanges &) const
{
    return {};
}

QString MysqlTableDdl::dropKey(const QString &) const
{
    // The key name is ignored because the statement drops the table's primary key without naming
    // it.
    return QStringLiteral("drop primary key");
}

QString MysqlTableDdl::columnChange(const QString &alter, const ColumnChange &change) const
{
    // MODIFY replaces the whole definition: what is left out (default, comment) would be lost.
    if (!change.typeChanged && !change.defaultChanged && !change.notNullChanged && !change.commentChanged)
        return QString();
    return alter + QStringLiteral("modify column ") + change.definition + QLatin1Char(';');
}
