/*
 * Checks TSQLParser's static functions through three table-driven suites plus one plain test.
 * StatementCase rows pin how a statement is classified, CleanCase rows pin what each text cleaner
 * returns, and DelimiterCase rows pin delimiter removal and multi-statement detection. Each suite
 * feeds its table through testing::ValuesIn and a lambda that turns a row's name into the test's
 * name. So names must stay unique and made only of letters, digits and underscores, as gtest
 * requires of parameter names.
 */
#include "workbench/TSQLParser.h"

#include <gtest/gtest.h>

namespace {

// One expected classification of one SQL text; all four results are checked on the same text, so a
// row must agree across them.
struct StatementCase
{
    // Test name suffix; must be unique within statementCases.
    const char *name;
    const char *sql;
    // Expected getSQLCommandType result, such as "SELECT", "DDL", "TCL" or "EMPTY".
    const char *kind;
    // Expected getSQLType result; note it need not follow kind, e.g. the SetTransaction row is
    // "TCL" yet "DDL Script".
    const char *scriptKind;
    // Expected isSelect result.
    bool select;
    // Expected isDangerCode result; across the rows it is true for drop, alter, truncate and
    // purge, and for delete or update lacking a where.
    bool danger;
};

// Rows are grouped by what they probe. For example "DeleteWithWhere" is safe while
// "SecondDeleteWithoutWhere" is dangerous, because only the statement after the semicolon lacks a
// where. Rows like "CreatedAtIsNoCreate" pin that keywords match whole words only, with $ and #
// counted as word characters.
const StatementCase statementCases[] = {
    // Edge cases of the classifier.
    {"DescriptionColumnIsNotDescribe", "select description from t", "SELECT", "Select Script", true, false},
    {"ForUpdateIsNoQuery", "SELECT * FROM t FOR UPDATE", "UNKNOWN", "Noname", false, false},
    {"DeleteWithSubquery", "delete from t where id in (select id from u)", "DELETE", "Delete Script", true, false},
    {"InsertSelect", "insert into t select * from u", "INSERT", "Insert Script", false, false},
    {"ShortDropIsStillDDL", "drop", "DDL", "DDL Script", false, true},
    {"ShortTextIsEmpty", "go", "EMPTY", "Noname", false, false},
    {"EmptyText", "", "EMPTY", "Noname", false, false},
    {"DeleteWithWhere", "delete from t where x = 1", "DELETE", "Delete Script", false, false},
    {"WhereAfterLineBreak", "delete from t\r\nwhere x = 1", "DELETE", "Delete Script", false, false},
    {"DropAcrossLineBreak", "drop\r\ntable t", "DDL", "DDL Script", false, true},
    {"SelectFromDual", "select 1 from dual", "SELECT", "Select Script", true, false},
    {"SecondDeleteWithoutWhere", "delete from a where x=1; delete from b", "DELETE", "Delete Script", false, true},
    {"DeleteWithSemicolonGlued", "delete;", "DELETE", "Delete Script", false, true},
    {"SecondDeleteAfterGoLine", "delete from a where x = 1\ngo\ndelete from b", "DELETE", "Delete Script", false, true},
    {"SecondUpdateAfterSlashLine", "update a set x = 1 where id = 2\n/\nupdate b set y = 2", "UPDATE", "Update Script",
     false, true},
    {"DeclareBlock", "DECLARE x NUMBER; BEGIN y; END;", "EXEC", "Noname", false, false},
    {"LowerCaseDeclareBlock", "declare x number; begin y; end;", "EXEC", "Noname", false, false},
    // Keywords are whole words.
    {"OffsetAndAssetsAreNoSet", "select offset, assets from ledger", "SELECT", "Select Script", true, false},
    {"CreatedAtIsNoCreate", "select created_at from t", "SELECT", "Select Script", true, false},
    {"LastUpdatedIsNoUpdate", "select last_updated from t where x = 1", "SELECT", "Select Script", true, false},
    {"CallLogIsNoCall", "select * from call_log", "SELECT", "Select Script", true, false},
    {"DollarAndHashAreWordCharacters", "select drop$x, alter#y from t", "SELECT", "Select Script", true, false},
    {"OrderByDesc", "SELECT name FROM t ORDER BY name DESC", "SELECT", "Select Script", true, false},
    {"DescCommand", "DESC employees", "DDL", "DDL Script", false, false},
    // Keywords inside strings, quoted identifiers and comments do not count.
    {"KeywordInString", "select 'drop table x' from t", "SELECT", "Select Script", true, false},
    {"KeywordInLineComment", "select 1 from t -- delete everything", "SELECT", "Select Script", true, false},
    {"KeywordInBlockComment", "/* drop */ select 1 from t", "SELECT", "Select Script", true, false},
    {"KeywordInDoubleQuotes", "select \"update\", \"set\" from t", "SELECT", "Select Script", true, false},
    {"DashesInString", "insert into t values ('a--b')", "INSERT", "Insert Script", false, false},
    {"QuoteInCommentOpensNoString", "select 1 -- don't\nfrom t; drop table u", "DDL", "DDL Script", true, true},
    // Functions named like statements.
    {"ReplaceFunction", "select replace(name, ' ', '_') from t", "SELECT", "Select Script", true, false},
    {"CreateOrReplace", "create or replace view v as select 1 from dual", "DDL", "DDL Script", false, false},
    // Statement kinds.
    {"UpdateWithoutWhere", "update t set a = 1", "UPDATE", "Update Script", false, true},
    {"UpdateWithWhere", "update t set a = 1 where id = 2", "UPDATE", "Update Script", false, false},
    {"UpdateFromSubquery", "UPDATE t SET a = (SELECT max(b) FROM u) WHERE id = 1", "UPDATE", "Update Script", false,
     false},
    {"AlterTable", "alter table t add c int", "DDL", "DDL Script", false, true},
    {"TruncateTable", "truncate table t", "DDL", "DDL Script", false, true},
    {"PurgeRecycleBin", "purge recyclebin", "UNKNOWN", "Noname", false, true},
    {"Commit", "commit", "TCL", "Noname", false, false},
    {"Rollback", "rollback", "TCL", "Noname", false, false},
    {"Savepoint", "savepoint a", "TCL", "Noname", false, false},
    {"SetTransaction", "SET TRANSACTION ISOLATION LEVEL SERIALIZABLE", "TCL", "DDL Script", false, false},
    {"Grant", "grant select on t to u", "DCL", "Select Script", true, false},
    {"Revoke", "revoke all on t from u", "DCL", "Noname", false, false},
    {"ExplainPlan", "explain plan for select * from t", "PLAN", "Noname", false, false},
    {"Exec", "exec p", "EXEC", "Noname", false, false},
    {"Execute", "execute p", "EXEC", "Noname", false, false},
    {"Merge", "merge into t using s on (t.id = s.id) when matched then update set t.a = s.a", "MERGE", "Update Script",
     false, false},
    {"TwoInserts", "insert into t values (1);\ninsert into t values (2);", "INSERT", "Multi script", false, false},
    // SQLite.
    {"SqliteCreateTable", "CREATE TABLE IF NOT EXISTS t (id INTEGER PRIMARY KEY, name TEXT)", "DDL", "DDL Script",
     false, false},
    {"SqliteInsertQuote", "INSERT INTO t (name) VALUES ('O''Brien')", "INSERT", "Insert Script", false, false},
    {"SqliteMaster", "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", "SELECT", "Select Script",
     true, false},
    {"SqliteExplainQueryPlan", "EXPLAIN QUERY PLAN SELECT * FROM t WHERE id = 1", "PLAN", "Noname", false, false},
    {"SqlitePragma", "PRAGMA table_info(t)", "UNKNOWN", "Noname", false, false},
    {"SqliteDeleteAll", "DELETE FROM t", "DELETE", "Delete Script", false, true},
    // PostgreSQL.
    {"PgJsonQuery", "SELECT id, payload->>'name' FROM events WHERE created_at > now() - interval '1 day'", "SELECT",
     "Select Script", true, false},
    {"PgCte", "with recent as (select * from orders where d > 1) select * from recent", "SELECT", "Select Script", true,
     false},
    {"PgUpsert", "INSERT INTO t (a) VALUES (1) ON CONFLICT (a) DO UPDATE SET a = EXCLUDED.a", "INSERT", "Insert Script",
     false, false},
    {"PgCreateIndex", "CREATE INDEX CONCURRENTLY ix_t_a ON t (a)", "DDL", "DDL Script", false, false},
    {"PgCommentOn", "COMMENT ON TABLE t IS 'orders of the day'", "DDL", "DDL Script", false, false},
    {"PgSearchPath", "SET search_path TO app, public", "DDL", "DDL Script", false, false},
    {"PgAnalyze", "ANALYZE t", "EXEC", "DDL Script", false, false},
    {"PgCall", "CALL archive_orders(2024)", "EXEC", "Noname", false, false},
    {"PgDeleteReturning", "DELETE FROM sessions WHERE expires < now() RETURNING id", "DELETE", "Delete Script", false,
     false},
    {"PgQuotedCommentMarks", "SELECT * FROM t WHERE note = 'it''s -- fine' AND x = 1", "SELECT", "Select Script", true,
     false},
    {"PgDropTable", "DROP TABLE IF EXISTS t CASCADE", "DDL", "DDL Script", false, true},
    // MariaDB.
    {"MariaBacktickIdentifiers", "SELECT `order`, `desc` FROM `t` WHERE id = 1", "SELECT", "Select Script", true,
     false},
    {"MariaDuplicateKey", "INSERT INTO t (a, b) VALUES (1, 'x') ON DUPLICATE KEY UPDATE b = VALUES(b)", "INSERT",
     "Insert Script", false, false},
    {"MariaDescribe", "DESCRIBE t", "DDL", "DDL Script", false, false},
    {"MariaUpdateLimit", "UPDATE t SET price = price * 1.1 LIMIT 10", "UPDATE", "Update Script", false, true},
    {"MariaRenameTable", "RENAME TABLE a TO b", "DDL", "DDL Script", false, false},
    {"MariaTruncateFunction", "select truncate(price, 2) from products", "SELECT", "Select Script", true, false},
    {"MariaConcatLimit", "select concat(first, ' ', last) as name from people limit 5", "SELECT", "Select Script", true,
     false},
};

// Empty fixture; it exists only to give TEST_P a parameter type.
class StatementTest : public testing::TestWithParam<StatementCase>
{
};

// Uses EXPECT rather than ASSERT so a row that is wrong in several ways reports every mismatch at
// once.
TEST_P(StatementTest, Classifies)
{
    const StatementCase &c = GetParam();
    // Converts the row's byte string once; the same QString feeds all four calls.
    const QString sql = QString::fromUtf8(c.sql);
    EXPECT_EQ(TSQLParser::getSQLCommandType(sql), QString::fromUtf8(c.kind));
    EXPECT_EQ(TSQLParser::getSQLType(sql), QString::fromUtf8(c.scriptKind));
    EXPECT_EQ(TSQLParser::isSelect(sql), c.select);
    EXPECT_EQ(TSQLParser::isDangerCode(sql), c.danger);
}

// The lambda's const char* converts to the std::string gtest wants, so "EmptyText" becomes the
// test name TSQLParser/StatementTest.Classifies/EmptyText.
INSTANTIATE_TEST_SUITE_P(TSQLParser, StatementTest, testing::ValuesIn(statementCases),
                         [](const testing::TestParamInfo<StatementCase> &info) { return info.param.name; });

// Selects which of TSQLParser's five Delete functions a clean case runs.
enum class Cleaner { String, OneLineComment, Comment, AllComments, EmptyLines };

// One input and the exact text one cleaner must return, line breaks included.
struct CleanCase
{
    const char *name;
    // Picks the function; see the switch in Cleans.
    Cleaner cleaner;
    const char *input;
    // Compared with EXPECT_EQ, so a single stray \r fails the row.
    const char *expected;
};

// For example "x 'it''s' y" loses the whole literal, since the doubled quote does not end it,
// leaving both spaces: "x  y". The OneLineComment rows show that function turning every break
// outside quotes into \r\n and ending non-empty output with one. So "a\r\rb" becomes
// "a\r\n\r\nb\r\n", while empty input stays empty. EmptyLines drops a line of spaces but keeps a
// line holding a tab.
const CleanCase cleanCases[] = {
    {"StringUnclosedRunsToEnd", Cleaner::String, "select 'a' || 'b from t", "select  || "},
    {"StringWithDoubledQuote", Cleaner::String, "x 'it''s' y", "x  y"},
    {"StringLeavesIdentifiers", Cleaner::String, "select \"a'b\" from t", "select \"a'b\" from t"},
    {"StringNotOpenedInComment", Cleaner::String, "select 1 -- don't\nfrom t where a = 'x'",
     "select 1 -- don't\nfrom t where a = "},
    {"StringOfEmptyText", Cleaner::String, "", ""},
    {"LineCommentInsideString", Cleaner::OneLineComment, "insert into t values ('a--b')",
     "insert into t values ('a--b')\r\n"},
    {"LineCommentRemoved", Cleaner::OneLineComment, "select 1 -- one\nfrom t", "select 1 \r\nfrom t\r\n"},
    {"LineCommentLastLineKept", Cleaner::OneLineComment, "a\n-- x", "a\r\n\r\n"},
    {"LineBreakInStringKept", Cleaner::OneLineComment, "select 'x\ny' -- c\n", "select 'x\ny' \r\n"},
    {"DashesInBlockComment", Cleaner::OneLineComment, "/* a -- b */ select 1", "/* a -- b */ select 1\r\n"},
    {"LineBreaksJoined", Cleaner::OneLineComment, "a\r\rb", "a\r\n\r\nb\r\n"},
    {"LineCommentOfEmptyText", Cleaner::OneLineComment, "", ""},
    {"PlainLinesJoined", Cleaner::OneLineComment, "\ninsert into t values (1, 'a')\n",
     "\r\ninsert into t values (1, 'a')\r\n"},
    {"PlainQuotedBreaksKept", Cleaner::OneLineComment, "select 'x\ny', \"a\nb\", `c\nd` from t\nwhere 1",
     "select 'x\ny', \"a\nb\", `c\nd` from t\r\nwhere 1\r\n"},
    {"PlainUnclosedQuoteEndingInBreak", Cleaner::OneLineComment, "select 'x\n", "select 'x\n\r\n"},
    {"PlainDoubledQuoteThenBreak", Cleaner::OneLineComment, "select 'it''s\n'\nfrom t",
     "select 'it''s\n'\r\nfrom t\r\n"},
    {"PlainSingleDashAndSlash", Cleaner::OneLineComment, "select 4-1/2 -\n/ 1", "select 4-1/2 -\r\n/ 1\r\n"},
    {"PlainOnlyBreaks", Cleaner::OneLineComment, "\n\n", "\r\n\r\n"},
    {"PlainManyLinesJoined", Cleaner::OneLineComment, "a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\nm\nn\no\np\nq\nr\ns\nt",
     "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl\r\nm\r\nn\r\no\r\np\r\nq\r\nr\r\ns\r\nt\r\n"},
    {"BlockCloseBeforeOpenStays", Cleaner::Comment, "a */ b /* c", "a */ b "},
    {"BlockNeverClosed", Cleaner::Comment, "/* never closed", ""},
    {"BlockInsideString", Cleaner::Comment, "select '/* not */' from t", "select '/* not */' from t"},
    {"BlockCloseNeedsTwoMoreChars", Cleaner::Comment, "select 1 /* x */ from /*/ y */t", "select 1  from t"},
    {"BlockInsideLineComment", Cleaner::Comment, "-- see /* here\nselect 1", "-- see /* here\nselect 1"},
    {"AllCommentsJoinLines", Cleaner::AllComments, "select 1 -- one\rfrom dual /* two */",
     "select 1 \r\nfrom dual \r\n"},
    {"AllCommentsPlainLines", Cleaner::AllComments, "\nselect 'a\nb'\nfrom t", "\r\nselect 'a\nb'\r\nfrom t\r\n"},
    {"AllCommentsDashesInBlock", Cleaner::AllComments, "/* a -- b */ select 1", " select 1\r\n"},
    {"AllCommentsKeepString", Cleaner::AllComments, "insert into t values ('a--b /* c */')",
     "insert into t values ('a--b /* c */')\r\n"},
    {"EmptyLinesTabLineStays", Cleaner::EmptyLines, "a\r\n   \r\n\t\r\nb", "a\r\n\t\r\nb\r\n"},
    {"EmptyLinesOnlyBreaks", Cleaner::EmptyLines, "\n\n", ""},
    {"EmptyLinesJoin", Cleaner::EmptyLines, "a\nb\n", "a\r\nb\r\n"},
    {"EmptyLinesOfEmptyText", Cleaner::EmptyLines, "", ""},
};

// Empty fixture supplying CleanCase as the parameter type.
class CleanTest : public testing::TestWithParam<CleanCase>
{
};

TEST_P(CleanTest, Cleans)
{
    // The switch leaves result empty if an enumerator has no case, so a new Cleaner value also
    // needs a branch here.
    const CleanCase &c = GetParam();
    const QString input = QString::fromUtf8(c.input);
    QString result;
    // No default branch, so a compiler that checks enum switches can flag a missing enumerator.
    switch (c.cleaner) {
    case Cleaner::String:
        result = TSQLParser::DeleteString(input);
        break;
    case Cleaner::OneLineComment:
        result = TSQLParser::DeleteOneLineComment(input);
        break;
    case Cleaner::Comment:
        result = TSQLParser::DeleteComment(input);
        break;
    case Cleaner::AllComments:
        result = TSQLParser::DeleteAllComments(input);
        break;
    case Cleaner::EmptyLines:
        result = TSQLParser::DeleteEmptyLines(input);
        break;
    }
    // Comparing whole strings checks both what was removed and how the remaining line breaks were
    // rewritten.
    EXPECT_EQ(result, QString::fromUtf8(c.expected));
}

// Same naming scheme as the statement suite; names here need only be unique within cleanCases.
INSTANTIATE_TEST_SUITE_P(TSQLParser, CleanTest, testing::ValuesIn(cleanCases),
                         [](const testing::TestParamInfo<CleanCase> &info) { return info.param.name; });

// One text with a delimiter, checked by both DeleteLastDelimiter and isMultiScript.
struct DelimiterCase
{
    const char *name;
    const char *text;
    // May be longer than one character, as "//" in "OverlappingDelimiters".
    const char *delimiter;
    // Expected DeleteLastDelimiter output. In "FinalDelimiterBeforeBlanks" the trailing blanks and
    // break survive and only the ";" goes. In "OneInnerDelimiter" nothing changes because "a;b"
    // does not end with it.
    const char *withoutLast;
    // Expected isMultiScript result. "a;b" is false but "a;b;" and "a;;" are true. A declare block
    // ending in "END;" is false, while 'declare' inside a string does not count as one.
    bool multiScript;
};

// "TooShort" and "EmptyText" pin the degenerate inputs: a lone delimiter yields empty text, and
// empty text stays empty and is not multi-script.
const DelimiterCase delimiterCases[] = {
    {"FinalDelimiterBeforeBlanks", "select 1 from dual;  \r\n", ";", "select 1 from dual  \r\n", false},
    {"DelimiterInsideString", "insert into t values ('a;b')", ";", "insert into t values ('a;b')", false},
    {"TwoFinalDelimiters", "a;;", ";", "a;", true},
    {"OneInnerDelimiter", "a;b", ";", "a;b", false},
    {"TwoDelimiters", "a;b;", ";", "a;b", true},
    {"DeclareBlock", "DECLARE x; BEGIN y; END;", ";", "DECLARE x; BEGIN y; END", false},
    {"LowerCaseDeclareBlock", "declare x; begin y; end;", ";", "declare x; begin y; end", false},
    {"DeclareInStringDoesNotCount", "select 'declare'; select 2;", ";", "select 'declare'; select 2", true},
    {"TooShort", ";", ";", "", false},
    {"NoDelimiter", "no delimiter", ";", "no delimiter", false},
    {"SlashDelimiter", "begin x; end;\n/", "/", "begin x; end;\n", false},
    {"OverlappingDelimiters", "a///b", "//", "a///b", true},
    {"EmptyText", "", ";", "", false},
};

// Empty fixture supplying DelimiterCase as the parameter type.
class DelimiterTest : public testing::TestWithParam<DelimiterCase>
{
};

TEST_P(DelimiterTest, FindsDelimiters)
{
    // Both functions receive the same text and delimiter, so each row fixes the pair of behaviours
    // together.
    const DelimiterCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    const QString delimiter = QString::fromUtf8(c.delimiter);
    // Comparing against withoutLast shows whether only the final delimiter was removed or the text
    // was left as is.
    EXPECT_EQ(TSQLParser::DeleteLastDelimiter(text, delimiter), QString::fromUtf8(c.withoutLast));
    EXPECT_EQ(TSQLParser::isMultiScript(text, delimiter), c.multiScript);
}

// Third suite under the TSQLParser prefix; its fixture name keeps its test names apart from the
// other two.
INSTANTIATE_TEST_SUITE_P(TSQLParser, DelimiterTest, testing::ValuesIn(delimiterCases),
                         [](const testing::TestParamInfo<DelimiterCase> &info) { return info.param.name; });

// Plain test, not parameterized, for isSQLCommand and Version.
TEST(TSQLParserTest, SqlCommandNeedsFiveCharactersAndAKind)
{
    // "select 1" is eight characters, past the length the test name asks for.
    EXPECT_TRUE(TSQLParser::isSQLCommand("select 1"));
    // "drop" is classified DDL in the statement table, yet it is rejected here, so length alone
    // rules it out.
    EXPECT_FALSE(TSQLParser::isSQLCommand("drop"));
    // Long enough, yet rejected.
    EXPECT_FALSE(TSQLParser::isSQLCommand("show tables"));
    // Pins the exact version string, so a change to Version must change this line too.
    EXPECT_EQ(TSQLParser::Version(), "4.1");
}

} // namespace
