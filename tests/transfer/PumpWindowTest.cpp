/*
 * Drives the pump window, which copies rows between two stored SQLite connections. It fires the
 * window's named actions and reads the target database back over a separate connection. SetUp
 * stores PumpSource and PumpTarget, fills the source table t1, shows the window and selects the
 * source and target in its two combo boxes.
 */
#include "connections/ConnectionStore.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "shell/ActionTable.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "transfer/pump/TPumpForm.h"
#include "workbench/editor/SyntaxEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <gtest/gtest.h>

namespace {

class PumpWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        // Both database files live in the temporary directory, and only the source gets a table.
        for (const char *name : {"PumpSource", "PumpTarget"}) {
            const QString file = dir.file(QString::fromLatin1(name) + ".db");
            SaveConnection(name, file, "", "", "SQLite3 ODBC Driver (SQLite3)", 2, "", "", false, "", "");
        }
        TADOConnection source;
        source.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("PumpSource.db")));
        source.open();
        TADOQuery query;
        query.setConnection(&source);
        for (const char *sql : {"create table t1 (id integer, name varchar(20), note varchar(20))",
                                "insert into t1 values (1, 'O''Brien', 'x')", "insert into t1 values (2, null, 'y')"}) {
            query.setSql(sql);
            query.ExecSQL();
        }
        form.show();
        select(form.firstBase, "PumpSource");
        select(form.secondBase, "PumpTarget");
    }

    // findText returns -1 for an unknown name, which clears the selection, so the assertion
    // catches a connection missing from the list.
    static void select(QComboBox *combo, const QString &name)
    {
        combo->setCurrentIndex(combo->findText(name));
        ASSERT_EQ(combo->currentText(), name);
    }

    void trigger(const char *name) { form.Actions->action(name)->trigger(); }

    // NULL is written as "<null>" so it cannot be mistaken for an empty string.
    QList<QStringList> targetRows(const QString &sql)
    {
        TADOConnection target;
        target.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("PumpTarget.db")));
        target.open();
        TADOQuery query;
        query.setConnection(&target);
        query.setSql(sql);
        query.open();
        QList<QStringList> rows;
        for (; !query.eof(); query.next()) {
            QStringList row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row.append(query.fields(i)->isNull() ? QStringLiteral("<null>") : query.fields(i)->asString());
            rows.append(row);
        }
        return rows;
    }

    TempDir dir;
    TPumpForm form;
};

// Connect lists all three columns checked. After unchecking all and checking id and name, the new
// table copy receives only those, and note stays NULL. The log shows the create statement, then
// one INSERT per row with the apostrophe doubled and the missing name written as NULL.
TEST_F(PumpWindow, ConnectListsTheColumnsAndStartMoveCopiesTheCheckedOnes)
{
    EXPECT_EQ(form.PumpSQL->text(), TPumpForm::InitialSql);
    EXPECT_EQ(form.TabName->currentText(), TPumpForm::InitialTable);
    trigger("Connect");
    ASSERT_EQ(form.ChItems->count(), 3);
    EXPECT_EQ(form.ChItems->item(1)->text(), "name");
    EXPECT_EQ(form.ChItems->item(2)->checkState(), Qt::Checked);

    trigger("UncheckAll");
    form.ChItems->item(0)->setCheckState(Qt::Checked);
    form.ChItems->item(1)->setCheckState(Qt::Checked);
    form.NeedNewTable->setChecked(true);
    form.TabName->setEditText("copy");
    trigger("MoveData");

    EXPECT_EQ(targetRows("select id, name, note from copy order by id"),
              QList<QStringList>({{"1", "O'Brien", "<null>"}, {"2", "<null>", "<null>"}}));
    const QStringList log = form.Log->lines();
    ASSERT_GE(log.size(), 3);
    EXPECT_TRUE(log[0].startsWith("SQL : Create table copy (id ")) << log[0].toStdString();
    EXPECT_EQ(log[1], "INSERT INTO copy (id,name) values (1,'O''Brien');");
    EXPECT_EQ(log[2], "INSERT INTO copy (id,name) values (2,NULL);");
}

// A name in the list is selected, and an unlisted name leaves the current choice unchanged.
TEST_F(PumpWindow, UpdateConnectionNameSelectsOnlyListedNames)
{
    select(form.firstBase, "PumpTarget");
    TPumpForm::UpdateConnectionName(form.firstBase, "PumpSource");
    EXPECT_EQ(form.firstBase->currentText(), "PumpSource");
    TPumpForm::UpdateConnectionName(form.firstBase, "NotStored");
    EXPECT_EQ(form.firstBase->currentText(), "PumpSource");
}

} // namespace
