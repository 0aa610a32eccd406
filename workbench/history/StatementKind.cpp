#include "workbench/history/StatementKind.h"

#include "workbench/TSQLParser.h"

QString StatementKind::of(const QString &statement)
{
    struct Last
    {
        QString statement;
        QString kind;
        bool valid = false;
    };
    thread_local Last last;
    if (!last.valid || last.statement != statement) {
        last.kind = TSQLParser::getSQLCommandType(statement);
        last.statement = statement;
        last.valid = true;
    }
    return last.kind;
}
