#include "workbench/history/StatementKind.h"

#include "workbench/TSQLParser.h"

namespace {

struct Last
{
    QString statement;
    QString kind;
    bool valid = false;
};

Last &last()
{
    thread_local Last remembered;
    return remembered;
}

} // namespace

QString StatementKind::of(const QString &statement)
{
    return of(statement, SqlDialect::generic());
}

QString StatementKind::of(const QString &statement, const SqlDialect &dialect)
{
    // The runner asks with the connection's dialect, the history then without one: both mean the same statement.
    Last &remembered = last();
    if (!remembered.valid || remembered.statement != statement) {
        remembered.kind = TSQLParser::getSQLCommandType(statement, dialect);
        remembered.statement = statement;
        remembered.valid = true;
    }
    return remembered.kind;
}
