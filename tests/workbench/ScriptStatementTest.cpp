/*
 * Checks how ScriptStatement turns one piece of a script into the text sent to the server and into
 * a copy with positional markers. A table of cases drives one parameterized test, and each case
 * builds the statement with its dialect and both flags true. Two plain tests cover a piece that
 * holds only blanks and comments, and the edited copy, which can blank out comments holding
 * semicolons or question marks.
 */
#include "workbench/sqlform/ScriptStatement.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the raw piece, the expected text() and the expected
// withPositionalMarkers(). The dialect defaults to generic, so only the rows that need dollar
// quotes or MySQL syntax name one.
struct StatementCase
{
    const char *name;
    const char *piece;
    const char *text;
    // The text with its :name markers as "?".
    const char *positional;
    SqlDialect dialect = SqlDialect::generic();
};

// Built once at namespace scope so each row can copy them: the dollar-quote row uses postgres and
// the @a:= row uses mysql.
const SqlDialect postgres = SqlDialect::forFamily(OdbcDriverFamily::Kind::PostgreSQL);
const SqlDialect mysql = SqlDialect::forFamily(OdbcDriverFamily::Kind::MySQL);

// Per these rows, a final semicolon is dropped even when a comment follows it, and blank lines
// around the piece are trimmed. A :name counts as a marker only outside strings, comments and
// dollar quotes, after a :: cast, and not in @a:= or [1:n].
const StatementCase statementCases[] = {
    {"BlankLinesAroundGo", "\r\n\r\n  select 1\r\n\r\n", "select 1", "select 1"},
    {"FinalSemicolonGoes", "select 1 ;  \n", "select 1", "select 1"},
    {"SemicolonBeforeCommentGoes", "select 1; -- done", "select 1 -- done", "select 1 -- done"},
    {"SemicolonInStringStays", "select ';'", "select ';'", "select ';'"},
    {"CommentsAndLineBreaksStay", "-- head\nselect /* a */ 1\r\n  from t", "-- head\nselect /* a */ 1\r\n  from t",
     "-- head\nselect /* a */ 1\r\n  from t"},
    {"NamedMarkers", "insert into t values (:p, :n2)", "insert into t values (:p, :n2)", "insert into t values (?, ?)"},
    {"CastsAreNoMarkers", "select x::int, :p::text from t", "select x::int, :p::text from t",
     "select x::int, ?::text from t"},
    {"MarkersInQuotesAndComments", "select ':p', \":q\" -- :r\n/* :s */ from t where a = :t",
     "select ':p', \":q\" -- :r\n/* :s */ from t where a = :t",
     "select ':p', \":q\" -- :r\n/* :s */ from t where a = ?"},
    {"MarkersInDollarQuotes", "select $$:p$$, $x$ :q $x$, :r", "select $$:p$$, $x$ :q $x$, :r",
     "select $$:p$$, $x$ :q $x$, ?", postgres},
    {"AssignmentAndSlicesAreNoMarkers", "select @a:=1, arr[1:n]", "select @a:=1, arr[1:n]", "select @a:=1, arr[1:n]",
     mysql},
    {"MarkerBeforeDroppedSemicolon", "update t set a = :a; /* c */", "update t set a = :a /* c */",
     "update t set a = ? /* c */"},
};

class ScriptStatementTest : public testing::TestWithParam<StatementCase>
{
};

TEST_P(ScriptStatementTest, TextAsSentAndMarkers)
{
    const StatementCase &c = GetParam();
    // Both bool arguments are true throughout this file, so the cases cover only that setting.
    const ScriptStatement statement(QString::fromUtf8(c.piece), c.dialect, true, true);
    EXPECT_EQ(statement.text().toStdString(), c.text);
    EXPECT_EQ(statement.withPositionalMarkers().toStdString(), c.positional);
}

// The last argument names each instance after its case, so a failure reads as
// Pieces/ScriptStatementTest.NamedMarkers and so on.
INSTANTIATE_TEST_SUITE_P(Pieces, ScriptStatementTest, testing::ValuesIn(statementCases),
                         [](const testing::TestParamInfo<StatementCase> &info) { return info.param.name; });

TEST(ScriptStatement, OnlyBlanksAndCommentsIsEmpty)
{
    EXPECT_TRUE(ScriptStatement(u"  -- a\n/* b */ ", SqlDialect::generic(), true, true).isEmpty());
    EXPECT_FALSE(ScriptStatement(u"/*!40101 SET @a = 1 */", mysql, true, true).isEmpty());
}

TEST(ScriptStatement, CommentsHoldingSemicolonsOrMarksCanBeBlanked)
{
    const ScriptStatement statement(u"select 1 -- a;b\n, 2 /* ? */, 3 -- c\n", SqlDialect::generic(), true, true);
    // The last comment, "-- c", holds neither ';' nor '?' and stays, while the two comments before
    // it become blanks and the final line break is trimmed.
    EXPECT_EQ(statement.edited(false, true, true).toStdString(), "select 1  \n, 2  , 3 -- c");
    // With the second flag false, the line comment holding ';' is kept, but the block comment
    // holding '?' is still blanked.
    EXPECT_EQ(statement.edited(false, false, true).toStdString(), "select 1 -- a;b\n, 2  , 3 -- c");
}

} // namespace
