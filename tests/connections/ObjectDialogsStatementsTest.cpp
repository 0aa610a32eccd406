/*
 * Tests the SQL text that ObjectStatements builds for the object dialogs, parameterised over case
 * tables. Each case pairs a name with a lambda that builds the statement and the exact text
 * expected, and small helpers fill the builder structs so a case varies only a few flags. Index
 * field lists are also run against a SQLite database through TADOConnection, to show the built
 * statement executes; a refused field list must give an empty string. Further cases cover the
 * password check and the list of roles offered to a new user.
 */
#include "connections/dialogs/ObjectStatements.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using S = ObjectStatements;

// build is deferred, so each statement is made inside its own test; a throw then fails only that
// case.
struct StatementCase
{
    const char *name;
    std::function<QString()> build;
    QString expected;
};

// Google Test calls PrintTo to describe a parameter in failure output. Without it the struct would
// be printed as raw bytes.
void PrintTo(const StatementCase &c, std::ostream *out)
{
    *out << c.name;
}

class ObjectStatementTest : public testing::TestWithParam<StatementCase>
{
};

TEST_P(ObjectStatementTest, BuildsTheStatement)
{
    // Comparing as std::string makes Google Test print both texts readably when they differ.
    EXPECT_EQ(GetParam().build().toStdString(), GetParam().expected.toStdString());
}

// Only the name and four flags are set here. The start, limits and cache size in the expected text
// (1, 2147483647, 1, 20) come from CreateSequence itself.
S::Sequence sequence(bool decrement, bool cycle, bool order, bool noCache)
{
    S::Sequence s;
    s.name = "SQ1";
    s.decrement = decrement;
    s.cycle = cycle;
    s.order = order;
    s.noCache = noCache;
    return s;
}

// updateColumns "a, b" shows up only when the update flag is set, as the trigger cases show.
S::Trigger trigger(bool insert, bool remove, bool update)
{
    S::Trigger t;
    t.name = "TR1";
    t.table = "EMP";
    t.onInsert = insert;
    t.onDelete = remove;
    t.onUpdate = update;
    t.updateColumns = "a, b";
    t.body = "NULL;";
    return t;
}

// The body has "\n" line ends, and the expected texts have "\r\n", so CreateProcedure converts the
// line ends.
S::Procedure procedure(S::ProcedureFormat format, bool replace, bool params)
{
    S::Procedure p;
    p.name = "P1";
    p.replace = replace;
    p.format = format;
    p.useParams = params;
    p.params = "(A IN NUMBER)";
    p.body = "x := 1\ny := 2";
    return p;
}

// Expected strings carry their doubled blanks exactly, e.g. "NOCYCLE  CACHE 20  NOORDER", so any
// change in spacing fails these cases. Plain identifiers stay bare, while a name with a blank or a
// semicolon is double-quoted whole. Passwords are always in double quotes with inner double quotes
// doubled. File names go in single quotes with inner single quotes doubled.
const StatementCase statementCases[] = {
    {"Type", [] { return S::CreateType("TYPENAME", "VARCHAR(50)"); }, "CREATE TYPE TYPENAME AS VARCHAR(50);"},
    {"TypeNameWithBlankIsQuoted", [] { return S::CreateType("my type", "NUMBER"); },
     "CREATE TYPE \"my type\" AS NUMBER;"},
    {"UserWithoutGrants", [] { return S::CreateUser("scott", "tiger", false, {"CONNECT"}); },
     "CREATE USER scott IDENTIFIED BY \"tiger\" ;"},
    {"UserWithTickedRoles",
     [] {
         // With the grant flag true, each ticked role gets its own GRANT line, joined with "\r\n".
         // With false, the role list is ignored, as UserWithoutGrants shows.
         return S::CreateUser("scott", "tiger", true, {"CONNECT", "DBA"});
     },
     "CREATE USER scott IDENTIFIED BY \"tiger\" ;\r\nGRANT CONNECT to scott;\r\nGRANT DBA to scott;"},
    {"PasswordQuotesDoubled", [] { return S::CreateUser("u", "a\"b", false, {}); },
     "CREATE USER u IDENTIFIED BY \"a\"\"b\" ;"},
    {"UserNameCannotAddStatements", [] { return S::CreateUser("x; DROP TABLE t", "p", false, {}); },
     "CREATE USER \"x; DROP TABLE t\" IDENTIFIED BY \"p\" ;"},
    {"SequenceDefaults", [] { return S::CreateSequence(sequence(false, false, false, false)); },
     "CREATE SEQUENCE SQ1 INCREMENT BY 1 START WITH 1 MAXVALUE 2147483647 MINVALUE 1 NOCYCLE  CACHE 20  NOORDER ;"},
    {"SequenceDecrementCycleOrderNoCache", [] { return S::CreateSequence(sequence(true, true, true, true)); },
     "CREATE SEQUENCE SQ1 INCREMENT BY -1 START WITH 1 MAXVALUE 2147483647 MINVALUE 1 CYCLE  NOCACHE  ORDER ;"},
    {"Tablespace", [] { return S::CreateTablespace("TS1", "/data/ts1.dbf"); },
     "CREATE TABLESPACE TS1 DATAFILE '/data/ts1.dbf' SIZE 10M ONLINE;"},
    {"TablespaceFileQuoteDoubled", [] { return S::CreateTablespace("TS1", "o'neil.dbf"); },
     "CREATE TABLESPACE TS1 DATAFILE 'o''neil.dbf' SIZE 10M ONLINE;"},
    {"Schema", [] { return S::CreateSchema("DefaultSchema", "AUTHORIZATION scott"); },
     "CREATE SCHEMA DefaultSchema AUTHORIZATION scott"},
    {"PasswordChangeQuotesUserAndPassword", [] { return S::ChangePassword("SCOTT", "new\"pw"); },
     "ALTER USER \"SCOTT\" IDENTIFIED BY \"new\"\"pw\";"},
    {"PasswordChangeOwnerQualified", [] { return S::ChangePassword("SYS.SCOTT", "pw"); },
     "ALTER USER \"SYS\".\"SCOTT\" IDENTIFIED BY \"pw\";"},
    {"Grant", [] { return S::GrantRevoke("SELECT ON emp", "scott", true); }, "GRANT SELECT ON emp TO scott"},
    {"Revoke", [] { return S::GrantRevoke("DBA", "scott, adams", false); }, "REVOKE DBA FROM scott, adams"},
    {"IndexUnique", [] { return S::CreateIndex("INDEXNAME", "USERS(USERID)", false, false); },
     "CREATE UNIQUE INDEX INDEXNAME\r\nON USERS(USERID)\r\n;"},
    {"IndexBitmapReverse", [] { return S::CreateIndex("IX", "T(A, b c)", true, true); },
     "CREATE BITMAP INDEX IX\r\nON T(A, \"b c\")\r\nALLOW REVERSE SCANS;"},
    {"TriggerInsertAndUpdate", [] { return S::CreateTrigger(trigger(true, false, true)); },
     "CREATE OR REPLACE TRIGGER \"TR1\" AFTER INSERT  OR UPDATE OF a, b ON \"EMP\" BEGIN NULL; END;"},
    {"TriggerInsertOrDelete", [] { return S::CreateTrigger(trigger(true, true, false)); },
     "CREATE OR REPLACE TRIGGER \"TR1\" AFTER INSERT OR DELETE  ON \"EMP\" BEGIN NULL; END;"},
    {"TriggerAllThree", [] { return S::CreateTrigger(trigger(true, true, true)); },
     "CREATE OR REPLACE TRIGGER \"TR1\" AFTER INSERT OR DELETE OR UPDATE OF a, b ON \"EMP\" BEGIN NULL; END;"},
    {"TriggerFiringIsOneOfTwo",
     [] {
         // A firing text that is neither accepted value is not copied into the statement; AFTER is
         // used, as the expected text shows.
         S::Trigger t = trigger(false, true, false);
         t.firing = "INSTEAD; DROP";
         return S::CreateTrigger(t);
     },
     "CREATE OR REPLACE TRIGGER \"TR1\" AFTER  DELETE  ON \"EMP\" BEGIN NULL; END;"},
    {"ProcedureAs", [] { return S::CreateProcedure(procedure(S::ProcedureFormat::As, true, false)); },
     "CREATE OR REPLACE Procedure P1 \r\n AS \r\nx := 1\r\ny := 2\r\n;\r\n"},
    {"ProcedureBeginEndWithParams",
     [] { return S::CreateProcedure(procedure(S::ProcedureFormat::BeginEnd, false, true)); },
     "CREATE Procedure P1 \r\n(A IN NUMBER)\r\n\r\n BEGIN \r\nx := 1\r\ny := 2\r\n;\r\n END;"},
    {"MaterializedViewAsEnd",
     [] {
         // type replaces the word "Procedure" after CREATE. The AsEnd format adds " END;" after
         // the AS body.
         S::Procedure p = procedure(S::ProcedureFormat::AsEnd, false, false);
         p.type = "Materialized View";
         return S::CreateProcedure(p);
     },
     "CREATE Materialized View P1 \r\n AS \r\nx := 1\r\ny := 2\r\n;\r\n END;"},
    {"SynonymPrivate", [] { return S::CreateSynonym(false, "S1", "SCOTT.EMP"); }, "CREATE  SYNONYM S1 FOR SCOTT.EMP"},
    {"SynonymPublic", [] { return S::CreateSynonym(true, "S1", "EMP"); }, "CREATE PUBLIC  SYNONYM S1 FOR EMP"},
    {"RoleNoChoiceIsIdentifiedBy", [] { return S::CreateRole("R1", S::RoleIdentification::None, "pw"); },
     "CREATE ROLE R1 IDENTIFIED BY \"pw\""},
    {"RoleNotIdentified", [] { return S::CreateRole("R1", S::RoleIdentification::NotIdentified, "pw"); },
     "CREATE ROLE R1 NOT IDENTIFIED"},
    {"RoleUsing", [] { return S::CreateRole("R1", S::RoleIdentification::Using, "SCOTT.PKG"); },
     "CREATE ROLE R1 IDENTIFIED USING SCOTT.PKG"},
};

// Google Test builds test names from the case names, so each name must be unique and made only of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Dialogs, ObjectStatementTest, testing::ValuesIn(statementCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct IndexCase
{
    const char *name;
    QString fields;
    // Empty: the field list is refused.
    QString columns;
};

void PrintTo(const IndexCase &c, std::ostream *out)
{
    *out << c.name;
}

class IndexColumnsTest : public testing::TestWithParam<IndexCase>
{
};

// What is built also runs: SQLite takes sort orders and expressions in an index.
TEST_P(IndexColumnsTest, KeepsSortOrdersAndExpressionsAndRefusesABreakOut)
{
    // Both flags false give the UNIQUE prefix and no reverse-scan clause, as the assertion below
    // expects.
    const QString sql = S::CreateIndex("IX", GetParam().fields, false, false);
    if (GetParam().columns.isEmpty()) {
        EXPECT_TRUE(sql.isEmpty()) << sql.toStdString();
        return;
    }
    // ASSERT rather than EXPECT, so a statement of the wrong shape is never run against the
    // database.
    ASSERT_EQ(sql.toStdString(), ("CREATE UNIQUE INDEX IX\r\nON " + GetParam().columns + "\r\n;").toStdString());
    TempDir dir;
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("index.db")));
    connection.open();
    TADOQuery query;
    query.setConnection(&connection);
    // Every column that any case names exists here, including names with a blank, a single quote,
    // a comma and parentheses, and "a DESC" used as a name.
    query.setSql("create table t (a integer, b varchar(20), \"b c\" integer, \"it's\" integer, \"x,y (z)\" integer, "
                 "\"a DESC\" integer)");
    query.ExecSQL();
    query.setSql(sql);
    EXPECT_NO_THROW(query.ExecSQL());
    // The catalogue query proves that the index named IX was really created, not just that ExecSQL
    // returned.
    query.setSql("select count(*) from sqlite_master where type = 'index' and name = 'IX'");
    query.open();
    EXPECT_EQ(query.fields(0)->asInteger(), 1);
    query.close();
    connection.close();
}

// Bare names with a blank or a quote get double quotes. A sort order stays outside the quotes and
// is upper-cased ("asc" becomes "ASC"). Expressions pass as typed. Backquoted names are re-quoted
// with double quotes, and a sort word inside backquotes stays part of the name. A list that would
// close early, add a statement, start a comment or leave a quote open gives an empty string.
const IndexCase indexCases[] = {
    {"ColumnWithSortOrder", "t(a DESC)", "t(a DESC)"},
    {"QuotedNameKeepsItsOrder", "t(b c asc, a)", "t(\"b c\" ASC, a)"},
    {"ExpressionsAsTyped", "t(lower(b) DESC, a + 1)", "t(lower(b) DESC, a + 1)"},
    {"ClosingTheListEarlyIsRefused", "t(a); DROP TABLE t; CREATE INDEX IX2 ON t(b)", ""},
    {"SemicolonInAnExpressionIsRefused", "t(lower(b); DROP TABLE t)", ""},
    {"CommentIsRefused", "t(a + 1 -- )", ""},
    {"OpenQuoteIsRefused", "t(a, 'b)", ""},
    {"QuoteInsideAColumnName", "t(it's, a)", "t(\"it's\", a)"},
    {"QuoteInsideANameBesideAText", "t(it's DESC, coalesce(b, 'x'))", "t(\"it's\" DESC, coalesce(b, 'x'))"},
    {"QuotedNameWithCommaAndParentheses", "t(\"x,y (z)\" DESC, a)", "t(\"x,y (z)\" DESC, a)"},
    {"BackquotedNameWithCommaAndParentheses", "`t`(`x,y (z)`, `it's`)", "\"t\"(\"x,y (z)\", \"it's\")"},
    {"SortOrderInsideQuotesIsOfTheName", "t(`a DESC`, b ASC)", "t(\"a DESC\", b ASC)"},
    {"QuotedNameInAnExpression", "t(lower(\"x,y (z)\"), a)", "t(lower(\"x,y (z)\"), a)"},
};

INSTANTIATE_TEST_SUITE_P(Sqlite, IndexColumnsTest, testing::ValuesIn(indexCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct PasswordCase
{
    const char *name;
    QString password;
    QString confirm;
    bool accepted;
};

class PasswordCheckTest : public testing::TestWithParam<PasswordCase>
{
};

// A password is accepted only when it is non-empty, equal to its confirmation, and contains no
// blank.
TEST_P(PasswordCheckTest, RefusesEmptyDifferentOrBlank)
{
    EXPECT_EQ(S::PasswordAccepted(GetParam().password, GetParam().confirm), GetParam().accepted);
}

const PasswordCase passwordCases[] = {
    {"Same", "tiger", "tiger", true},
    {"Empty", "", "", false},
    {"Different", "tiger", "lion", false},
    {"BlankInsideEvenWhenBothAgree", "ti ger", "ti ger", false},
};

INSTANTIATE_TEST_SUITE_P(Dialogs, PasswordCheckTest, testing::ValuesIn(passwordCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ASSERT on the size stops the test before front() or back() could run on an empty list.
TEST(ObjectStatementRoles, OffersTheFortyThreeRolesInOrder)
{
    ASSERT_EQ(S::UserRoles().size(), 43);
    EXPECT_EQ(S::UserRoles().front(), "PUBLIC");
    EXPECT_EQ(S::UserRoles().back(), "_NEXT_USER");
}

} // namespace
