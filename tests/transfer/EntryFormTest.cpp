/*
 * Drives a form generated over a small table the way a user would, through its actions, navigator
 * calls and simulated keystrokes, once on SQLite and once on the PostgreSQL test server. SetUp
 * routes reported errors into a list, saves the connection under the name "local" that each form
 * is created with, and builds the table afresh with two rows. Tests check the controls laid out
 * per column, the navigator buttons, and that edits, inserts and deletes reach the table, read
 * back by a query on the fixture's own connection.
 */
#include "connections/ConnectionStore.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "transfer/form/TDBEdit.h"
#include "transfer/form/TDBMemo.h"
#include "transfer/form/TformGen.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolBar>

#include <unistd.h>

#include <memory>

namespace {

enum class Backend { Sqlite, Postgres };

// A generated form over a table of a stored connection on SQLite or the PostgreSQL test server.
class EntryFormTest : public testing::TestWithParam<Backend>
{
protected:
    void SetUp() override
    {
        FormFactory::reset();
        // setErrorHandler hands back the handler it replaces; that one is kept in m_errors and put
        // back in TearDown, and meanwhile every message lands in errors for the tests to assert
        // on.
        m_errors = FormControl::setErrorHandler([this](const QString &msg, const QString &) { errors << msg; });
        if (GetParam() == Backend::Sqlite) {
            connectionString = TestDatabases::sqliteOdbcString(dir.file("form.db"));
            table = "people";
            memoType = "text";
        } else {
            auto server = TestDatabases::postgres();
            // Without a server, FAIL or GTEST_SKIP returns from SetUp, so nothing below runs; the
            // environment variable turns the skip into a failure.
            if (!server) {
                if (qEnvironmentVariableIsSet("TEVRANDI_PG_REQUIRED"))
                    FAIL() << "the PostgreSQL test server should be running";
                GTEST_SKIP() << "PostgreSQL test server not running (start it through ./test)";
            }
            connectionString = TestDatabases::postgresOdbcString(*server);
            const QString test = QString::fromLatin1(testing::UnitTest::GetInstance()->current_test_info()->name());
            // Names the table per test and process so runs sharing the server keep apart: for the
            // test ControlsFollowTheColumns/Postgres in process 4242, the part before the slash
            // gives form_controlsfollowthecolumns_4242.
            table = QStringLiteral("form_%1_%2").arg(test.section('/', 0, 0).toLower()).arg(getpid());
            memoType = "text";
        }
        // The form finds the database by this name through args.connection; TearDown deletes it
        // again.
        SaveCustomConnection("local", connectionString, QString());
        database.setConnectionString(connectionString);
        database.open();
        exec("drop table if exists " + table);
        exec("create table " + table + " (id integer primary key, name varchar(40), notes " + memoType +
             ", amount real)");
        exec("insert into " + table + " values (1, 'Ann', 'first line', 2.5)");
        exec("insert into " + table + " values (2, 'Bob', null, 10)");
    }

    void TearDown() override
    {
        // The form goes before the table is dropped and the connection closed.
        form.reset();
        if (database.connected())
            exec("drop table if exists " + table);
        database.close();
        DeleteConnection("local");
        FormControl::setErrorHandler(m_errors);
        FormFactory::reset();
    }

    qint64 exec(const QString &sql)
    {
        TADOCommand command(&database);
        command.setCommandText(sql);
        return command.execute();
    }

    // Returns name, notes and amount of the row with that id as text, or an empty list when no row
    // has it; amount goes through asFloat, so 2.5 reads "2.5" and 10 reads "10".
    QStringList row(int id)
    {
        TADOQuery query;
        query.setConnection(&database);
        query.setSql(QStringLiteral("select name, notes, amount from %1 where id = %2").arg(table).arg(id));
        query.open();
        if (query.recordCount() == 0)
            return {};
        return {query.fields(0)->asString(), query.fields(1)->asString(), QString::number(query.fields(2)->asFloat())};
    }

    // A tab as FormFactory makes it: created, then opened.
    void openForm()
    {
        DocumentArgs args;
        args.text = table;
        args.connection = "local";
        form.reset(static_cast<TformGen *>(TformGen::create(args)));
        // The width matters: EveryNavigatorButtonShowsAtSevenHundredPixels expects every navigator
        // button to fit at 700 pixels.
        form->resize(700, 500);
        form->show();
        form->open();
    }

    TDBEdit *edit(int field) const { return form->Arrd.at(field); }

    // Selects what the box holds before typing so the text replaces it: a line edit through
    // selectAll, anything else, such as a memo, through Ctrl+A.
    void type(QWidget *box, const QString &text)
    {
        box->setFocus();
        if (auto *line = qobject_cast<QLineEdit *>(box))
            line->selectAll();
        else
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    TempDir dir;
    QString connectionString;
    QString table;
    QString memoType;
    TADOConnection database;
    std::unique_ptr<TformGen> form;
    QStringList errors;
    FormControl::ErrorHandler m_errors;
};

TEST_P(EntryFormTest, ControlsFollowTheColumns)
{
    openForm();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    ASSERT_EQ(form->Arrl.size(), 4);
    ASSERT_EQ(form->Arrd.size(), 4);
    ASSERT_EQ(form->Arrm.size(), 4);
    QStringList names;
    for (const QLabel *label : form->Arrl)
        names << label->text().toLower();
    EXPECT_EQ(names, (QStringList{"id", "name", "notes", "amount"}));

    // Walks the rows as the layout places them: each label at LabelLeft on y, its box at EditLeft,
    // and the next row starts the box's height plus Gap lower.
    int y = TformGen::FirstTop;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->Arrl[i]->pos(), QPoint(TformGen::LabelLeft, y)) << i;
        // Column 2, notes, is the text memo: Arrm holds a memo only there and nullptr elsewhere,
        // and that column's plain edit is hidden.
        const bool memo = i == 2;
        EXPECT_EQ(form->Arrm[i] != nullptr, memo) << i;
        EXPECT_EQ(form->Arrd[i]->isVisible(), !memo) << i;
        QWidget *box = memo ? static_cast<QWidget *>(form->Arrm[i]) : form->Arrd[i];
        EXPECT_EQ(box->x(), TformGen::EditLeft);
        EXPECT_EQ(box->width(), TformGen::EditWidth);
        // A memo sits 3 pixels below its label.
        EXPECT_EQ(box->y(), memo ? y + 3 : y) << i;
        y += box->height() + TformGen::Gap;
    }
    EXPECT_EQ(edit(1)->text(), "Ann");
    EXPECT_EQ(form->Arrm[2]->toPlainText(), "first line");
    EXPECT_EQ(form->windowTitle(), "Form :: local :: " + table + "  ");

    // Generating again replaces the controls.
    form->action("Generate")->trigger();
    EXPECT_EQ(form->Arrl.size(), 4);
    // Counting the scroll area's children, not just the arrays, shows the old widgets are gone
    // from the panel and not only forgotten.
    EXPECT_EQ(form->ScrollBox->widget()->findChildren<QLabel *>().size(), 4);
    EXPECT_EQ(form->ScrollBox->widget()->findChildren<TDBMemo *>().size(), 1);
}

TEST_P(EntryFormTest, EveryNavigatorButtonShowsAtSevenHundredPixels)
{
    openForm();
    QCoreApplication::processEvents();
    for (const char *name : {"NavFirst", "NavPrior", "NavNext", "NavLast", "NavInsert", "NavDelete", "NavEdit",
                             "NavPost", "NavCancel", "NavRefresh"}) {
        QAction *act = form->action(QString::fromLatin1(name));
        ASSERT_NE(act, nullptr) << name;
        QWidget *button = form->dbNAV->widgetForAction(act);
        ASSERT_NE(button, nullptr) << name;
        // A button moved into the toolbar's overflow is hidden, so visibility tells whether it
        // fits.
        EXPECT_TRUE(button->isVisible()) << name << " went into the overflow";
        EXPECT_EQ(act->toolTip(), act->text()) << "the full caption stays the hint";
    }
}

TEST_P(EntryFormTest, EditsArePostedToTheTable)
{
    openForm();
    form->NavNext();
    EXPECT_EQ(edit(1)->text(), "Bob");
    // Typing alone switches the data source into Edit; the apostrophe here and the double quotes
    // below must reach the table unchanged.
    type(edit(1), "Bob O'Neil");
    EXPECT_EQ(form->TableSource.state(), TDataSource::State::Edit);
    type(form->Arrm[2], "a \"quoted\" note");
    form->action("NavPost")->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(row(2), (QStringList{"Bob O'Neil", "a \"quoted\" note", "10"}));
    EXPECT_EQ(row(1), (QStringList{"Ann", "first line", "2.5"}));
    EXPECT_EQ(edit(1)->text(), "Bob O'Neil");

    // Moving on posts a pending edit; Cancel drops one.
    type(edit(3), "7.25");
    // The pending amount is posted by the move itself, before any Post.
    form->NavFirst();
    EXPECT_EQ(row(2).value(2), "7.25");
    type(edit(1), "Nobody");
    form->action("NavCancel")->trigger();
    EXPECT_EQ(edit(1)->text(), "Ann");
    EXPECT_EQ(row(1).value(0), "Ann");
}

TEST_P(EntryFormTest, InsertAndDeleteRecords)
{
    openForm();
    form->action("NavInsert")->trigger();
    EXPECT_TRUE(edit(1)->text().isEmpty());
    type(edit(0), "3");
    type(edit(1), "Cy");
    form->action("NavPost")->trigger();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(row(3).value(0), "Cy");
    EXPECT_TRUE(row(3).value(1).isEmpty());
    EXPECT_EQ(edit(1)->text(), "Cy");

    QStringList asked;
    // Replaces the confirmation so Delete gets its answer without a user: the question is recorded
    // and true means yes.
    form->Confirm = [&asked](const QString &question) {
        asked << question;
        return true;
    };
    form->NavFirst();
    form->action("NavDelete")->trigger();
    // Exactly one question is asked, and row 1, the record shown after NavFirst, is the one
    // deleted while row 2 remains.
    EXPECT_EQ(asked, QStringList{"Delete record?"});
    EXPECT_TRUE(row(1).isEmpty());
    EXPECT_EQ(row(2).value(0), "Bob");
}

TEST_P(EntryFormTest, TypingIntoAnEmptyTableAddsARecord)
{
    exec("delete from " + table);
    openForm();
    // With no record to show, typing into a box starts an Insert rather than an Edit, and posting
    // creates row 9.
    type(edit(0), "9");
    EXPECT_EQ(form->TableSource.state(), TDataSource::State::Insert);
    type(edit(1), "Dee");
    form->NavPost();
    EXPECT_EQ(row(9).value(0), "Dee");
}

TEST_P(EntryFormTest, FailuresLeaveThePanelEmpty)
{
    openForm();
    ASSERT_EQ(form->Arrl.size(), 4);
    form->TabName->setEditText("nosuchtable");
    form->action("Generate")->trigger();
    EXPECT_EQ(errors.size(), 1);
    EXPECT_TRUE(form->Arrl.isEmpty());
    EXPECT_TRUE(form->ScrollBox->widget()->findChildren<QLabel *>().isEmpty());

    // With no connection chosen the connection string is empty and opening fails.
    form->ConnectLst->setCurrentIndex(-1);
    form->TabName->setEditText(table);
    // Called directly rather than through the Generate action, so the EADOError reaches
    // EXPECT_THROW; the arrays stay empty afterwards.
    EXPECT_THROW(form->GenerateExecute(), EADOError);
    EXPECT_TRUE(form->Selected.connectionString().isEmpty());
    EXPECT_TRUE(form->Arrl.isEmpty());
}

// Each test runs twice, with names ending /Sqlite and /Postgres; that suffix is what SetUp cuts
// off before naming the table.
INSTANTIATE_TEST_SUITE_P(Databases, EntryFormTest, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const testing::TestParamInfo<Backend> &info) {
                             return info.param == Backend::Sqlite ? std::string("Sqlite") : std::string("Postgres");
                         });

} // namespace
