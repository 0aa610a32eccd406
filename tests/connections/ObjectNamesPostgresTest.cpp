/*
 * Runs statements from ObjectStatements::CreateIndex and KeyStatements::Statement against a
 * PostgreSQL server, then checks the catalogue for the object under its typed name. Each test
 * makes its own schema, named with the process id, and creates two tables with quoted mixed-case
 * names. It points the pane-connection answer at its connection, builds and runs one statement,
 * and looks the name up in pg_class and pg_constraint. The schema is dropped with cascade at the
 * end.
 */
#include "connections/dialogs/ObjectStatements.h"
#include "connections/keys/TableColumns.h"
#include "connections/wizards/KeyStatements.h"
#include "platform/ado/TADOConnection.h"
#include "shell/FormFactory.h"
#include "tests/connections/TreeFixture.h"
#include "tests/support/TestServices.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Names typed into the index dialog and the constraint wizard as a user types them, unquoted, reach
// PostgreSQL with their letter case, as the table designer writes them.
struct NameCase
{
    const char *name;
    std::function<QString(const QString &owner)> statement;
    // The object the server's catalogue must show afterwards.
    QString created;
};

// TearDown resets the FormFactory before TreeFixture's own teardown.
class ObjectNamesPostgresTest : public TreeFixture, public testing::WithParamInterface<NameCase>
{
protected:
    void TearDown() override
    {
        FormFactory::reset();
        TreeFixture::TearDown();
    }
};

// The tables are given owner-qualified and unquoted, one with a blank inside, and the fields are
// bare. The check expression arrives already quoted, so "Qty" keeps its case.
KeyStatements::Choice key(const QString &owner, KeyStatements::Constraint constraint, const QString &field,
                          const QString &name)
{
    KeyStatements::Choice c;
    c.constraint = constraint;
    c.mainTable = owner + ".Lines";
    c.field = field;
    c.refTable = owner + ".MixedCase Orders";
    c.refField = "OrderId";
    c.check = "\"Qty\" > 0";
    c.keyName = name;
    return c;
}

TEST_P(ObjectNamesPostgresTest, TheCatalogueShowsTheObjectUnderTheTypedName)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection connection;
    connection.setConnectionString(TestDatabases::postgresOdbcString(server));
    connection.open();
    // The process id in the schema name keeps concurrent runs from clashing; the name itself is
    // mixed-case.
    const QString owner = QStringLiteral("Names_%1").arg(QCoreApplication::applicationPid());
    run(connection,
        {"drop schema if exists \"" + owner + "\" cascade", "create schema \"" + owner + "\"",
         "create table \"" + owner +
             "\".\"MixedCase Orders\" (\"OrderId\" integer primary key, "
             "\"it's\" varchar(10))",
         "create table \"" + owner + "\".\"Lines\" (\"LineId\" integer, \"OrderId\" integer, \"Qty\" integer)"});
    // Code that asks which connection the pane holds gets this one.
    TestServices::get().answers.paneConnection = [&connection] { return &connection; };

    const QString sql = GetParam().statement(owner);
    ASSERT_FALSE(sql.isEmpty());
    run(connection, {sql});
    // Names are bound as ? parameters, so the match against relname and conname is exact and
    // case-sensitive.
    const QList<QStringList> found = TableColumns::rows(
        connection,
        "select relname from pg_class c join pg_namespace n on n.oid = c.relnamespace where nspname = ? and "
        "relname = ? union all select conname from pg_constraint k join pg_namespace n on n.oid = k.connamespace "
        "where nspname = ? and conname = ?",
        {owner, GetParam().created, owner, GetParam().created});
    // A key or unique constraint also names the index behind it.
    EXPECT_GE(found.size(), 1) << sql.toStdString();
    run(connection, {"drop schema \"" + owner + "\" cascade"});
}

using C = KeyStatements::Constraint;

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ObjectNamesPostgresTest,
    testing::Values(NameCase{"IndexOnMixedCaseAndQuoteColumns",
                             [](const QString &owner) {
                                 // The table name has a blank inside, and the column it's is typed
                                 // bare with a sort order.
                                 return ObjectStatements::CreateIndex(
                                     "IxMixed", owner + ".MixedCase Orders(OrderId, it's DESC)", false, false);
                             },
                             "IxMixed"},
                    NameCase{"PrimaryKey",
                             [](const QString &owner) {
                                 return KeyStatements::Statement(key(owner, C::Primary, "LineId", "PkLines"));
                             },
                             "PkLines"},
                    NameCase{"ForeignKey",
                             [](const QString &owner) {
                                 return KeyStatements::Statement(key(owner, C::Foreign, "OrderId", "FkOrder"));
                             },
                             "FkOrder"},
                    NameCase{"Unique",
                             [](const QString &owner) {
                                 return KeyStatements::Statement(key(owner, C::Unique, "LineId, OrderId", "UqLine"));
                             },
                             "UqLine"},
                    NameCase{"Check",
                             [](const QString &owner) {
                                 return KeyStatements::Statement(key(owner, C::Check, "Qty", "ChkQty"));
                             },
                             "ChkQty"}),
    [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

} // namespace
