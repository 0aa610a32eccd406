// The rewriting commands read a query as its engine does: each is run on real queries of each engine, and what the
// rewritten text returns on the engine is compared with what a query written by hand to mean the same returns.
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "workbench/rewrite/TRefactorForm.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using TestDatabases::Engine;

// command is one of TRefactorForm's command numbers; reference and sorted have defaults, so most
// rows give only a query.
struct RewriteCase
{
    const char *name;
    Engine engine;
    int command;
    const char *query;
    // What the rewritten query must return; the query itself when the command keeps its meaning.
    const char *reference = nullptr;
    // The rows' order is not the query's to tell once ORDER BY is gone.
    bool sorted = false;
};

using R = TRefactorForm;

// Each query hides the words the commands look for inside that engine's strings and comments. On
// MariaDB these are backslash escapes, double-quoted strings and # comments; on PostgreSQL, nested
// block comments, E'' strings and $$ quotes; on SQLite, bracket and backtick names. A command that
// misreads them cuts the query in the wrong place, and then it fails or returns other rows.
const RewriteCase rewriteCases[] = {
    {"BackslashQuoteInStringOnMariaDb", Engine::MariaDB, R::DeleteWhereClause,
     "SELECT id FROM rw WHERE v <> 'a\\'; WHERE' ORDER BY id", "SELECT id FROM rw ORDER BY id"},
    {"DoubleQuotedStringOnMariaDb", Engine::MariaDB, R::DeleteWhereClause,
     "SELECT id FROM rw WHERE v <> \"dq \\\" WHERE\" ORDER BY id DESC", "SELECT id FROM rw ORDER BY id DESC"},
    {"HashCommentOnMariaDb", Engine::MariaDB, R::DeleteWhereClause,
     "SELECT id FROM rw # WHERE 'x\nWHERE id > 3 ORDER BY id DESC", "SELECT id FROM rw ORDER BY id DESC"},
    {"FormatKeepsStringsAndHashCommentsOnMariaDb", Engine::MariaDB, R::Format,
     "SELECT id # where; from 'x\nFROM rw WHERE v = 'x\\' FROM' OR id = 1 ORDER BY id"},
    {"DeleteCommentsOnMariaDb", Engine::MariaDB, R::DeleteComment,
     "SELECT id, 'a\\' -- b' AS s FROM rw # where 'x\nWHERE id < 3 -- c\nORDER BY id"},
    {"OrderAfterStringOnMariaDb", Engine::MariaDB, R::OrderDesc, "SELECT id FROM rw WHERE v <> 'a\\'; ORDER'",
     "SELECT id FROM rw ORDER BY 1 DESC"},
    {"SelectAllOnMariaDb", Engine::MariaDB, R::SelectAll, "SELECT id FROM rw WHERE v <> \"FROM \\\" x\" ORDER BY id",
     "SELECT * FROM rw ORDER BY id"},
    {"NestedCommentOnPostgres", Engine::PostgreSQL, R::DeleteWhereClause,
     "SELECT id FROM rw WHERE id > 3 /* a /* b */ ORDER BY x */ ORDER BY id DESC",
     "SELECT id FROM rw ORDER BY id DESC"},
    {"DeleteNestedCommentsOnPostgres", Engine::PostgreSQL, R::DeleteComment,
     "SELECT id /* a /* b */ FROM x */ FROM rw WHERE id < 3 ORDER BY id"},
    {"FormatKeepsNestedCommentsOnPostgres", Engine::PostgreSQL, R::Format,
     "SELECT id /* a /* b */ -- where\n from */ FROM rw WHERE v <> $$x WHERE y$$ ORDER BY id"},
    {"EscapeStringOnPostgres", Engine::PostgreSQL, R::DeleteOrderBy,
     "SELECT id FROM rw WHERE v <> E'it\\'s; ORDER BY' ORDER BY id DESC", "SELECT id FROM rw", true},
    {"OrderAscOnPostgres", Engine::PostgreSQL, R::OrderAsc, "SELECT id FROM rw WHERE v <> $$ ORDER BY $$",
     "SELECT id FROM rw WHERE id <> 4 ORDER BY 1 ASC"},
    {"BracketNameOnSqlite", Engine::SQLite, R::DeleteWhereClause,
     "SELECT id FROM rw WHERE [v] <> 'x WHERE y' ORDER BY id", "SELECT id FROM rw ORDER BY id"},
    {"FormatOnSqlite", Engine::SQLite, R::Format,
     "SELECT id, [v] FROM rw -- where, from\nWHERE v <> 'a FROM b' ORDER BY id"},
    {"DeleteCommentsOnSqlite", Engine::SQLite, R::DeleteComment,
     "SELECT id /* where */ FROM rw -- x\nWHERE `v` <> '-- y' ORDER BY id"},
};

class SqlRewriteEnginesTest : public testing::TestWithParam<RewriteCase>
{
};

// MariaDB breaks out of the switch and maps to the MySQL family.
OdbcDriverFamily::Kind familyOf(Engine engine)
{
    switch (engine) {
    case Engine::SQLite:
        return OdbcDriverFamily::Kind::SQLite;
    case Engine::PostgreSQL:
        return OdbcDriverFamily::Kind::PostgreSQL;
    case Engine::MariaDB:
        break;
    }
    return OdbcDriverFamily::Kind::MySQL;
}

// Every row the query returns, values joined by "|".
QStringList rowsOf(TADOConnection &connection, const QString &sql, bool sorted)
{
    TADOQuery query;
    query.setConnection(&connection);
    query.setSql(sql);
    query.open();
    QStringList rows;
    // A NULL value is written as <null> so it differs from an empty string. Rows keep the query's
    // order unless sorted is asked for.
    for (query.first(); !query.eof(); query.next()) {
        QStringList values;
        for (int i = 0; i < query.fieldCount(); ++i)
            values << (query.fields(i)->isNull() ? QStringLiteral("<null>") : query.fields(i)->asString());
        rows << values.join(u'|');
    }
    if (sorted)
        rows.sort();
    return rows;
}

TEST_P(SqlRewriteEnginesTest, RewrittenQueryReturnsWhatItShould)
{
    const RewriteCase &c = GetParam();
    TempDir dir;
    QString odbc;
    TEVRANDI_REQUIRE_ENGINE(c.engine, dir.file("rewrite.db"), odbc);
    TADOConnection connection;
    connection.setConnectionString(odbc);
    connection.open();
    TADOCommand command(&connection);
    // A temporary table keeps each case's data to its own session. Its values repeat the hidden
    // words, so a wrong cut changes the rows returned, and "it''s" uses doubled quotes, which all
    // three engines read.
    for (const char *sql :
         {"CREATE TEMPORARY TABLE rw(id int, v varchar(40))",
          "INSERT INTO rw VALUES (1, 'a'), (2, 'x WHERE y'), (3, 'it''s'), (4, ' ORDER BY '), (5, 'a FROM b')"}) {
        command.setCommandText(QString::fromUtf8(sql));
        command.execute();
    }
    // Confirms the connection reports the family of this case's engine, which also picks the
    // dialect below.
    ASSERT_EQ(connection.driverFamily().kind, familyOf(c.engine));

    const QString query = QString::fromUtf8(c.query);
    QString rewritten = query;
    // Refactor rewrites the string in place, using default hooks and the engine's dialect.
    TRefactorForm(TRefactorForm::Hooks(), SqlDialect::forFamily(familyOf(c.engine))).Refactor(rewritten, c.command);
    // A command that changed nothing would pass trivially, so a change is required first.
    EXPECT_NE(rewritten.trimmed(), query.trimmed()) << "the command changed nothing";
    const QString reference = c.reference ? QString::fromUtf8(c.reference) : query;
    const QStringList expected = rowsOf(connection, reference, c.sorted);
    // An empty reference result would let a rewritten query that returns nothing pass.
    ASSERT_FALSE(expected.isEmpty());
    QStringList got;
    // An error running the rewritten query fails the case and reports that query and the error
    // message.
    try {
        got = rowsOf(connection, rewritten, c.sorted);
    } catch (const std::exception &error) {
        FAIL() << rewritten.toStdString() << "\n  " << error.what();
    }
    EXPECT_EQ(got, expected) << rewritten.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Queries, SqlRewriteEnginesTest, testing::ValuesIn(rewriteCases),
                         [](const testing::TestParamInfo<RewriteCase> &info) { return info.param.name; });

} // namespace
