/*
 * Checks ScriptMacros::expand, which replaces %name% macros in a script with values from a Values
 * struct. It also checks the quoting expand applies under the given SqlRules, so that a value
 * cannot break out of the identifier, string literal or comment it lands in. Both are table-driven
 * parameterised suites whose case names become the test names. PrepareScriptTest then drives
 * TIForm::PrepareScript, which gathers the author from Cfg, the selected object from DataDir and
 * the pane connection from the test services before expanding; its fixture resets that
 * process-wide state around each test.
 */
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/TADOConnection.h"
#include "shell/FormFactory.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/describe/ScriptMacros.h"
#include "workbench/describe/TIForm.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A fixed moment keeps the expected texts independent of the clock.
const QDateTime fixedNow(QDate(2024, 3, 9), QTime(14, 5, 7));

ScriptMacros::Values sampleValues()
{
    // Every field is filled; the quoting cases overwrite the owner, table and author.
    ScriptMacros::Values values;
    values.version = "1.2.3.4";
    values.app = "Tevrandi";
    values.author = "Ann";
    values.now = fixedNow;
    values.tableOwner = "SCOTT";
    values.tableName = "EMP";
    values.tablespaceName = "USERS";
    values.database = "local db";
    values.provider = "pg";
    return values;
}

// {date} and {time} in an expected text stand for the fixed moment's texts.
QString withMoment(QString text)
{
    // The date and time formats come from ScriptMacros itself, so the cases do not fix a format.
    return text.replace("{date}", ScriptMacros::dateText(fixedNow)).replace("{time}", ScriptMacros::timeText(fixedNow));
}

struct MacroCase
{
    const char *name;
    QString text;
    QString expected;
};

class MacroExpansion : public testing::TestWithParam<MacroCase>
{
};

TEST_P(MacroExpansion, ReplacesEveryKnownMacroOnce)
{
    const MacroCase &c = GetParam();
    // Default SqlRules, under which names take double quotes, as the MacroQuoting cases show.
    EXPECT_EQ(ScriptMacros::expand(c.text, sampleValues(), {}), withMoment(c.expected));
}

// Unknown macros and other capitalisations stay as written. Where percent signs overlap, a known
// macro still matches: in %%author%% and %auth%author%or% the outer or unknown pieces are left as
// text around the value, and in %time%date% the shared sign goes to %date%. %datetime% is the date
// and time texts joined by a space, and %table% and %tablename% both give owner.name.
INSTANTIATE_TEST_SUITE_P(
    Texts, MacroExpansion,
    testing::Values(MacroCase{"Empty", "", ""}, MacroCase{"NoMacro", "select 1 from dual", "select 1 from dual"},
                    MacroCase{"Unknown", "%foo% and %author%", "%foo% and Ann"},
                    MacroCase{"AtStart", "%author% wrote this", "Ann wrote this"},
                    MacroCase{"AtEnd", "written by %author%", "written by Ann"},
                    MacroCase{"Alone", "%app%", "Tevrandi"}, MacroCase{"Adjacent", "%app%%version%", "Tevrandi1.2.3.4"},
                    MacroCase{"CaseSensitive", "%Author% %AUTHOR%", "%Author% %AUTHOR%"},
                    MacroCase{"StrayPercents", "100% by %author% %", "100% by Ann %"},
                    MacroCase{"Nested", "%%author%%", "%Ann%"},
                    MacroCase{"InsideWord", "%auth%author%or%", "%authAnnor%"},
                    MacroCase{"DateTimeAndDate", "%datetime%|%date%|%time%", "{date} {time}|{date}|{time}"},
                    MacroCase{"DateBeforeTime", "%time%date%", "%time{date}"},
                    MacroCase{"EveryOccurrence", "%author%,%author%", "Ann,Ann"},
                    MacroCase{"Table", "select * from %table%", "select * from SCOTT.EMP"},
                    MacroCase{"TableName", "drop table %tablename%", "drop table SCOTT.EMP"},
                    MacroCase{"OwnerInLiteral", "where owner = '%tableowner%'", "where owner = 'SCOTT'"},
                    MacroCase{"Tablespace", "alter tablespace %tablespace%", "alter tablespace USERS"},
                    MacroCase{"Connections", "%database% / %provider%", "local db / pg"},
                    MacroCase{"NonAscii", "-- Größe ü %app% ✓", "-- Größe ü Tevrandi ✓"},
                    MacroCase{"Header",
                              "-- This SQL script created by %author% in %app% %version%\n-- Date - %datetime%",
                              "-- This SQL script created by Ann in Tevrandi 1.2.3.4\n-- Date - {date} {time}"}),
    [](const testing::TestParamInfo<MacroCase> &info) { return info.param.name; });

// Values from the catalogue or the settings stay what they are in the SQL around them.
struct SafeCase
{
    const char *name;
    QString owner;
    QString table;
    QString author;
    // True switches the rules to backquoted names and backslash escaping in literals.
    bool mysql;
    QString text;
    QString expected;
};

class MacroQuoting : public testing::TestWithParam<SafeCase>
{
};

TEST_P(MacroQuoting, KeepsTheValueInsideItsContext)
{
    const SafeCase &c = GetParam();
    ScriptMacros::Values values = sampleValues();
    values.tableOwner = c.owner;
    values.tableName = c.table;
    values.author = c.author;
    ScriptMacros::SqlRules rules;
    if (c.mysql) {
        rules.quote = "`";
        rules.backslashEscapes = true;
    }
    EXPECT_EQ(ScriptMacros::expand(c.text, values, rules), c.expected);
}

// A plain lower-case name stays bare, while a blank, dot, non-ASCII letter or quote makes it
// quoted, with the quote character doubled. An owner holding a dot is quoted as one part before
// .c. In literals a single quote is doubled, and under MySQL rules a backslash too. A line break
// in a line comment turns into a blank, and comment ends and starts are split by spaces. A value
// that holds a macro is not expanded again.
INSTANTIATE_TEST_SUITE_P(
    Values, MacroQuoting,
    testing::Values(
        SafeCase{"PlainName", "", "emp", "", false, "select * from %table%", "select * from emp"},
        SafeCase{"NameWithBlank", "", "my table", "", false, "select * from %table%", "select * from \"my table\""},
        SafeCase{"NameWithQuote", "", "em\"p", "", false, "select * from %table%", "select * from \"em\"\"p\""},
        SafeCase{"NameWithDot", "a.b", "c", "", false, "select * from %table%", "select * from \"a.b\".c"},
        SafeCase{"NameInjection", "", "t; drop table x", "", false, "select * from %table%",
                 "select * from \"t; drop table x\""},
        SafeCase{"NonAsciiName", "", "Größe", "", false, "select * from %table%", "select * from \"Größe\""},
        SafeCase{"MySqlName", "", "a`b", "", true, "select * from %table%", "select * from `a``b`"},
        SafeCase{"OwnerWithQuote", "O'Brien", "t", "", false, "where owner = '%tableowner%'",
                 "where owner = 'O''Brien'"},
        SafeCase{"OwnerInjection", "x' or '1'='1", "t", "", false, "where owner = '%tableowner%'",
                 "where owner = 'x'' or ''1''=''1'"},
        SafeCase{"MySqlBackslash", "a\\", "t", "", true, "where owner = '%tableowner%'", "where owner = 'a\\\\'"},
        SafeCase{"OwnerInQuotedName", "", "t", "a\"b", false, "select 1 as \"%author%\"", "select 1 as \"a\"\"b\""},
        SafeCase{"LineBreakInLineComment", "", "t", "x\ndrop table t", false, "-- by %author%\nselect 1",
                 "-- by x drop table t\nselect 1"},
        SafeCase{"CommentEndInBlockComment", "", "t", "*/ drop table t; /*", false, "/* by %author% */",
                 "/* by  * / drop table t; / *  */"},
        SafeCase{"EmptyTable", "", "", "", false, "select * from %table%", "select * from "},
        SafeCase{"AuthorHoldsMacro", "", "t", "%author%", false, "-- %author% %app%", "-- %author% Tevrandi"}),
    [](const testing::TestParamInfo<SafeCase> &info) { return info.param.name; });

// PrepareScript reads the settings, the tree's selection and the pane's connection of now.
class PrepareScriptTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Fresh settings and a registered TIForm window for each test.
        Cfg::Reset();
        TIForm::registerWindow();
    }
    void TearDown() override
    {
        // The author and the selected object are held by static settings, so they are cleared for
        // later tests before the settings and forms are reset.
        Cfg::SetString("Author", QString());
        DataDir::SetSelectedObject(SelectionKind::Tables, QString(), QString());
        FormFactory::reset();
        Cfg::Reset();
    }
};

TEST_F(PrepareScriptTest, FillsTheAuthorAndTodaysDate)
{
    Cfg::SetString("Author", "Ann");
    const QString expanded = TIForm::PrepareScript("Created by %author% on %date%");
    // PrepareScript takes the moment from the clock, so the expectation does too.
    EXPECT_EQ(expanded, "Created by Ann on " + ScriptMacros::dateText(QDateTime::currentDateTime()));
}

TEST_F(PrepareScriptTest, QuotesTheSelectedTableForThePaneConnection)
{
    // Needs a PostgreSQL test server, bound to server for the connection string.
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // PrepareScript asks the test services for the pane's connection; answering with this one
    // makes the quoting follow PostgreSQL.
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };
    DataDir::SetSelectedObject(SelectionKind::Tables, "public", "Order Lines");
    // The owner public stays bare, while the name with a blank and capitals is quoted; inside a
    // literal the owner is not quoted as a name.
    EXPECT_EQ(TIForm::PrepareScript("select * from %table% where '%tableowner%' <> ''"),
              "select * from public.\"Order Lines\" where 'public' <> ''");
    // PostgreSQL folds to lower case: an upper-case name keeps its quotes.
    DataDir::SetSelectedObject(SelectionKind::Tables, QString(), "EMP");
    EXPECT_EQ(TIForm::PrepareScript("select * from %table%"), "select * from \"EMP\"");
}

} // namespace
