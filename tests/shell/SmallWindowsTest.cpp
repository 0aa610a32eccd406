/*
 * Drives the shell's small windows through their widgets and checks what they display and what
 * they pass to the desktop, the settings and the test services. The fixture resets the
 * configuration and installs an error handler that only collects error texts, so a test can count
 * errors afterwards. A RecordingDesktop member captures every open request. A derived fixture
 * builds a database file with three tables and answers the connection queries of the object
 * finder. TearDown restores the earlier handler and resets the form factory and configuration, so
 * no state carries from one test to the next.
 */
#include "FakeDocument.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/system/VersionHelper.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/desktop/RecordingDesktop.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/TStartForm.h"
#include "shell/welcome/TWebUpdateForm.h"
#include "shell/windows/TABox.h"
#include "shell/windows/TFindObjForm.h"
#include "shell/windows/TNoteForm.h"
#include "shell/windows/TSearchForm.h"
#include "shell/windows/TWinForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the row captions in display order, so a whole list can be compared in one expectation.
QStringList texts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

// Joins the first two columns of each top-level row as name:type and sorts the result, so
// comparisons ignore the order in which the tree was filled. The sort is case-sensitive:
// Order_Items:Table comes before orders:Table because 'O' sorts before 'o'.
QStringList names(const QTreeWidget *tree)
{
    QStringList result;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        result.append(tree->topLevelItem(i)->text(0) + ':' + tree->topLevelItem(i)->text(1));
    result.sort();
    return result;
}

class SmallWindowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Cfg::Reset();
        // Keeps the replaced handler for TearDown. The new one records only the text and drops the
        // caption, which is what the error counts in the tests rely on.
        previous = FormControl::setErrorHandler([this](const QString &text, const QString &) { errors.append(text); });
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse order. The factory is reset because tests here set a page bin
        // and register creators on it.
        FormControl::setErrorHandler(previous);
        FormFactory::reset();
        Cfg::Reset();
    }

    // Tests read its calls list to see which files and addresses the windows asked to open, and of
    // which kind.
    RecordingDesktop desktop;
    // Scratch folder for files a test makes, such as the database of the find tests.
    TempDir dir;
    QStringList errors;
    // Messages shown through the test services, each read back as caption, colon and text, e.g.
    // "Error: Text not found".
    static QStringList messages() { return TestServices::get().captionedMessages(); }
    FormControl::ErrorHandler previous;
};

TEST_F(SmallWindowsTest, SplashShowsTheVersionAndClosesOnEscOrClick)
{
    // The same version check runs for each of the three ways of dismissing the splash.
    for (const char *how : {"esc", "click label", "click window"}) {
        // A QPointer because the form may delete itself when it closes; it then reads as null
        // instead of dangling.
        QPointer<TStartForm> splash = new TStartForm;
        splash->show();
        EXPECT_EQ(splash->Label1->text(), "Version : " + VersionHelper::GetExeFullVersion());
        if (QByteArray(how) == "esc")
            QTest::keyClick(splash, Qt::Key_Escape);
        else if (QByteArray(how) == "click label")
            QTest::mouseClick(splash->Label1, Qt::LeftButton);
        else
            QTest::mouseClick(splash, Qt::LeftButton, {}, QPoint(2, 2));
        // Closed means deleted or hidden; either is accepted within five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(splash.isNull() || !splash->isVisible(), 5000);
        // Deleting a null pointer does nothing, so this line also covers a form that already
        // deleted itself.
        delete splash.data();
    }
}

TEST_F(SmallWindowsTest, AboutBoxShowsNameVersionAndLicenceLink)
{
    // Removed first so the first box is built without a licence and must keep the link hidden.
    const QString licence = DataDir::GetExeDir() + "license.txt";
    QFile::remove(licence);
    {
        // Scoped so this box is destroyed before the licence file is written.
        TABox box;
        box.SetAppName("Tevrandi");
        box.show();
        // Application name, short version and build marker, separated by single spaces.
        EXPECT_EQ(box.ProductName->text(),
                  "Tevrandi " + VersionHelper::GetExeVersion() + ' ' + FormControl::BuildMarker());
        EXPECT_EQ(box.Version->text(), VersionHelper::GetExeFullVersion());
        EXPECT_FALSE(box.License->isVisible());
    }
    put(licence, "terms");
    TABox box;
    box.show();
    // With the file present, a new box shows the licence link.
    ASSERT_TRUE(box.License->isVisible());
    QTest::mouseClick(box.License, Qt::LeftButton);
    // After the double-click, the licence label shows the data folder path in place of its link
    // text.
    QTest::mouseDClick(&box, Qt::LeftButton);
    EXPECT_EQ(box.License->text(), DataDir::GetDataDir());
    // The Twitter page setting is given an address that is not a web page. The call count below
    // shows that clicking Twitter then opens nothing.
    Cfg::SetString(TABox::TwitterSetting, "javascript:alert(1)");
    box.Facebook->click();
    box.Twitter->click();
    // Removed before the checks, which compare only the recorded path.
    QFile::remove(licence);

    // Two calls in all: the licence click opens the file, and the Facebook click opens the page
    // address built from its setting.
    ASSERT_EQ(desktop.calls.size(), 2);
    EXPECT_EQ(desktop.calls[0].kind, RecordingDesktop::Kind::OpenFile);
    EXPECT_EQ(desktop.calls[0].target, licence);
    EXPECT_EQ(desktop.calls[1].target, TABox::PageAddress(TABox::FacebookSetting));
    EXPECT_EQ(box.Facebook->toolTip(), "Follow us on Facebook");
}

TEST_F(SmallWindowsTest, WindowListSkipsTabsWithoutCaptionAndActivatesTheRightTab)
{
    QTabWidget pages;
    // The middle tab has no caption, so the list gets two rows and its row 1 stands for tab index
    // 2.
    for (const char *caption : {"first", "", "third"})
        pages.addTab(new QWidget, caption);
    int closes = 0;
    QAction close("Close current tab");
    QObject::connect(&close, &QAction::triggered, [&] { ++closes; });
    // The close action is passed in, so presses of both close buttons can be counted through it.
    TWinForm list(&pages, &close, nullptr);
    EXPECT_EQ(texts(list.WinList), QStringList({"first", "third"}));
    // The label text begins with a space and counts only the listed tabs.
    EXPECT_EQ(list.WinCount->text(), " Windows count : 2");

    list.show();
    // Row 1 is the third tab because the captionless tab was skipped. Selecting it must activate
    // index 2, not 1.
    const QRect third = list.WinList->visualItemRect(list.WinList->item(1));
    QTest::mouseClick(list.WinList->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(pages.currentIndex(), 2);

    pages.setTabText(1, "second");
    // Once the middle tab has a caption, the list after the double-click shows all three tabs in
    // order.
    QTest::mouseDClick(list.WinList->viewport(), Qt::LeftButton, {}, third.center());
    EXPECT_EQ(texts(list.WinList), QStringList({"first", "second", "third"}));

    // Both close buttons fire the same action, so the count reaches 2.
    list.CloseButton->click();
    list.CloseButton2->click();
    EXPECT_EQ(closes, 2);
}

TEST_F(SmallWindowsTest, NoteKeepsItsTextAcrossARestart)
{
    // Runs once with a two-line text and once with an empty one, so clearing the note must persist
    // as well.
    for (const char *text : {"call the DBA\nabout backups", ""}) {
        {
            TNoteForm note;
            // The form is destroyed at the end of the block. The next form must read the text
            // back, and the setting must hold it rather than the "absent" default.
            note.Memo->setPlainText(text);
        }
        TNoteForm next;
        EXPECT_EQ(next.Memo->toPlainText(), QString::fromUtf8(text));
        EXPECT_EQ(Cfg::GetString(TNoteForm::NoteSetting, "absent"), QString::fromUtf8(text));
    }
}

// Adds a database of three tables and fake connection answers. The last used connection is
// "second", which resolves to the test database. "broken" resolves to a driver that does not
// exist, and any other name resolves to an empty string.
class FindObjectTest : public SmallWindowsTest
{
protected:
    void SetUp() override
    {
        SmallWindowsTest::SetUp();
        database = TestDatabases::sqliteOdbcString(dir.file("objects.db"));
        TADOConnection connection;
        connection.setConnectionString(database);
        connection.open();
        for (const char *sql :
             {"create table orders (id int)", "create table Order_Items (id int)", "create table customers (id int)"}) {
            TADOCommand command;
            command.setConnection(&connection);
            command.setCommandText(sql);
            command.execute();
        }
        connection.close();
        TestServices::get().answers.lastConnection = [] { return QStringLiteral("second"); };
        TestServices::get().answers.connectionString = [this](const QString &name) {
            return name == "broken"   ? QStringLiteral("DRIVER={No such driver};")
                   : name == "second" ? database
                                      : QString();
        };
        TestServices::get().answers.fillConnectionCombo = [](QComboBox *list, const QString &select) {
            list->clear();
            list->addItems({"first", "second", "broken"});
            // Selects the requested name, or the first entry when the name is absent, since
            // findText then returns -1 and qMax raises it to 0.
            list->setCurrentIndex(qMax(0, list->findText(select)));
        };
    }

    QString database;
};

TEST_F(FindObjectTest, FindListsTablesWhoseNameHoldsTheText)
{
    TFindObjForm form;
    form.show();
    // Matches the last connection answer, which the fill answer receives as the name to select.
    EXPECT_EQ(form.ConnectionList->currentText(), "second");
    const struct
    {
        const char *text;
        QStringList rows;
    } cases[] = {
        {"ORD", {"Order_Items:Table", "orders:Table"}},
        {"items", {"Order_Items:Table"}},
        {"cust", {"customers:Table"}},
        {"", {}},
        {"nothing", {}},
    };
    // An empty text and a text without a match both leave the tree empty, and no search may report
    // an error.
    for (const auto &c : cases) {
        form.ObjectName->setText(c.text);
        form.FindButton->click();
        EXPECT_EQ(names(form.Results), c.rows) << c.text;
    }
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FindObjectTest, ConnectionThatFailsShowsTheErrorAndListsNothing)
{
    TFindObjForm form;
    form.show();
    form.ObjectName->setText("ord");
    form.FindButton->click();
    // A working search first fills two rows, so the empty result below shows that the tree was
    // cleared.
    ASSERT_EQ(form.Results->topLevelItemCount(), 2);
    form.ConnectionList->setCurrentText("broken");
    form.FindButton->click();
    // The broken connection clears the rows and reports exactly one error.
    EXPECT_EQ(form.Results->topLevelItemCount(), 0);
    EXPECT_EQ(errors.size(), 1);
    // The dialog's connection is usable again.
    form.ConnectionList->setCurrentText("second");
    form.FindButton->click();
    EXPECT_EQ(form.Results->topLevelItemCount(), 2);
    // Back on "second", the two rows return and no further error is added.
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(FindObjectTest, TextSearchLooksInTheActiveEditorFromItsStart)
{
    QTabWidget pages;
    FormFactory::setPageBin(&pages);
    FormFactory::registerCreator(DocumentKind::SqlEditor, [](const DocumentArgs &args) -> IDocumentForm * {
        return new FakeDocument(DocumentKind::SqlEditor, args);
    });
    TFindObjForm form;
    form.Find("select"); // no editor: nothing happens
    // No service call of any kind was recorded.
    EXPECT_TRUE(TestServices::get().calls.isEmpty());
    FakeDocument *editor = fake(FormFactory::CreateNewSQLForm("select 1 from dual", {}, {}, {}));
    ASSERT_TRUE(editor);
    form.Find("dual");
    form.Find("missing");
    EXPECT_EQ(editor->editorCalls, QStringList({"goto 0", "find dual", "goto 0", "find missing"}));
    // Only the miss produces a message, and it is shown as an error.
    EXPECT_EQ(messages(), QStringList{"Error: Text not found"});
    // Closes the pages and drops the creator so later tests do not get fake editors.
    FormFactory::CloseAll();
    FormFactory::unregisterCreator(DocumentKind::SqlEditor);
}

// A window that answers searches, standing in for the history pane.
class RecordingStrategy : public QWidget, public IFindStrategy
{
public:
    // Only records the text; tests read found to learn which searches reached this window.
    void Find(const QString &text) override { found.append(text); }
    QStringList found;
};

TEST_F(SmallWindowsTest, SearchEverywhereSwitchesTheStrategyAlsoWithoutText)
{
    TAForm main;
    auto *history = new RecordingStrategy;
    // Row 4 of the search dialog must route to this window, as the checks below show.
    main.setToolWindow("HistoryForm", history);
    {
        TSearchForm search(&main);
        // Seven strategies, with the first one selected at start.
        EXPECT_EQ(search.Strategies->count(), 7);
        EXPECT_EQ(search.Strategies->currentRow(), 0);
        search.Strategies->setCurrentRow(4);
        // With no text, the dialog is still accepted and switches the main form's strategy, but
        // sends no search.
        search.SearchButton->click();
        EXPECT_EQ(search.result(), QDialog::Accepted);
    }
    EXPECT_TRUE(history->found.isEmpty());
    // Reaches the history window only because the empty search switched the strategy.
    main.FindStrategePattern.ExecuteFind("later");
    {
        TSearchForm search(&main);
        search.Strategies->setCurrentRow(4);
        search.SearchText->setText("select");
        search.SearchButton->click();
    }
    // "later" came through the main form and "select" through the second dialog.
    EXPECT_EQ(history->found, QStringList({"later", "select"}));
    delete history;
}

TEST_F(SmallWindowsTest, UpdateWindowDownloadOpensTheHomePage)
{
    // The download button must open the address held in this setting.
    Cfg::SetString("Website", "https://site.example");
    TAForm main;
    TWebUpdateForm form(&main);
    form.Download->click();
    // The click both accepts the dialog and makes exactly one URL request.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.first().kind, RecordingDesktop::Kind::OpenUrl);
    EXPECT_EQ(desktop.calls.first().target, "https://site.example");
}

} // namespace
