/*
 * Keeps, per thread, the last statement and its command type, so that asking again for the same
 * text skips parsing. of() parses only on a new text, and remember() stores a type already known
 * so that a following of() finds it.
 */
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
    // Each thread has its own copy, so no lock is needed. A reference returned by of() holds only
    // until the next call on the same thread.
    thread_local Last remembered;
    return remembered;
}

} // namespace

const QString &StatementKind::of(const QString &statement)
{
    Last &remembered = last();
    // Mostly the very text remembered by the runner: then its characters need no comparing.
    if (remembered.valid && remembered.statement.isSharedWith(statement))
        return remembered.kind;
    if (!remembered.valid || remembered.statement != statement) {
        remembered.kind = TSQLParser::getSQLCommandType(statement);
        remembered.statement = statement;
        remembered.valid = true;
    }
    return remembered.kind;
}

void StatementKind::remember(const QString &statement, const QString &kind)
{
    Last &remembered = last();
    remembered.statement = statement;
    remembered.kind = kind;
    remembered.valid = true;
}
