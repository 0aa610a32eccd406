#include "connections/designer/PostgresTableDdl.h"

namespace {

// Types whose values an explicit cast cuts to the new length without a word, where the assignment cast
// refuses what does not fit; text takes every value by assignment.
bool isStringType(const QString &base)
{
    static const QStringList strings{"varchar", "char", "text", "bit", "varbit"};
    return strings.contains(base);
}

} // namespace

QString PostgresTableDdl::typeConversion(const ColumnChange &change) const
{
    // The explicit cast would cut texts to a shorter length without a word; a text type or a new size of the same
    // type is left to the assignment cast, which refuses a value that does not fit.
    if (change.fromType == change.toType || isStringType(change.toType))
        return QString();
    return QStringLiteral(" using ") + change.column + QStringLiteral("::") + change.type;
}
