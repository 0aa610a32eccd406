/*
 * Drives the workbench SQL editor with Qt key and mouse events to check what the completion popup
 * lists and what each key does to the text, and tests the completion list and the SQL context
 * reader directly. The editor fixture points the data folders at a temporary directory and writes
 * a word file there. It also creates a SQLite database through ODBC and saves it as the connection
 * "local". It then hands a TFormCode popup to the test services, so the form's Ctrl+Space action
 * opens that popup and the tests can read its rows. Most cases are parameterized, each naming the
 * text before the caret, the prefix typed and the text after it. CompletionListTest builds a
 * connection tree by hand, so table names come without a database.
 */
#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "shell/OptionsDefaults.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/completion/CompletionList.h"
#include "workbench/completion/SqlContext.h"
#include "workbench/completion/TFormCode.h"
#include "workbench/sqlform/TSQLForm.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

void writeDataFile(const QString &name, const QByteArray &bytes)
{
    // The folder is made first so that writing into a fresh temporary data folder does not fail.
    QDir().mkpath(DataDir::GetDataDir());
    put(DataDir::GetDataDir() + name, bytes);
}

QStringList captions(const QList<CompletionItem> &rows)
{
    // Keeps row order; used to compare whole lists and to print every caption when an expectation
    // fails.
    QStringList list;
    for (const CompletionItem &row : rows)
        list.append(row.caption);
    return list;
}

const CompletionItem *findRow(const QList<CompletionItem> &rows, const QString &caption)
{
    // Matches the caption exactly and case-sensitively. The pointer refers into rows, so it is
    // valid only while that list lives; nullptr when nothing matches.
    for (const CompletionItem &row : rows) {
        if (row.caption == caption)
            return &row;
    }
    return nullptr;
}

class CompletionEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every data file and setting of the test then lives in its own temporary directory.
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        // Clears options left by an earlier test before smart autocomplete is turned on, so the
        // lists do not depend on test order.
        Cfg::Reset();
        Cfg::SetBool(OptionsDefaults::SmartAutocomplete, true);
        // CRLF-separated words. The list cases rely on COALESCE and substring_index from this
        // file, and on NVL2 as a word that must not show among fields.
        writeDataFile("Template.lst", "NVL2\r\nsubstring_index\r\nCOALESCE\r\n");
        m_database = m_dir.file("shop.db");
        // The "first name" column contains a blank; NameIsQuotedWhereNeeded expects it to be
        // inserted in double quotes.
        exec("create table customers (id integer primary key, name text, city text, \"first name\" text)");
        exec("create table orders (id integer primary key, customer_id integer, total real)");
        // Saves the database under the name "local", which UpdateConnection selects below.
        SaveCustomConnection("local", TestDatabases::sqliteOdbcString(m_database), QString());

        // Created before the form and returned by the completion answer, so the form opens this
        // instance. The lambda captures this, so the popup must exist for as long as the form can
        // ask for it.
        popup = std::make_unique<TFormCode>();
        // Snippet names come from this lambda, not from a file; "Top rows" and "Totals" are what
        // the SnippetName case expects.
        popup->list().sources().snippetNames = [] { return QStringList{"Top rows", "Totals"}; };
        TestServices::get().answers.completion = [this]() -> ICompletionPopup * { return popup.get(); };

        form = std::make_unique<TSQLForm>();
        form->UpdateConnection("local");
        // The main window's "Code completion" command.
        auto *complete = new QAction(form.get());
        // The action is parented to the form, so it is deleted with it and its shortcut works only
        // while the form has focus.
        complete->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Space));
        QObject::connect(complete, &QAction::triggered, form.get(), [this] { form->CodeCompletionExecute(); });
        form->addAction(complete);
        form->resize(800, 600);
        form->show();
        form->activateWindow();
        // Key clicks go to the focused widget, so the window must be active before typing. A
        // failed ASSERT here ends the test before its body runs.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        editor()->setFocus();
    }

    void TearDown() override
    {
        // The form goes first, while the popup it was handed still exists.
        form.reset();
        popup.reset();
        Cfg::Reset();
        DataDir::Reset();
    }

    void exec(const QString &sql)
    {
        // Each statement opens its own connection to the same file. It is used only to build the
        // schema before the form connects.
        TADOConnection connection;
        connection.setConnectionString(TestDatabases::sqliteOdbcString(m_database));
        connection.open();
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    }

    // Key events must reach the inner scintilla widget rather than the GSQL wrapper.
    QWidget *editor() const { return form->GSQL->scintilla(); }

    // The text around the caret, the prefix typed, then Ctrl+Space.
    void complete(const QString &before, const QString &prefix, const QString &after)
    {
        // The caret is put between the two parts, then the prefix goes in key by key as a user
        // would type it. For example ("select c.", "n", " from customers c") leaves "select c.n"
        // before the caret and " from customers c" after it.
        form->GSQL->setText(before + after);
        form->GSQL->setCaretPosition(int(before.size()));
        QTest::keyClicks(editor(), prefix);
        QTest::keyClick(editor(), Qt::Key_Space, Qt::ControlModifier);
    }

    TempDir m_dir;
    QString m_database;
    std::unique_ptr<TFormCode> popup;
    std::unique_ptr<TSQLForm> form;
};

struct ListCase
{
    const char *name;
    const char *before;
    const char *prefix;
    const char *after;
    // The first row, and rows that must or must not be listed.
    const char *first;
    // Compared with the image of the first row only.
    int firstImage;
    // These may appear at any place in the list.
    QStringList listed;
    QStringList absent;
};

class CompletionListsTest : public CompletionEditorTest, public testing::WithParamInterface<ListCase>
{
};

TEST_P(CompletionListsTest, ListsTheCandidatesOfTheContext)
{
    const ListCase &c = GetParam();
    complete(QString::fromUtf8(c.before), QString::fromUtf8(c.prefix), QString::fromUtf8(c.after));
    // Both ASSERTs guard rows.first(), which must not be called on an empty list.
    ASSERT_TRUE(popup->isShowing());
    const QList<CompletionItem> rows = popup->rows();
    ASSERT_FALSE(rows.isEmpty());
    // On failure the message lists every caption in order.
    EXPECT_EQ(rows.first().caption, QString::fromUtf8(c.first)) << captions(rows).join(',').toStdString();
    EXPECT_EQ(rows.first().image, c.firstImage);
    for (const QString &caption : c.listed)
        EXPECT_TRUE(findRow(rows, caption)) << caption.toStdString();
    for (const QString &caption : c.absent)
        EXPECT_FALSE(findRow(rows, caption)) << caption.toStdString();
}

// Case names become test names. For "sel" SELECT is first, and COALESCE is absent because it does
// not begin with "sel". A prefix typed in upper case finds a word in its file spelling. The script
// word loyalty_points is found in the text although no table has it, while the typed "loy" itself
// is not offered. After a join, tables come first but keywords remain. The aliases c and o are
// resolved from text after the caret, and only that table's fields are listed. A bare table name
// works as the qualifier too.
INSTANTIATE_TEST_SUITE_P(
    Sources, CompletionListsTest,
    testing::Values(
        ListCase{"Keyword", "", "sel", "", "SELECT", CompletionImage::Keyword, {}, {"COALESCE"}},
        ListCase{"TemplateWordBeforeKeyword", "select ", "coal", "", "COALESCE", CompletionImage::TemplateWord, {}, {}},
        ListCase{"TemplateWordInLowerCase",
                 "select ",
                 "SUBSTRING_I",
                 "",
                 "substring_index",
                 CompletionImage::TemplateWord,
                 {},
                 {}},
        ListCase{"ScriptWord",
                 "update customers set loyalty_points = 1;\nselect ",
                 "loy",
                 "",
                 "loyalty_points",
                 CompletionImage::ScriptWord,
                 {},
                 {"loy"}},
        ListCase{"SnippetName", "", "to", "", "Top rows", CompletionImage::Snippet, {"Totals"}, {}},
        ListCase{"TableAfterFrom", "select * from ", "cu", "", "customers", CompletionImage::Table, {}, {"orders"}},
        ListCase{"TableAfterJoin",
                 "select * from customers c join ",
                 "",
                 "",
                 "customers",
                 CompletionImage::Table,
                 {"orders", "SELECT"},
                 {}},
        ListCase{"TableInFromList", "select * from customers c, ", "o", "", "orders", CompletionImage::Table, {}, {}},
        ListCase{"FieldAfterAlias",
                 "select c.",
                 "n",
                 " from customers c",
                 "name",
                 CompletionImage::Field,
                 {},
                 {"city", "NVL2", "id"}},
        ListCase{"FieldOfJoinedTable",
                 "select c.name, o.",
                 "",
                 " from customers c join orders o on o.id = c.id",
                 "id",
                 CompletionImage::Field,
                 {"customer_id", "total"},
                 {"city"}},
        ListCase{"FieldAfterTableName",
                 "select * from orders where orders.",
                 "to",
                 "",
                 "total",
                 CompletionImage::Field,
                 {},
                 {"id"}}),
    [](const testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

struct KeyCase
{
    const char *name;
    const char *before;
    const char *prefix;
    const char *after;
    Qt::Key key;
    // The editor's text afterwards, with blanks at its end cut, and the caret's place in it.
    const char *text;
    // -1 skips the caret check.
    int caret;
};

class CompletionKeysTest : public CompletionEditorTest, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(CompletionKeysTest, KeyInsertsOrCloses)
{
    const KeyCase &c = GetParam();
    complete(QString::fromUtf8(c.before), QString::fromUtf8(c.prefix), QString::fromUtf8(c.after));
    ASSERT_TRUE(popup->isShowing());
    // The key goes to the editor, not the list; while the popup shows, it has to act on the key.
    QTest::keyClick(editor(), c.key);
    EXPECT_FALSE(popup->isShowing());
    EXPECT_FALSE(popup->CodeOpen());
    QString text = form->GSQL->text();
    // Trailing blanks are cut because Space inserts the word followed by the space typed, e.g.
    // "COALESCE " with the caret at 9.
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    if (c.caret >= 0)
        EXPECT_EQ(form->GSQL->caretPosition(), c.caret);
}

// The carets are text lengths: "select * from customers" is 23 characters, and Escape leaves
// "select * from cu" at 16. "select c.city" is 13, and "select c." (9) plus the 12 characters of
// "first name" in quotes is 21. The Tab case does not check the caret.
INSTANTIATE_TEST_SUITE_P(
    Keys, CompletionKeysTest,
    testing::Values(KeyCase{"EnterInsertsWithoutLineBreak", "select * from ", "cu", "", Qt::Key_Return,
                            "select * from customers", 23},
                    KeyCase{"TabInserts", "select * from ", "ord", "", Qt::Key_Tab, "select * from orders", -1},
                    KeyCase{"SpaceInserts", "", "coal", "", Qt::Key_Space, "COALESCE", 9},
                    KeyCase{"EscapeKeepsTheText", "select * from ", "cu", "", Qt::Key_Escape, "select * from cu", 16},
                    KeyCase{"FieldReplacesOnlyTheWord", "select c.", "ci", " from customers c", Qt::Key_Return,
                            "select c.city from customers c", 13},
                    KeyCase{"NameIsQuotedWhereNeeded", "select c.", "fi", " from customers c", Qt::Key_Return,
                            "select c.\"first name\" from customers c", 21}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

struct TypingCase
{
    const char *name;
    // Written to SmartAutocomplete before typing, overriding the true set in SetUp.
    bool smart;
    const char *typed;
    Qt::Key last; // Qt::Key_unknown: none
    const char *text;
};

class CompletionTypingTest : public CompletionEditorTest, public testing::WithParamInterface<TypingCase>
{
};

// A list that opened by itself never replaces what is typed; only Tab takes its entry.
TEST_P(CompletionTypingTest, TypedTextStaysAsTyped)
{
    const TypingCase &c = GetParam();
    Cfg::SetBool(OptionsDefaults::SmartAutocomplete, c.smart);
    // Starts from an empty editor, so the text checked at the end is only what was typed.
    form->GSQL->setText(QString());
    bool offered = false;
    for (const QChar letter : QString::fromUtf8(c.typed)) {
        // One key click per letter, so the popup may open between letters; offered records whether
        // it ever showed.
        QTest::keyClicks(editor(), QString(letter));
        offered = offered || popup->isShowing();
    }
    // With smart autocomplete on the list must have shown at some point while typing, and with it
    // off never.
    EXPECT_EQ(offered, c.smart);
    if (c.last != Qt::Key_unknown)
        QTest::keyClick(editor(), c.last);
    // Compared without trimming, so the line break added by Return in EnterBreaksTheLine is
    // checked.
    EXPECT_EQ(form->GSQL->text(), QString::fromUtf8(c.text));
    EXPECT_FALSE(popup->isShowing());
}

// Typing a whole statement at pace leaves it unchanged with smart on or off. After "cu" the open
// list gives "customers" only on Tab, while Return just breaks the line. "(" and ";" are typed as
// themselves, so "coal(" is not turned into COALESCE.
INSTANTIATE_TEST_SUITE_P(
    Sequences, CompletionTypingTest,
    testing::Values(TypingCase{"AtPaceWithSmartOn", true, "select c.name from customers c order by 1", Qt::Key_unknown,
                               "select c.name from customers c order by 1"},
                    TypingCase{"AtPaceWithSmartOff", false, "select c.name from customers c order by 1",
                               Qt::Key_unknown, "select c.name from customers c order by 1"},
                    TypingCase{"TabTakesTheEntry", true, "select * from cu", Qt::Key_Tab, "select * from customers"},
                    TypingCase{"EnterBreaksTheLine", true, "select * from cu", Qt::Key_Return, "select * from cu\n"},
                    TypingCase{"PunctuationTypesItself", true, "select coal(1", Qt::Key_unknown, "select coal(1"},
                    TypingCase{"SemicolonTypesItself", true, "select * from ord;", Qt::Key_unknown,
                               "select * from ord;"}),
    [](const testing::TestParamInfo<TypingCase> &info) { return std::string(info.param.name); });

// Unlike EnterBreaksTheLine, Return here goes to the list after Down has moved the focus into it,
// and so it takes the entry.
TEST_F(CompletionEditorTest, EnterAfterMovingIntoTheOfferedListTakesTheEntry)
{
    form->GSQL->setText(QString());
    QTest::keyClicks(editor(), "select * from cu");
    ASSERT_TRUE(popup->isShowing());
    QTest::keyClick(editor(), Qt::Key_Down);
    // The focus change may arrive through the event loop, so the test waits for it instead of
    // checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->TextList->hasFocus(); }));
    QTest::keyClick(popup->TextList, Qt::Key_Return);
    EXPECT_EQ(form->GSQL->text(), "select * from customers");
    EXPECT_FALSE(popup->isShowing());
}

TEST_F(CompletionEditorTest, AClickInTheOfferedListTakesTheEntry)
{
    form->GSQL->setText(QString());
    QTest::keyClicks(editor(), "select * from cu");
    ASSERT_TRUE(popup->isShowing());
    // Clicks the center of the first row's rectangle in the list's viewport, where the mouse
    // events are handled.
    const QRect first = popup->TextList->visualItemRect(popup->TextList->topLevelItem(0));
    QTest::mouseClick(popup->TextList->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(form->GSQL->text(), "select * from customers");
    EXPECT_FALSE(popup->isShowing());
}

TEST_F(CompletionEditorTest, DownGivesTheListTheFocusAndEnterThereInserts)
{
    complete("select * from ", "cu", "");
    QTest::keyClick(editor(), Qt::Key_Down);
    ASSERT_TRUE(popup->isShowing());
    // Opened is expected to be set once the list has received the focus from Down.
    EXPECT_TRUE(popup->Opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->TextList->hasFocus(); }));
    QTest::keyClick(popup->TextList, Qt::Key_Return);
    EXPECT_FALSE(popup->isShowing());
    EXPECT_EQ(form->GSQL->text(), "select * from customers");
}

TEST_F(CompletionEditorTest, TypingNarrowsAndBackspaceWidens)
{
    // "co" matches both COALESCE and COMMIT. After "a" the prefix is "coa", which COMMIT does not
    // begin with. Backspace goes back to "co". The rows are read anew after each key.
    complete("", "co", "");
    ASSERT_TRUE(findRow(popup->rows(), "COALESCE"));
    EXPECT_TRUE(findRow(popup->rows(), "COMMIT"));
    QTest::keyClicks(editor(), "a");
    EXPECT_FALSE(findRow(popup->rows(), "COMMIT"));
    QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_TRUE(findRow(popup->rows(), "COMMIT"));
}

// The list's own sources, without an editor.
class CompletionListTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Same data folder setup as the editor fixture, but no editor, popup or database.
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        Cfg::Reset();
        tree.setColumnCount(1);
        // Adds a one-column child to parent and returns it, so calls can be nested.
        const auto node = [](QTreeWidgetItem *parent, const QString &text) {
            auto *item = new QTreeWidgetItem(parent, {text});
            return item;
        };
        // A second connection whose table "elsewhere" must never be listed for "local".
        auto *other = new QTreeWidgetItem(&tree, {"other"});
        node(node(other, "Tables (1)"), "elsewhere");
        auto *local = new QTreeWidgetItem(&tree, {"local"});
        node(local, "Views (0)");
        // The count in the caption matches the two children. Tests expect "customers" without its
        // "main." part.
        QTreeWidgetItem *tables = node(local, "Tables (2)");
        node(tables, "main.customers");
        node(tables, "orders");
        // A node whose caption also mentions tables; its child "ignored" appears in no expected
        // list.
        node(local, "More Tables (1)")->addChild(new QTreeWidgetItem({"ignored"}));
        // Tables are read from this tree for whatever connection the list is set to.
        list.sources().paneTables = [this](const QString &connection) {
            return CompletionList::tablesOfTree(tree, connection);
        };
        list.sources().snippetNames = [] { return QStringList{"Top rows"}; };
    }

    void TearDown() override
    {
        Cfg::Reset();
        DataDir::Reset();
    }

    TempDir m_dir;
    QTreeWidget tree;
    CompletionList list;
};

TEST_F(CompletionListTest, EmptyFilterListsEverySourceInOrder)
{
    // Words in mixed case with an empty line. The expected list is sorted without regard to case
    // (Alpha, beta, zeta), and the empty line yields no row.
    writeDataFile("Template.lst", "zeta\r\nAlpha\r\n\r\nbeta\r\n");
    list.InitForm();
    list.SetConnection("local");
    // The row keeps the image number it was added with, 170, as the expected list shows.
    list.AddElement("other_el", "sub", 170);
    list.AddElement("col_a", "INTEGER", CompletionImage::TableColumn);
    // Expected order: words of the file, then the added elements, then snippets with the detail
    // "Template", then the tables of the connection.
    QList<CompletionItem> expected = {
        {"Alpha", "", CompletionImage::TemplateWord, ""},
        {"beta", "", CompletionImage::TemplateWord, ""},
        {"zeta", "", CompletionImage::TemplateWord, ""},
        {"col_a", "INTEGER", CompletionImage::TableColumn, ""},
        {"other_el", "sub", 170, ""},
        {"Top rows", "Template", CompletionImage::Snippet, ""},
        {"customers", "", CompletionImage::Table, ""},
        {"orders", "", CompletionImage::Table, ""},
    };
    EXPECT_EQ(list.LoadTemplate(""), expected);

    // Deletion is by image: only rows with the TableColumn image go, and other_el stays.
    list.DeleteElement(CompletionImage::TableColumn);
    EXPECT_FALSE(findRow(list.LoadTemplate(""), "col_a"));
    EXPECT_TRUE(findRow(list.LoadTemplate(""), "other_el"));
}

struct FilterCase
{
    const char *name;
    const char *filter;
    QStringList expected;
};

class CompletionFilterTest : public CompletionListTest, public testing::WithParamInterface<FilterCase>
{
};

TEST_P(CompletionFilterTest, FilterKeepsWhatBeginsWithIt)
{
    // Mixed case and non-ASCII words, to test matching that ignores case.
    writeDataFile("Template.lst", "SYSDATE\r\nsubstr\r\nGrüße\r\n");
    list.InitForm();
    list.SetConnection("local");
    EXPECT_EQ(captions(list.LoadTemplate(QString::fromUtf8(GetParam().filter))), GetParam().expected);
}

// Matching is a prefix test that ignores case, also beyond ASCII. "SUBSTR" finds substr but not
// SYSDATE. Tables match by the name shown, not the owner, so "main" finds nothing although the
// tree holds main.customers.
INSTANTIATE_TEST_SUITE_P(
    Filters, CompletionFilterTest,
    testing::Values(FilterCase{"LowerFindsUpper", "sys", {"SYSDATE"}}, FilterCase{"WholeWord", "SUBSTR", {"substr"}},
                    FilterCase{"BeyondAscii", "GRÜ", {"Grüße"}}, FilterCase{"TableByItsName", "cust", {"customers"}},
                    FilterCase{"NotByItsOwner", "main", {}}, FilterCase{"Snippet", "top", {"Top rows"}}),
    [](const testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

TEST_F(CompletionListTest, MissingWordFileLeavesTheOtherSources)
{
    // No Template.lst was written for this test, so the word list is empty, but InitForm does not
    // fail.
    list.InitForm();
    EXPECT_TRUE(list.TemplatesList.isEmpty());
    list.SetConnection("local");
    EXPECT_EQ(captions(list.LoadTemplate("")), (QStringList{"Top rows", "customers", "orders"}));
    // A connection with no node in the tree gives no tables; only the snippet remains.
    list.SetConnection("absent");
    EXPECT_EQ(captions(list.LoadTemplate("")), QStringList{"Top rows"});
}

TEST_F(CompletionListTest, ModulesAreOfferedAndInsertTheirFile)
{
    // Name:file lines. "Gone" names a file that is not written, and "no colon" has no separator.
    // Report and report differ only in case.
    writeDataFile("Modules.lst", "Report:file0.sql\r\nreport:file1.sql\r\nGone:missing.sql\r\nno colon\r\n");
    writeDataFile("file0.sql", "select 'Grüße' from dual");
    writeDataFile("file1.sql", "other");
    list.InitForm();
    const QList<CompletionItem> rows = list.LoadTemplate("rep");
    ASSERT_EQ(captions(rows), (QStringList{"Report", "report"}));
    EXPECT_EQ(rows.first().image, CompletionImage::Module);
    // The file text is read as UTF-8 and returned with "\r\n" added at its end.
    EXPECT_EQ(CompletionList::LoadFromFile("Report"), QString::fromUtf8("select 'Grüße' from dual\r\n"));
    EXPECT_EQ(CompletionList::LoadFromFile("report"), "other\r\n");
    EXPECT_EQ(CompletionList::LoadFromFile("Gone"), "");
    // Module names are looked up with case, so "REPORT" matches neither entry; a missing file
    // gives empty text as well.
    EXPECT_EQ(CompletionList::LoadFromFile("REPORT"), "");
}

TEST_F(CompletionListTest, EnterWithNoRowSelectedInsertsTheFirstOutsideAnEditor)
{
    writeDataFile("Template.lst", "first_word\r\nfirst_other\r\n");
    TFormCode popup;
    // Sorted, "first_other" comes before "first_word", so it is the first row.
    popup.LoadTemplate("first");
    ASSERT_EQ(popup.rows().size(), 2);
    popup.TextList->clearSelection();
    // No editor: the word goes to the active editor of the main window, of which there is none here.
    popup.chooseCurrent();
    // With no selection the first row becomes the current one, and choosing it closes the popup.
    EXPECT_EQ(popup.TextList->currentItem()->text(0), "first_other");
    EXPECT_FALSE(popup.isShowing());
}

struct ContextCase
{
    const char *name;
    const char *text;
    int caret; // -1: the end
    const char *typed;
    SqlContext::Kind kind;
    const char *qualifier;
    const char *filter;
};

class SqlContextTest : public testing::TestWithParam<ContextCase>
{
};

TEST_P(SqlContextTest, ReadsTheCaretsSurroundings)
{
    const ContextCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    // A caret of -1 in a case means the end of the text.
    const SqlContext context = SqlContext::at(text, c.caret < 0 ? int(text.size()) : c.caret, c.typed);
    EXPECT_EQ(context.kind, c.kind);
    EXPECT_EQ(context.qualifier, QString::fromUtf8(c.qualifier));
    EXPECT_EQ(context.filter, QString::fromUtf8(c.filter));
}

// A qualifier in the typed text ("E.") gives a Field context with that qualifier and an empty
// filter. A lone "." takes the qualifier from the text. "from" inside a -- comment does not make a
// Table context. After "COUNT(" the filter is empty.
INSTANTIATE_TEST_SUITE_P(
    Contexts, SqlContextTest,
    testing::Values(ContextCase{"Plain", "select na", -1, "NA", SqlContext::Kind::Any, "", "NA"},
                    ContextCase{"AfterFrom", "select * from cu", -1, "CU", SqlContext::Kind::Table, "", "CU"},
                    ContextCase{"FromInAComment", "select 1 -- from\n", -1, "", SqlContext::Kind::Any, "", ""},
                    ContextCase{"AfterUpdate", "UPDATE ", -1, "", SqlContext::Kind::Table, "", ""},
                    ContextCase{"AfterWhere", "select * from t where ", -1, "", SqlContext::Kind::Any, "", ""},
                    ContextCase{"DotPending", "select e", -1, "E.", SqlContext::Kind::Field, "E", ""},
                    ContextCase{"DotOnlyPending", "select e", -1, ".", SqlContext::Kind::Field, "e", ""},
                    ContextCase{"DotInText", "select e.", -1, "N", SqlContext::Kind::Field, "e", "N"},
                    ContextCase{"TypedWordWithBracket", "select count(", -1, "COUNT(", SqlContext::Kind::Any, "", ""}),
    [](const testing::TestParamInfo<ContextCase> &info) { return std::string(info.param.name); });

TEST(SqlContextNames, AliasNearestTheCaretWins)
{
    const QString text = "select * from emp e;\nselect e.x from dept e where 1 = 1";
    // Only the statement holding the caret counts: at the end alias e means dept, while at 5,
    // inside the first statement, it means emp.
    EXPECT_EQ(SqlContext::resolveTable(text, int(text.size()), "E"), "dept");
    EXPECT_EQ(SqlContext::resolveTable(text, 5, "e"), "emp");
    // An owner-qualified table keeps its owner, aliases with and without "as" are both found, and
    // an unknown name comes back unchanged.
    EXPECT_EQ(SqlContext::resolveTable("select * from scott.emp", 0, "emp"), "scott.emp");
    EXPECT_EQ(SqlContext::resolveTable("select * from a as x, b y", 0, "y"), "b");
    EXPECT_EQ(SqlContext::resolveTable("select 1", 0, "t"), "t");
    // Words differing only in case keep the first spelling. Quoted text, comment text and the
    // keywords select and from are left out.
    EXPECT_EQ(SqlContext::scriptWords("select Total, total, 'inside', x1 from orders -- note\n", 0),
              (QStringList{"Total", "x1", "orders"}));
}

} // namespace
