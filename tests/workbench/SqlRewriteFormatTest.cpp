/*
 * Checks TRParser::FormatSQL against a table of statements in three ways: the exact laid-out text,
 * the same token sequence before and after (white space aside), and unchanged output when the
 * result is formatted again. A second test feeds awkward scripts and checks only that the tokens
 * survive. The helper meaning() turns any text into its token list through SqlCodeScan, so both
 * token checks share one definition of what a statement means.
 */
#include "workbench/rewrite/SqlCodeScan.h"
#include "workbench/rewrite/TRParser.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// One formatting case; name becomes the gtest parameter name, so it must be unique and usable as a
// test name.
struct FormatCase
{
    const char *name;
    const char *text;
    const char *expected;
};

// Worked case: "SELECT a FROM t WHERE x=1" becomes CRLF, tab, "SELECT a ", then each clause
// keyword starts a new line and its body follows on the next line after a tab. A semicolon is
// followed by two line breaks, as "Semicolon" and "SemicolonInString" show. Empty input must give
// empty output.
const FormatCase formatCases[] = {
    {"SelectWhere", "SELECT a FROM t WHERE x=1", "\r\n\tSELECT a \r\nFROM\r\n\tt \r\nWHERE\r\n\tx=1"},
    {"UpdateSet", "update t set a = 1 where b = 2", "update t \r\nset a = 1 \r\nwhere\r\n\tb = 2"},
    {"Semicolon", "select 1 from dual;", "\r\n\tselect 1 \r\nfrom\r\n\tdual;\r\n\r\n"},
    {"JoinOn", "select a, b from t1 inner join t2 on t1.id = t2.id where t1.x = 1 order by a",
     "\r\n\tselect a, b \r\nfrom\r\n\tt1 inner join t2 on\r\n\tt1.id = t2.id \r\nwhere\r\n\tt1.x = 1 \r\norder by a"},
    {"GroupHaving", "select * from t where a = 1 group by b having count(*) > 1",
     "\r\n\tselect * \r\nfrom\r\n\tt \r\nwhere\r\n\ta = 1 \r\ngroup by b \r\nhaving count(*) > 1"},
    {"KeywordsInString", "select 'a from b where c' from t", "\r\n\tselect 'a from b where c' \r\nfrom\r\n\tt"},
    {"KeywordsInQuotedIdentifier", "select \"from\" from t", "\r\n\tselect \"from\" \r\nfrom\r\n\tt"},
    {"KeywordsInComment", "select a /* from x */ from t", "\r\n\tselect a /* from x */ \r\nfrom\r\n\tt"},
    {"LineCommentBeforeKeyword", "select a -- from x\r\nfrom t", "\r\n\tselect a -- from x\r\nfrom\r\n\tt"},
    {"SemicolonInString", "select ';' from t; select 2", "\r\n\tselect ';' \r\nfrom\r\n\tt;\r\n\r\n select\r\n\t2"},
    {"TabsBetweenWords", "select\ta\tfrom\tt", "\r\n\tselect a \r\nfrom\r\n\tt"},
    {"TabInStringStays", "select '\t' from t", "\r\n\tselect '\t' \r\nfrom\r\n\tt"},
    {"LeadingBlanks", "  select a from t", "\r\n\tselect a \r\nfrom\r\n\tt"},
    {"SubQuery", "select * from (select a from u where x = 1) s",
     "\r\n\tselect * \r\nfrom\r\n\t(select\r\n\ta \r\nfrom\r\n\tu \r\nwhere\r\n\tx = 1) s"},
    {"DottedKeywordIsAName", "select t.from from t", "\r\n\tselect t.from \r\nfrom\r\n\tt"},
    {"KeywordAtTheEnd", "select * from", "\r\n\tselect * \r\nfrom"},
    {"Empty", "", ""},
};

// What the SQL means: its tokens, with the white space between them left out. Quoted pieces and comments
// are tokens of their own, so a line break dropped after a "--" comment or two symbols run together show.
QStringList meaning(const QString &text)
{
    // Collects every token except white space, in scan order, as plain strings so two lists
    // compare element by element.
    QStringList tokens;
    const SqlCodeScan scan(text);
    for (int i = 0; i < scan.count(); ++i) {
        if (scan.at(i).kind != SqlCodeScan::Kind::Space)
            tokens.append(scan.textOf(i).toString());
    }
    return tokens;
}

class SqlRewriteFormatTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(SqlRewriteFormatTest, LaysOutTheStatement)
{
    // Exact comparison, so every CRLF, tab and trailing blank in expected must match.
    EXPECT_EQ(TRParser::FormatSQL(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().expected));
}

TEST_P(SqlRewriteFormatTest, KeepsWhatTheStatementMeans)
{
    const QString text = QString::fromUtf8(GetParam().text);
    // Comparing token lists lets the layout change freely but fails if quoted text, a comment or
    // the split between symbols changes.
    EXPECT_EQ(meaning(TRParser::FormatSQL(text)), meaning(text));
}

TEST_P(SqlRewriteFormatTest, FormattingTwiceChangesNothing)
{
    const QString once = TRParser::FormatSQL(QString::fromUtf8(GetParam().text));
    // Idempotence: the formatter's own output must already be in its final form; for "Empty" both
    // runs give "".
    EXPECT_EQ(TRParser::FormatSQL(once), once);
}

// The case name is returned as the test name suffix, e.g.
// Statements/SqlRewriteFormatTest.LaysOutTheStatement/SelectWhere.
INSTANTIATE_TEST_SUITE_P(Statements, SqlRewriteFormatTest, testing::ValuesIn(formatCases),
                         [](const testing::TestParamInfo<FormatCase> &info) { return info.param.name; });

// Awkward scripts that must come out meaning the same: quotes, comments, tabs and keywords run together.
TEST(SqlRewriteFormatMeaningTest, AwkwardScriptsKeepTheirTokens)
{
    // Covers a "-" and "-" split by a tab, doubled quotes inside strings and identifiers,
    // backquotes, empty block comments gluing words, several statements with a trailing go, a line
    // comment at the very end, an unterminated string and non-ASCII UTF-8 text.
    const char *scripts[] = {
        "select a-\t-1 from t",
        "select 'it''s from' as \"x\"\"from\", `on` from t where a='\r\n;where'",
        "select/**/a/**/from/**/t/**/where/**/b",
        "update t\tset\ta=1;\tdelete from t where x in(select y from u);go",
        "select a --c where\nfrom t --end",
        "select 'unclosed from t where",
        "select \xC3\xBC from \xF0\x9F\x98\x80 where x = 1 ;;",
    };
    for (const char *script : scripts) {
        const QString text = QString::fromUtf8(script);
        // Streaming the script into the expectation labels a failure with the input that caused
        // it.
        EXPECT_EQ(meaning(TRParser::FormatSQL(text)), meaning(text)) << script;
    }
}

} // namespace
