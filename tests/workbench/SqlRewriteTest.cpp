/*
 * Tests TRefactorForm::Refactor and DeleteWord by command number, and the TRParser helpers that
 * find table names, the select list, clause positions and joined lines. TRefactorForm gets its
 * outside services through Hooks: fields stands in for the columns a connection reports for a
 * table, addToHistory records the statement being rewritten, and askText stands in for a prompt
 * the user can answer or cancel. Most groups are table-driven: a case struct, a const array of
 * cases, an empty TestWithParam fixture, one TEST_P and an INSTANTIATE_TEST_SUITE_P that names
 * each run after the case.
 */
#include "workbench/rewrite/TRParser.h"
#include "workbench/rewrite/TRefactorForm.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <optional>

namespace {

// ---- the numbered commands ----

struct RefactorCase
{
    const char *name;
    // A TRefactorForm command constant, or a plain number to reach a case with no named constant
    // (9 in FormatAliasDropsComments).
    int number;
    const char *text;
    const char *fields; // what the connection reports for the table; nullptr: no connection
    // Most rewrites end with "\r\n" appended; Format output, DeleteWhereToTheEnd and every empty
    // input come back without it.
    const char *expected;
};

// Examples: SelectAll puts "*" between select and the outer from, ignoring a from inside a
// sub-query or string. SelectFields inserts the fields reply verbatim, its leading blank giving
// "select  A, B". DeleteOrderBy drops the outer order by and its keys but keeps the blank before
// it and anything from limit on. OrderAsc/OrderDesc append " ORDER BY 1 ASC" or "DESC" before a
// final semicolon, replacing an existing order by, and do nothing without a from.
const RefactorCase refactorCases[] = {
    {"SelectAllReplacesTheList", TRefactorForm::SelectAll, "select a, b from t", nullptr, "select * from t\r\n"},
    {"SelectAllWithoutFromKeepsText", TRefactorForm::SelectAll, "select 1", nullptr, "select 1\r\n"},
    {"SelectAllSkipsSubQueryFrom", TRefactorForm::SelectAll, "select a, (select max(b) from u) m from t", nullptr,
     "select * from t\r\n"},
    {"SelectAllSkipsFromInString", TRefactorForm::SelectAll, "select 'from x' from t", nullptr, "select * from t\r\n"},
    {"SelectFieldsFromConnection", TRefactorForm::SelectFields, "select * from emp", " A, B",
     "select  A, B from emp\r\n"},
    {"SelectFieldsWithoutConnection", TRefactorForm::SelectFields, "select a, b from t", nullptr,
     "select a, b from t\r\n"},
    {"SelectFieldsOnInsertDoesNothing", TRefactorForm::SelectFields, "insert into t values (1)", " A",
     "insert into t values (1)\r\n"},
    {"DeleteOrderWithDirection", TRefactorForm::DeleteOrderBy, "select * from t order by a desc", nullptr,
     "select * from t \r\n"},
    {"DeleteOrderWithoutDirection", TRefactorForm::DeleteOrderBy, "select * from t order by a", nullptr,
     "select * from t \r\n"},
    {"DeleteOrderOfSeveralKeys", TRefactorForm::DeleteOrderBy, "select * from t order by a desc, b", nullptr,
     "select * from t \r\n"},
    {"DeleteOrderKeepsLimit", TRefactorForm::DeleteOrderBy, "select * from t order by a limit 5", nullptr,
     "select * from t  limit 5\r\n"},
    {"DeleteOrderKeepsSubQueryOrder", TRefactorForm::DeleteOrderBy,
     "select * from (select a from u order by a) x order by 1", nullptr,
     "select * from (select a from u order by a) x \r\n"},
    {"DeleteOrderLeavesBorderColumn", TRefactorForm::DeleteOrderBy, "select border from t", nullptr,
     "select border from t\r\n"},
    {"DeleteOrderSkipsDollarQuotedText", TRefactorForm::DeleteOrderBy,
     "SELECT $tag$ a ; b ORDER BY $tag$ AS x FROM t ORDER BY 1", nullptr,
     "SELECT $tag$ a ; b ORDER BY $tag$ AS x FROM t \r\n"},
    {"DeleteOrderSkipsEscapeString", TRefactorForm::DeleteOrderBy, "SELECT E'it\\'s order by' FROM t ORDER BY 1",
     nullptr, "SELECT E'it\\'s order by' FROM t \r\n"},
    {"DeleteWhereKeepsBracketName", TRefactorForm::DeleteWhereClause, "select [a--b] from t where x = 1 order by 1",
     nullptr, "select [a--b] from t order by 1\r\n"},
    {"DeleteWhereBeforeOrder", TRefactorForm::DeleteWhereClause, "select * from t where a = 1 order by a", nullptr,
     "select * from t order by a\r\n"},
    {"DeleteWhereToTheEnd", TRefactorForm::DeleteWhereClause, "select * from t where a = 1", nullptr,
     "select * from t "},
    {"DeleteWhereKeepsSemicolon", TRefactorForm::DeleteWhereClause, "select * from t where a = 1;", nullptr,
     "select * from t ;\r\n"},
    {"DeleteWhereIgnoresKeywordsInString", TRefactorForm::DeleteWhereClause,
     "select * from t where a = 'x order by y' group by a", nullptr, "select * from t group by a\r\n"},
    {"DeleteWhereTakesSubQueryWhole", TRefactorForm::DeleteWhereClause,
     "select * from t where a in (select b from u where c = 1 order by b) order by a", nullptr,
     "select * from t order by a\r\n"},
    {"DeleteWhereOnlyInSubQuery", TRefactorForm::DeleteWhereClause, "select * from (select a from u where c = 1) x",
     nullptr, "select * from (select a from u where c = 1) x\r\n"},
    {"InsertToAllDropsColumns", TRefactorForm::InsertToAll, "insert into t (a,b) values (1,2)", nullptr,
     "insert into t values (1,2)\r\n"},
    {"InsertToAllWithoutBlank", TRefactorForm::InsertToAll, "insert into t(a,b) values (1,2)", nullptr,
     "insert into t values (1,2)\r\n"},
    {"InsertToAllOfInsertSelect", TRefactorForm::InsertToAll, "insert into t (a) select a from u", nullptr,
     "insert into t select a from u\r\n"},
    {"InsertToFieldsFromConnection", TRefactorForm::InsertToFields, "insert into t (a,b) values (1,2)", " A, B",
     "insert into t ( A, B) values (1,2)\r\n"},
    {"InsertToFieldsWithoutFieldsKeepsColumns", TRefactorForm::InsertToFields, "insert into t (a,b) values (1,2)",
     nullptr, "insert into t (a,b) values (1,2)\r\n"},
    {"OrderAscAfterWhere", TRefactorForm::OrderAsc, "select * from emp where x = 1", nullptr,
     "select * from emp where x = 1 ORDER BY 1 ASC\r\n"},
    {"OrderAscAfterTable", TRefactorForm::OrderAsc, "select * from emp", nullptr,
     "select * from emp ORDER BY 1 ASC\r\n"},
    {"OrderAscAfterJoin", TRefactorForm::OrderAsc, "select * from emp e join dept d on e.d = d.id", nullptr,
     "select * from emp e join dept d on e.d = d.id ORDER BY 1 ASC\r\n"},
    {"OrderDescAfterGroupBy", TRefactorForm::OrderDesc, "select a, count(*) from t group by a", nullptr,
     "select a, count(*) from t group by a ORDER BY 1 DESC\r\n"},
    {"OrderAscBeforeSemicolon", TRefactorForm::OrderAsc, "select * from t;", nullptr,
     "select * from t ORDER BY 1 ASC;\r\n"},
    {"OrderAscReplacesOrder", TRefactorForm::OrderAsc, "select * from t order by a desc", nullptr,
     "select * from t ORDER BY 1 ASC \r\n"},
    {"OrderAscWithoutFrom", TRefactorForm::OrderAsc, "select 1", nullptr, "select 1\r\n"},
    {"FormatKeepsComments", TRefactorForm::Format, "select a from t -- note", nullptr,
     "\r\n\tselect a \r\nfrom\r\n\tt -- note"},
    {"FormatAliasDropsComments", 9, "select a -- note\nfrom t", nullptr, "\r\n\tselect a \r\nfrom\r\n\tt\r\n"},
    {"Dublicate", TRefactorForm::Dublicate, "a", nullptr, "a\r\n\r\na\r\n"},
    {"AddSeparator", TRefactorForm::AddSeparator, "select 1", nullptr, "select 1\r\n;"},
    {"ExecToBeginEnd", TRefactorForm::ExecToBeginEnd, "exec myproc", nullptr, "Begin\r\n myproc\r\n\r\nEnd;"},
    {"ExecuteToBeginEnd", TRefactorForm::ExecToBeginEnd, "EXECUTE p 1", nullptr, "Begin\r\n p 1\r\n\r\nEnd;"},
    {"ExecNotFirstWordStays", TRefactorForm::ExecToBeginEnd, "select exec from t", nullptr, "select exec from t\r\n"},
    {"DeleteComments", TRefactorForm::DeleteComment, "select 1 -- c\r\nfrom t /* x */", nullptr,
     "select 1 \r\nfrom t \r\n"},
    {"EmptyTextSelectAll", TRefactorForm::SelectAll, "", nullptr, ""},
    {"EmptyTextFormat", TRefactorForm::Format, "", nullptr, ""},
    {"EmptyTextDeleteWhere", TRefactorForm::DeleteWhereClause, "", nullptr, ""},
};

class SqlRewriteCommandNumberTest : public testing::TestWithParam<RefactorCase>
{
};

TEST_P(SqlRewriteCommandNumberTest, RewritesTheText)
{
    // Each case builds a fresh form with its own hooks, so no state carries over between cases.
    const RefactorCase &c = GetParam();
    QStringList history;
    TRefactorForm::Hooks hooks;
    // Records every statement handed to history, in call order.
    hooks.addToHistory = [&](const QString &statement) { history.append(statement); };
    // With no fields in the case the hook stays unset, which is how a missing connection is
    // modelled.
    if (c.fields)
        hooks.fields = [&](const QString &) { return QString::fromUtf8(c.fields); };
    TRefactorForm form(hooks);
    QString text = QString::fromUtf8(c.text);
    // Refactor rewrites the text in place through the reference.
    form.Refactor(text, c.number);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
    // Every command, including the empty-text ones, must add the original text to history exactly
    // once.
    EXPECT_EQ(history, QStringList{QString::fromUtf8(c.text)});
}

INSTANTIATE_TEST_SUITE_P(Commands, SqlRewriteCommandNumberTest, testing::ValuesIn(refactorCases),
                         [](const testing::TestParamInfo<RefactorCase> &info) { return info.param.name; });

// Checks which table name is handed to the fields hook: the name after the outer from or into,
// with quotes and owner kept, not the from inside a string.
TEST(SqlRewriteFieldsTest, AsksForTheTableAfterFrom)
{
    QStringList asked;
    TRefactorForm::Hooks hooks;
    // Records each table asked for and answers " A" for all of them.
    hooks.fields = [&](const QString &table) {
        asked.append(table);
        return QStringLiteral(" A");
    };
    TRefactorForm form(hooks);
    QString select = QStringLiteral("select * from \"my emp\" where x = 'from y'");
    form.Refactor(select, TRefactorForm::SelectFields);
    // "scott.emp(a)" has no blank before the column list; the name must still stop at the bracket,
    // and the rewrite inserts " ( A)" after a blank.
    QString insert = QStringLiteral("insert into scott.emp(a) values (1)");
    form.Refactor(insert, TRefactorForm::InsertToFields);
    EXPECT_EQ(asked, (QStringList{"\"my emp\"", "scott.emp"}));
    EXPECT_EQ(select, "select  A from \"my emp\" where x = 'from y'\r\n");
    EXPECT_EQ(insert, "insert into scott.emp ( A) values (1)\r\n");
}

struct AskCase
{
    const char *name;
    int number;
    bool rename; // Refactor, else DeleteWord
    const char *text;
    // std::nullopt stands for a cancelled prompt; a value is what the user typed.
    std::optional<const char *> answer;
    const char *expected;
};

// Examples: Symbol deletes every copy of only the first character of the answer, so ";x" removes
// the semicolons from "a;b;x", giving "abx"; an empty or cancelled answer leaves the text. A
// character outside the basic plane is removed whole. EmptyLines drops lines holding only blanks
// and ends with CRLF. Number 0 falls through to deleting semicolons.
const AskCase askCases[] = {
    {"RenameTakesAnswer", TRefactorForm::Rename, true, "emp", "dept", "dept"},
    {"RenameCancelledKeepsWord", TRefactorForm::Rename, true, "emp", std::nullopt, "emp"},
    {"DeleteSymbolFirstCharacter", TRefactorForm::Symbol, false, "a;b;x", ";x", "abx"},
    {"DeleteSymbolCancelled", TRefactorForm::Symbol, false, "a;b", std::nullopt, "a;b"},
    {"DeleteSymbolEmptyAnswer", TRefactorForm::Symbol, false, "a;b", "", "a;b"},
    {"DeleteSymbolOutsideBasicPlane", TRefactorForm::Symbol, false,
     "a\xF0\x9F\x98\x80"
     "b",
     "\xF0\x9F\x98\x80", "ab"},
    {"DeleteDoubleQuotes", TRefactorForm::DoubleQuotes, false, "select \"a\" from t", std::nullopt, "select a from t"},
    {"DeleteSingleQuotes", TRefactorForm::SingleQuotes, false, "'a' 'b'", std::nullopt, "a b"},
    {"DeleteBackslashes", TRefactorForm::Backslashes, false, "a\\b\\\\c", std::nullopt, "abc"},
    {"DeleteEmptyLines", TRefactorForm::EmptyLines, false, "a\r\n\r\n  \nb", std::nullopt, "a\r\nb\r\n"},
    {"DeleteSemicolonsOtherwise", 0, false, "a;b;", std::nullopt, "ab"},
};

class SqlRewriteAskTest : public testing::TestWithParam<AskCase>
{
};

TEST_P(SqlRewriteAskTest, UsesTheAnswer)
{
    const AskCase &c = GetParam();
    QStringList prompts;
    TRefactorForm::Hooks hooks;
    // Logs caption, prompt and initial text in that order so the test can check exactly what was
    // asked.
    hooks.askText = [&](const QString &caption, const QString &prompt, const QString &text) -> std::optional<QString> {
        prompts << caption << prompt << text;
        if (!c.answer)
            return std::nullopt;
        return QString::fromUtf8(*c.answer);
    };
    TRefactorForm form(hooks);
    QString text = QString::fromUtf8(c.text);
    // Rename goes through Refactor; every other case through DeleteWord.
    if (c.rename)
        form.Refactor(text, c.number);
    else
        form.DeleteWord(text, c.number);
    EXPECT_EQ(text, QString::fromUtf8(c.expected));
    // Rename offers the whole text as the starting answer, Symbol starts from an empty field, and
    // the other delete commands must not prompt at all.
    if (c.rename)
        EXPECT_EQ(prompts, (QStringList{"Rename", "Enter new name", QString::fromUtf8(c.text)}));
    else if (c.number == TRefactorForm::Symbol)
        EXPECT_EQ(prompts, (QStringList{"Set symbol to delete", "Enter symbol", QString()}));
    else
        EXPECT_TRUE(prompts.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Prompts, SqlRewriteAskTest, testing::ValuesIn(askCases),
                         [](const testing::TestParamInfo<AskCase> &info) { return info.param.name; });

// ---- names, lists and positions ----

struct NameCase
{
    // Expected results of GetTableNameFromSelect, GetTableNameFromInsert and GetFieldsFromSelect;
    // "" means none was found.
    const char *name;
    const char *text;
    const char *fromSelect;
    const char *fromInsert;
    const char *selectList;
};

// Examples: "select * from dbo.emp e" gives "dbo.emp", since the name stops at the blank before
// the alias; a sub-query after from gives no name; the select list keeps a block comment found
// before from.
const NameCase nameCases[] = {
    {"Plain", "select a, b from emp", "emp", "", "a, b"},
    {"Semicolon", "select * from emp;", "emp", "", "*"},
    {"LineBreakEndsName", "select *\r\nfrom emp\r\nwhere a = 1", "emp", "", "*"},
    {"Owner", "select * from dbo.emp e", "dbo.emp", "", "*"},
    {"QuotedIdentifier", "select * from \"my table\" t", "\"my table\"", "", "*"},
    {"SubQuery", "select * from (select 1) x", "", "", "*"},
    {"FromInString", "select 'from x' from t", "t", "", "'from x'"},
    {"FromInComment", "select a /* from c */ from t", "t", "", "a /* from c */"},
    {"ColumnNamedFrom", "select t.from from t", "t", "", "t.from"},
    {"InsertColumns", "insert into t (a) values (1)", "", "t", ""},
    {"InsertOwnerNoBlank", "insert into s.t(a) values(1)", "", "s.t", ""},
    {"InsertBackquotes", "insert into `t` values (1)", "", "`t`", ""},
    {"NoFrom", "select 1", "", "", ""},
    {"Empty", "", "", "", ""},
};

class SqlRewriteNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(SqlRewriteNameTest, FindsNamesAndLists)
{
    const NameCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(TRParser::GetTableNameFromSelect(text), QString::fromUtf8(c.fromSelect));
    EXPECT_EQ(TRParser::GetTableNameFromInsert(text), QString::fromUtf8(c.fromInsert));
    EXPECT_EQ(TRParser::GetFieldsFromSelect(text), QString::fromUtf8(c.selectList));
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlRewriteNameTest, testing::ValuesIn(nameCases),
                         [](const testing::TestParamInfo<NameCase> &info) { return info.param.name; });

struct PositionCase
{
    const char *name;
    const char *text;
    // Positions count from one. In "OrderAndWhere", "where" starts at character 17 and "order" at
    // 29, so where ends at 29. The text is 43 long, so order ends at 44, one past the end, and
    // FindEndOfSQL gives 43. In "Semicolon", where ends at 30, the final semicolon. Clauses not
    // found give 0.
    qsizetype order;
    qsizetype orderEnd;
    qsizetype where;
    qsizetype whereEnd;
    qsizetype end;
};

const PositionCase positionCases[] = {
    //                    1234567890123456789012345678901234567890
    {"OrderAndWhere", "select * from t where a = 1 order by a desc", 29, 44, 17, 29, 43},
    {"WhereToTheEnd", "select * from t where a = 1", 0, 0, 17, 28, 27},
    {"Semicolon", "select * from t where a = ';';", 0, 0, 17, 30, 30},
    {"KeywordsInComment", "select * from t -- where order", 0, 0, 0, 0, 30},
    {"Empty", "", 0, 0, 0, 0, 0},
};

class SqlRewritePositionTest : public testing::TestWithParam<PositionCase>
{
};

TEST_P(SqlRewritePositionTest, CountsFromOne)
{
    const PositionCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // Starting from -1 makes a function that never writes its outputs fail against the expected 0.
    qsizetype order = -1;
    qsizetype orderEnd = -1;
    qsizetype where = -1;
    qsizetype whereEnd = -1;
    TRParser::FindOrderBeetween(text, order, orderEnd);
    TRParser::FindWhereBeetween(text, where, whereEnd);
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(orderEnd, c.orderEnd);
    EXPECT_EQ(where, c.where);
    EXPECT_EQ(whereEnd, c.whereEnd);
    EXPECT_EQ(TRParser::FindEndOfSQL(text), c.end);
}

INSTANTIATE_TEST_SUITE_P(Clauses, SqlRewritePositionTest, testing::ValuesIn(positionCases),
                         [](const testing::TestParamInfo<PositionCase> &info) { return info.param.name; });

// asc must stand as a word of its own outside quotes; the "asc" inside "cascade" or a string
// literal does not count.
TEST(SqlRewriteParserTest, OrderAscOnlyForAnAscWord)
{
    EXPECT_TRUE(TRParser::isOrderAsc("select * from t order by a asc"));
    EXPECT_FALSE(TRParser::isOrderAsc("select cascade from t"));
    EXPECT_FALSE(TRParser::isOrderAsc("select 'asc' from t"));
}

struct JoinCase
{
    const char *name;
    const char *text;
    const char *expected;
};

// FormatDelete13 turns each line break into one blank, does not add a second blank after one
// already there, keeps breaks inside strings and after a "--" comment, and drops a trailing break.
const JoinCase joinCases[] = {
    {"WordsStayApart", "select a\r\nfrom t\r\nwhere b = 1", "select a from t where b = 1"},
    {"BlankBeforeBreak", "select a \r\nfrom t", "select a from t"},
    {"StringKeepsBreak", "select 'x\r\ny'\r\nfrom t", "select 'x\r\ny' from t"},
    {"LineCommentKeepsBreak", "select a -- note\r\nfrom t", "select a -- note\r\nfrom t"},
    {"TrailingBreak", "select 1\r\n", "select 1"},
    {"Empty", "", ""},
};

class SqlRewriteJoinTest : public testing::TestWithParam<JoinCase>
{
};

TEST_P(SqlRewriteJoinTest, JoinsLines)
{
    EXPECT_EQ(TRParser::FormatDelete13(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Lines, SqlRewriteJoinTest, testing::ValuesIn(joinCases),
                         [](const testing::TestParamInfo<JoinCase> &info) { return info.param.name; });

} // namespace
