/*
 * Exercises the column-hiding dialog against a grid over a real SQLite table whose fourth column,
 * NOTE, starts hidden. Each test first fills the dialog's check list from a grid with
 * CreateFields. It then changes the marks through a saved set file, lines of text, the dialog's
 * actions, a mouse click or its buttons. Finally it reads back the marks with checks() or the
 * grid's hidden columns. ReturnResult is what carries the marks over to a grid, and the close
 * cases gate that call on NeedGenerate as a caller would.
 */
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "workbench/results/DataGrid.h"
#include "workbench/table/THideForm.h"

#include <QAction>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A grid over a real query with the columns ID, USER_ID, "first name" and NOTE.
class HideFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        connection.setConnectionString(TestDatabases::sqliteOdbcString(dir.file("hide.db")));
        connection.open();
        TADOCommand command(&connection);
        command.setCommandText(R"(create table t (ID integer, USER_ID integer, "first name" text, NOTE text))");
        command.execute();
        query.setConnection(&connection);
        query.setSql("select * from t");
        query.open();
        grid.setDataSet(&query);
        // Hiding NOTE gives a freshly built list one clear mark, so tests can tell "checked
        // because visible" apart from "checked by default".
        grid.setColumnHidden(3, true);
    }

    // Covers exactly the four columns the fixture creates; true means shown.
    QList<bool> visible() const
    {
        QList<bool> shown;
        for (int c = 0; c < 4; ++c)
            shown << !grid.isColumnHidden(c);
        return shown;
    }

    // Reads marks in list order; only Qt::Checked counts as true, so a partially checked item
    // reads as false.
    QList<bool> checks() const
    {
        QList<bool> marks;
        for (int i = 0; i < form.Fields->count(); ++i)
            marks << (form.Fields->item(i)->checkState() == Qt::Checked);
        return marks;
    }

    // Declared first so it is destroyed last, after the connection, query and grid that use the
    // database file inside it.
    TempDir dir;
    TADOConnection connection;
    TADOQuery query;
    DataGrid grid;
    THideForm form;
};

TEST_F(HideFormTest, ListsColumnsInOrderCheckedWhileVisible)
{
    form.CreateFields(&grid);
    ASSERT_EQ(form.Fields->count(), 4);
    EXPECT_EQ(form.Fields->item(2)->text(), "first name");
    // Only NOTE, hidden in SetUp, starts unchecked.
    EXPECT_EQ(checks(), (QList<bool>{true, true, true, false}));
    // Passing no grid leaves an empty list rather than the previous entries.
    form.CreateFields(nullptr);
    EXPECT_EQ(form.Fields->count(), 0);
}

TEST_F(HideFormTest, AStoredColumnSetIsRestoredOnAnotherGrid)
{
    form.CreateFields(&grid);
    form.Fields->item(1)->setCheckState(Qt::Unchecked);
    const QString file = dir.file("set.txt");
    form.saveColumnSet(file);
    // The file is expected to hold one name=Y or name=N line per field, in list order and
    // CRLF-terminated: USER_ID is N because it was unchecked, NOTE because it was hidden.
    EXPECT_EQ(contents(file), "ID=Y\r\nUSER_ID=N\r\nfirst name=Y\r\nNOTE=N\r\n");

    // This grid hides nothing, so columns 1 and 3 can only become hidden through the loaded file.
    DataGrid other;
    other.setDataSet(&query);
    THideForm again;
    again.CreateFields(&other);
    again.loadColumnSet(file);
    again.ReturnResult(other);
    EXPECT_FALSE(other.isColumnHidden(0));
    EXPECT_TRUE(other.isColumnHidden(1));
    EXPECT_FALSE(other.isColumnHidden(2));
    EXPECT_TRUE(other.isColumnHidden(3));
}

struct SetCase
{
    const char *name;
    QStringList lines;
    QList<bool> expected;
};

class ColumnSetTest : public HideFormTest, public testing::WithParamInterface<SetCase>
{
};

// Per the cases, a line changes only the field whose full name comes right before its '=':
// "USER_ID=N" leaves ID alone and "ID" or "IDN" change nothing. Only an uppercase Y checks, a
// later line overrides an earlier one, and unmentioned fields keep their marks.
TEST_P(ColumnSetTest, ALineCountsOnlyForTheFieldThatBeginsIt)
{
    form.CreateFields(&grid);
    form.applyColumnSet(GetParam().lines);
    EXPECT_EQ(checks(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColumnSetTest,
    testing::Values(SetCase{"IdYesUserIdNo", {"ID=Y", "USER_ID=N"}, {true, false, true, false}},
                    SetCase{"UserIdLineDoesNotTouchId", {"USER_ID=N"}, {true, false, true, false}},
                    SetCase{"LastLineWins", {"NOTE=Y", "NOTE=N", "NOTE=Y"}, {true, true, true, true}},
                    SetCase{"AnythingButYUnchecks", {"ID=y", "first name="}, {false, true, false, false}},
                    SetCase{"NameWithoutEqualsIsIgnored", {"ID", "IDN"}, {true, true, true, false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HideFormTest, CommandsAndClicksChangeTheMarks)
{
    form.CreateFields(&grid);
    form.action("DeselectAll")->trigger();
    EXPECT_EQ(checks(), (QList<bool>{false, false, false, false}));
    form.action("SelectAll")->trigger();
    form.Fields->item(0)->setCheckState(Qt::Unchecked);
    // After unchecking item 0 of an all-checked list, inverting leaves only item 0 checked.
    form.action("InvertSelection")->trigger();
    EXPECT_EQ(checks(), (QList<bool>{true, false, false, false}));

    form.show();
    const QRect line = form.Fields->visualItemRect(form.Fields->item(2));
    // A click on the centre of a line toggles its mark; item 2 goes from clear to checked.
    QTest::mouseClick(form.Fields->viewport(), Qt::LeftButton, {}, line.center());
    EXPECT_EQ(checks(), (QList<bool>{true, false, true, false}));

    form.action("ShowAllFields")->trigger();
    // ShowAllFields reveals the Note box, which lists the names of the checked fields, one per
    // line.
    EXPECT_TRUE(form.Note->isVisible());
    EXPECT_EQ(form.Note->toPlainText(), "ID\nfirst name");
}

struct CloseCase
{
    const char *name;
    const char *button;
    bool applied;
};

class HideCloseTest : public HideFormTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(HideCloseTest, OnlyApplyChangesTheGrid)
{
    form.CreateFields(&grid);
    form.Fields->item(0)->setCheckState(Qt::Unchecked);
    // The zero-delay timer fires only once exec() runs its modal loop, so the click or Escape
    // reaches the open dialog; without it exec() would not return. An empty button name selects
    // Escape.
    QTimer::singleShot(0, &form, [this] {
        if (*GetParam().button)
            QTest::mouseClick(form.findChild<QPushButton *>(GetParam().button), Qt::LeftButton);
        else
            QTest::keyClick(&form, Qt::Key_Escape);
    });
    form.exec();
    // Mirrors the caller: the grid changes only when the dialog reports that it needs to.
    if (form.NeedGenerate())
        form.ReturnResult(grid);
    EXPECT_EQ(form.NeedGenerate(), GetParam().applied);
    // Column 0 was unchecked, so it ends up hidden only in the Apply case.
    EXPECT_EQ(grid.isColumnHidden(0), GetParam().applied);
}

INSTANTIATE_TEST_SUITE_P(Cases, HideCloseTest,
                         testing::Values(CloseCase{"Apply", "Apply", true}, CloseCase{"Close", "Close", false},
                                         CloseCase{"Escape", "", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
