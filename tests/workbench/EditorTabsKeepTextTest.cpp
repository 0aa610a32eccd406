/*
 * Drives the real main window and its SQL editor tabs through opening files, typing, saving and
 * restoring the tabs, and closing. For each step it checks that a tab's text, its file on disk,
 * its modified mark and its caption come through as expected. The shared fixture clears the "SAVE"
 * registry key and the settings, and collects every form error in a list. It also scripts the
 * close question so each test picks Save, Discard or Cancel and can see which captions were asked.
 * Parameterized suites cover restoring tabs, each way of closing a modified tab, and a file
 * changed on disk while its restored tab was not yet shown. Single tests cover closing unmodified
 * tabs, cancelling Close all, exit, lazy building of restored tabs and opening files.
 */
#include "foundation/settings/Cfg.h"
#include "platform/registry/Registry.h"
#include "shell/ActionTable.h"
#include "shell/DocumentTabBar.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SavedTabs.h"
#include "shell/TAForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/files/EditorFiles.h"
#include "workbench/sqlform/TSQLForm.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The real main window with real SQL editor tabs on files of a temporary folder.
class EditorTabsKeepTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Removing the saved tabs first means LoadTabs only ever sees tabs that this test saved
        // itself.
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
        // Every message a form reports is collected in failures, and most tests end by expecting
        // that list to be empty. The previous handler is kept so TearDown can put it back.
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { failures.append(message); });
        // The creator must be registered before the main window and any form exist, so the factory
        // can build SQL editors. TearDown unregisters it.
        TSQLForm::registerCreator();
        main = std::make_unique<TAForm>();
        // The close question records the caption it was asked for and returns whatever answer
        // holds. That is Cancel unless a test sets it, so tests can check both which tabs asked
        // and what the user chose.
        TestServices::get().answers.askClose = [this](const QString &caption) {
            asked.append(caption);
            return answer;
        };
        main->resize(900, 700);
        main->show();
        // The window must be exposed before mouse clicks on the tab bar and keyboard focus for
        // typing can reach real widgets.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    }

    void TearDown() override
    {
        // The window is destroyed first, while the creator and error handler are still installed.
        // The global state is then undone in the reverse order of SetUp.
        main.reset();
        FormFactory::unregisterCreator(DocumentKind::SqlEditor);
        FormControl::setErrorHandler(previousHandler);
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
    }

    // Writes into the temporary folder and returns the full path. A failed open is reported as a
    // test failure, but the path is still returned.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.file(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        // A file that cannot be opened reads as "<missing>", which differs from every content
        // these tests expect, so the comparison fails instead of passing silently.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    TSQLForm *openFile(const QString &path)
    {
        // The factory returns a generic form. The cast yields null for anything that is not a SQL
        // editor, and the EXPECT reports it before callers ASSERT on the result.
        auto *form = dynamic_cast<TSQLForm *>(FormFactory::CreateNewSQLFormFromFile(path, QString()));
        EXPECT_NE(form, nullptr);
        return form;
    }

    // Types at the end of the editor's text, as the user would.
    static void typeLine(TSQLForm *form, const QString &line)
    {
        QsciScintilla *editor = form->GSQL->scintilla();
        editor->setFocus();
        // The caret goes to the very end so Return starts a new last line. For a file holding
        // "select 1;", typing "select 2;" gives "select 1;\nselect 2;", which the close tests
        // expect.
        form->GSQL->setCaretPosition(form->GSQL->length());
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClicks(editor, line);
    }

    // Trimmed window titles, in the factory's document order, so the captions can be compared
    // before and after a restore.
    QStringList captions() const
    {
        QStringList result;
        for (IDocumentForm *document : FormFactory::documents())
            result.append(document->widget()->windowTitle().trimmed());
        return result;
    }

    // Looks up the action by its name in the main window's action table and fires it the way a
    // menu click or shortcut would.
    void trigger(const char *name) const { main->actLst->action(QString::fromLatin1(name))->trigger(); }

    TempDir dir;
    std::unique_ptr<TAForm> main;
    FormControl::ErrorHandler previousHandler;
    QStringList failures;
    QStringList asked;
    IDialogs::CloseAnswer answer = IDialogs::CloseAnswer::Cancel;
};

struct RestoreCase
{
    const char *name;
    QByteArray file;
    // Typed before the tabs are saved; nothing when empty.
    const char *typed;
    // Whether the restored tab must be marked modified and show "a.sql*" in its caption.
    bool modified;
};

// Covers typed text, an untouched file, and a CRLF file that must come back byte for byte without
// being rewritten.
const RestoreCase restoreCases[] = {
    {"UnsavedLineComesBack", "select 1;\n", "select 2;", true},
    {"UnchangedTabShowsTheFile", "select 1;\n", "", false},
    {"CrLfFileUnchanged", "select 1;\r\nselect 2;\r\n", "", false},
};

class EditorTabsRestoreTest : public EditorTabsKeepTextTest, public testing::WithParamInterface<RestoreCase>
{
};

TEST_P(EditorTabsRestoreTest, SavedTabBringsBackTheTextWithItsFile)
{
    const RestoreCase &c = GetParam();
    const QString path = writeFile(QStringLiteral("a.sql"), c.file);
    TSQLForm *form = openFile(path);
    ASSERT_NE(form, nullptr);
    // An empty typed string skips typing, so the tab stays unmodified.
    if (*c.typed)
        typeLine(form, QString::fromUtf8(c.typed));
    const QString before = form->text();
    FormFactory::SaveTabs(main->PageBin);
    // Closes without the close question, so any unsaved text survives only through the tabs saved
    // just before.
    FormFactory::CloseAllUnasked();
    ASSERT_TRUE(FormFactory::documents().isEmpty());

    FormFactory::LoadTabs();
    ASSERT_EQ(FormFactory::documents().size(), 1);
    IDocumentForm *restored = FormFactory::documents().front();
    EXPECT_EQ(restored->text(), before);
    EXPECT_EQ(restored->fileName(), path);
    EXPECT_EQ(restored->isModified(), c.modified);
    // The asterisk follows the file name in the caption exactly when the tab is modified.
    EXPECT_EQ(restored->widget()->windowTitle().contains(QStringLiteral("a.sql*")), c.modified);
    // The file itself is only written by a save.
    EXPECT_EQ(read(path), c.file);

    // The next save of the tabs keeps the restored text.
    FormFactory::SaveTabs(main->PageBin);
    // A second save, close and load cycle shows that a restored tab saves its text again
    // unchanged.
    FormFactory::CloseAllUnasked();
    FormFactory::LoadTabs();
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(FormFactory::documents().front()->text(), before);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Each instance is reported under its case name.
INSTANTIATE_TEST_SUITE_P(Cases, EditorTabsRestoreTest, testing::ValuesIn(restoreCases),
                         [](const testing::TestParamInfo<RestoreCase> &info) { return info.param.name; });

// Cross clicks a tab's close cross. The other three ways fire the matching actions of the main
// window.
enum class ClosePath { Cross, CloseCurrentTab, CloseAll, CloseAllButCurrent };

struct CloseCase
{
    const char *name;
    ClosePath path;
    // The answer returned by the close question.
    IDialogs::CloseAnswer answer;
    // The modified tab is gone afterwards.
    bool closed;
    // What the file holds afterwards.
    const char *file;
};

// Only a Save answer writes the typed line to the file. Cancel and Discard leave "select 1;", and
// Cancel also keeps the tab open.
const CloseCase closeCases[] = {
    {"CrossCancel", ClosePath::Cross, IDialogs::CloseAnswer::Cancel, false, "select 1;"},
    {"CrossDiscard", ClosePath::Cross, IDialogs::CloseAnswer::Discard, true, "select 1;"},
    {"CrossSave", ClosePath::Cross, IDialogs::CloseAnswer::Save, true, "select 1;\nselect 2;"},
    {"CloseCurrentCancel", ClosePath::CloseCurrentTab, IDialogs::CloseAnswer::Cancel, false, "select 1;"},
    {"CloseCurrentSave", ClosePath::CloseCurrentTab, IDialogs::CloseAnswer::Save, true, "select 1;\nselect 2;"},
    {"CloseAllCancel", ClosePath::CloseAll, IDialogs::CloseAnswer::Cancel, false, "select 1;"},
    {"CloseAllDiscard", ClosePath::CloseAll, IDialogs::CloseAnswer::Discard, true, "select 1;"},
    {"CloseOthersCancel", ClosePath::CloseAllButCurrent, IDialogs::CloseAnswer::Cancel, false, "select 1;"},
    {"CloseOthersSave", ClosePath::CloseAllButCurrent, IDialogs::CloseAnswer::Save, true, "select 1;\nselect 2;"},
};

class EditorTabsCloseTest : public EditorTabsKeepTextTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(EditorTabsCloseTest, ClosingModifiedTextAsks)
{
    const CloseCase &c = GetParam();
    answer = c.answer;
    const QString path = writeFile(QStringLiteral("a.sql"), "select 1;");
    TSQLForm *form = openFile(path);
    ASSERT_NE(form, nullptr);
    typeLine(form, QStringLiteral("select 2;"));
    // An unmodified tab beside it, active for "close the others".
    FormFactory::CreateNewSQLForm(QStringLiteral("select 3"), QString(), QString(), QString());
    QTabWidget *strip = main->PageBin;
    const int index = strip->indexOf(form);

    switch (c.path) {
    case ClosePath::Cross: {
        auto *bar = qobject_cast<DocumentTabBar *>(strip->tabBar());
        ASSERT_NE(bar, nullptr);
        // The click goes to the centre of the modified tab's close cross. An empty rect would mean
        // no cross, so the test stops there.
        const QRect cross = bar->crossRect(index);
        ASSERT_FALSE(cross.isEmpty());
        QTest::mouseClick(bar, Qt::LeftButton, {}, cross.center());
        break;
    }
    case ClosePath::CloseCurrentTab:
        strip->setCurrentIndex(index);
        trigger("CloseCurrentTab");
        break;
    case ClosePath::CloseAll:
        trigger("Closeall");
        break;
    case ClosePath::CloseAllButCurrent:
        // Making the unmodified tab current leaves the modified one among the others to be closed.
        strip->setCurrentIndex(index + 1);
        trigger("CloseAllExcludeCurrent");
        break;
    }

    // Exactly one question, for the modified tab. The unmodified "select 3" tab closes without
    // asking on every path.
    EXPECT_EQ(asked, QStringList{QStringLiteral("a.sql")});
    const bool open = FormFactory::documents().contains(form);
    EXPECT_EQ(open, !c.closed);
    // A tab kept open by Cancel must still hold the typed text and its modified mark.
    if (open) {
        EXPECT_EQ(form->text(), QStringLiteral("select 1;\nselect 2;"));
        EXPECT_TRUE(form->isModified());
    }
    // The file changes only when the answer was Save.
    EXPECT_EQ(read(path), QByteArray(c.file));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorTabsCloseTest, testing::ValuesIn(closeCases),
                         [](const testing::TestParamInfo<CloseCase> &info) { return info.param.name; });

// Two unmodified tabs, one of them backed by a file, close with Close all without any question.
TEST_F(EditorTabsKeepTextTest, UnmodifiedTabsCloseWithoutAQuestion)
{
    const QString path = writeFile(QStringLiteral("a.sql"), "select 1;");
    ASSERT_NE(openFile(path), nullptr);
    FormFactory::CreateNewSQLForm(QStringLiteral("select 3"), QString(), QString(), QString());
    trigger("Closeall");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(FormFactory::documents().isEmpty());
}

TEST_F(EditorTabsKeepTextTest, CancelInCloseAllKeepsTheTabsNotYetClosed)
{
    const QString first = writeFile(QStringLiteral("first.sql"), "select 1;");
    const QString second = writeFile(QStringLiteral("second.sql"), "select 2;");
    TSQLForm *a = openFile(first);
    TSQLForm *b = openFile(second);
    typeLine(a, QStringLiteral("select 10;"));
    typeLine(b, QStringLiteral("select 20;"));
    // The last tab asks first; Cancel there keeps both.
    answer = IDialogs::CloseAnswer::Cancel;
    trigger("Closeall");
    // Only second.sql was asked: after Cancel, Close all stops, so first.sql is never asked and
    // both tabs remain.
    EXPECT_EQ(asked, QStringList{QStringLiteral("second.sql")});
    EXPECT_EQ(FormFactory::documents().size(), 2);
}

TEST_F(EditorTabsKeepTextTest, ExitKeepsModifiedTextForTheNextStartWithoutAQuestion)
{
    const QString path = writeFile(QStringLiteral("a.sql"), "select 1;");
    TSQLForm *form = openFile(path);
    typeLine(form, QStringLiteral("select 2;"));
    // No SaveTabs is called in this test, so the text that LoadTabs brings back below must have
    // been kept by mayExit itself, with no question asked.
    EXPECT_TRUE(FormFactory::mayExit());
    EXPECT_TRUE(asked.isEmpty());
    FormFactory::CloseAllUnasked();
    FormFactory::LoadTabs();
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(FormFactory::documents().front()->text(), QStringLiteral("select 1;\nselect 2;"));
}

// Restored tabs are built when first shown: until then each shows its caption and modified mark, saving the tabs
// keeps its text exactly.
TEST_F(EditorTabsKeepTextTest, RestoredTabsAreBuiltWhenFirstShownAndKeepTheirText)
{
    // Three tabs: a file with a typed line, a script with "Orders" as its third argument, and an
    // unnamed script. The last one created is expected to be current after the restore.
    const QString path = writeFile(QStringLiteral("a.sql"), "select 1;\n");
    TSQLForm *withFile = openFile(path);
    typeLine(withFile, QStringLiteral("select 2;"));
    FormFactory::CreateNewSQLForm(QStringLiteral("select 3;\nselect 4;\n"), QString(), QStringLiteral("Orders"),
                                  QString());
    FormFactory::CreateNewSQLForm(QStringLiteral("select 5"), QString(), QString(), QString());
    const QStringList before = captions();
    FormFactory::SaveTabs(main->PageBin);
    // The entries are kept so a later save can be compared with them.
    const QList<SavedTabs::Entry> saved = SavedTabs::readEntries();
    FormFactory::CloseAllUnasked();

    FormFactory::LoadTabs();
    ASSERT_EQ(FormFactory::documents().size(), 3);
    EXPECT_EQ(captions(), before);
    auto *bar = qobject_cast<DocumentTabBar *>(main->PageBin->tabBar());
    ASSERT_NE(bar, nullptr);
    // Each restored tab already shows its caption, is visible and has a close cross, even before
    // its editor exists.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(main->PageBin->tabText(i).trimmed(), before.at(i));
        EXPECT_TRUE(main->PageBin->isTabVisible(i));
        EXPECT_FALSE(bar->crossRect(i).isEmpty());
    }
    // The plus page has no cross.
    EXPECT_TRUE(bar->crossRect(3).isEmpty());
    EXPECT_EQ(main->PageBin->currentIndex(), 2);
    // Only the active tab has its editor.
    EXPECT_EQ(qobject_cast<TSQLForm *>(main->PageBin->widget(0)), nullptr);
    EXPECT_EQ(qobject_cast<TSQLForm *>(main->PageBin->widget(1)), nullptr);
    EXPECT_NE(qobject_cast<TSQLForm *>(main->PageBin->widget(2)), nullptr);
    EXPECT_TRUE(FormFactory::documents().at(0)->isModified());
    EXPECT_FALSE(FormFactory::documents().at(1)->isModified());

    FormFactory::SaveTabs(main->PageBin);
    // Saving while two tabs are still unbuilt must write the same entries, so their text and file
    // are not lost.
    EXPECT_EQ(SavedTabs::readEntries(), saved);

    // Shown as the user shows it, by its tab.
    main->PageBin->tabBar()->setCurrentIndex(0);
    QApplication::processEvents();
    auto *shown = qobject_cast<TSQLForm *>(main->PageBin->widget(0));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(main->PageBin->currentIndex(), 0);
    EXPECT_EQ(shown->text(), saved.at(0).text);
    EXPECT_EQ(shown->fileName(), path);
    EXPECT_TRUE(shown->isModified());
    EXPECT_EQ(captions(), before);
    EXPECT_EQ(FormFactory::documents().size(), 3);

    // A tab not yet shown that holds no unsaved work closes without a question.
    answer = IDialogs::CloseAnswer::Cancel;
    // Index 1 is the "Orders" tab: unmodified and never shown. With Cancel set, any question would
    // have kept it.
    FormFactory::DeleteTab(1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(FormFactory::documents().size(), 2);
    // The typed line lives only in the tab. The file still holds its original text.
    EXPECT_EQ(read(path), QByteArray("select 1;\n"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

struct OutsideChangeCase
{
    const char *name;
    // Typed before the tabs are saved; nothing when empty.
    const char *typed;
    // The user's answer.
    bool yes;
    // The exact question text expected in the recorded confirm call.
    const char *question;
    // Asked with No as the default button, the safe answer.
    bool noByDefault;
    // The tab's text once shown: the file's new text, else the text the tab had.
    bool reloaded;
};

// With typed text, the question warns about losing it and defaults to No. With no typed text it
// only asks "Reload?". Each pairing is tried with yes and with no.
const OutsideChangeCase outsideChangeCases[] = {
    {"UnsavedTextIsKeptByDefault", "select 2;", false,
     "File a.sql is changed! Reload it and lose the unsaved text of this tab?", true, false},
    {"UnsavedTextGivesWayWhenAsked", "select 2;", true,
     "File a.sql is changed! Reload it and lose the unsaved text of this tab?", true, true},
    {"UnchangedTabReloads", "", true, "File a.sql is changed! Reload?", false, true},
    {"UnchangedTabKeepsWhatItShowed", "", false, "File a.sql is changed! Reload?", false, false},
};

class EditorTabsOutsideChangeTest : public EditorTabsKeepTextTest, public testing::WithParamInterface<OutsideChangeCase>
{
};

// A restored tab that has not been shown does not watch its file; a change made meanwhile gets, when the tab is
// shown, the question a watched tab asks, and the unsaved text stays unless the user says otherwise.
TEST_P(EditorTabsOutsideChangeTest, ARestoredTabAsksWhenShownAfterItsFileChanged)
{
    const OutsideChangeCase &c = GetParam();
    const QString path = writeFile(QStringLiteral("a.sql"), "select 1;\n");
    TSQLForm *form = openFile(path);
    ASSERT_NE(form, nullptr);
    if (*c.typed)
        typeLine(form, QString::fromUtf8(c.typed));
    const QString before = form->text();
    FormFactory::CreateNewSQLForm(QStringLiteral("select 5"), QString(), QString(), QString());
    FormFactory::SaveTabs(main->PageBin);
    FormFactory::CloseAllUnasked();
    FormFactory::LoadTabs();
    ASSERT_EQ(FormFactory::documents().size(), 2);
    // The tab at index 0 must still be unbuilt when the file changes underneath it.
    ASSERT_EQ(qobject_cast<TSQLForm *>(main->PageBin->widget(0)), nullptr);

    QThread::msleep(50); // past the file system's clock tick, so the write time moves
    writeFile(QStringLiteral("a.sql"), "select 10;\n");
    // The confirm call answers with the case's choice.
    TestServices::get().answers.confirm = [&c](const QString &) { return c.yes; };
    main->PageBin->tabBar()->setCurrentIndex(0);
    // Polls for up to 5000 ms until the page at index 0 has become a SQL editor after the switch.
    ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<TSQLForm *>(main->PageBin->widget(0)); }, 5000));
    auto *shown = qobject_cast<TSQLForm *>(main->PageBin->widget(0));
    // The recorded call names the confirm variant, with or without No as the default, followed by
    // the question.
    const QString asked = QString(c.noByDefault ? "confirmNoByDefault: " : "confirm: ") + QString::fromUtf8(c.question);
    // Every recorded call containing "confirm" is gathered. Exactly one is expected, so the user
    // was asked once.
    EXPECT_EQ(TestServices::get().calls.filter("confirm"), QStringList{asked});
    EXPECT_EQ(shown->text(), c.reloaded ? QStringLiteral("select 10;\n") : before);
    // Text that is not the file's is kept for the close question.
    EXPECT_EQ(shown->isModified(), !c.reloaded);
    // Neither answer writes to the file: it keeps the outside change.
    EXPECT_EQ(read(path), QByteArray("select 10;\n"));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, EditorTabsOutsideChangeTest, testing::ValuesIn(outsideChangeCases),
                         [](const testing::TestParamInfo<OutsideChangeCase> &info) { return info.param.name; });

// A file opened in an editor shows its own text, an empty one too, unmarked, with its first characters as the
// tab's hint.
TEST_F(EditorTabsKeepTextTest, AnOpenedFileShowsItsOwnText)
{
    // A non-empty CopyText setting is in place, yet the empty file must still show empty text, not
    // this setting.
    Cfg::SetString(QStringLiteral("CopyText"), QStringLiteral("-- a new script"));
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"script", "select 1;\r\nselect 2;\r\n", QStringLiteral("select 1;\r\nselect 2;\r\n")},
        {"empty", "", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name, so the two cases open two separate tabs.
        const QString path = writeFile(QString::fromLatin1(c.name) + QStringLiteral(".sql"), c.bytes);
        TSQLForm *form = openFile(path);
        ASSERT_NE(form, nullptr);
        // CRLF line ends are expected to stay as they are in the text.
        EXPECT_EQ(form->text(), c.text);
        EXPECT_FALSE(form->isModified());
        EXPECT_EQ(form->fileName(), path);
        const int index = main->PageBin->indexOf(form);
        // Both texts are short, so the whole text is expected as the tab's hint.
        EXPECT_EQ(main->PageBin->tabToolTip(index), c.text);
        EXPECT_FALSE(main->PageBin->tabText(index).contains(QLatin1Char('*')));
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

} // namespace
