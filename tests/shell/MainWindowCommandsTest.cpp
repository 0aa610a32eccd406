/*
 * Drives the real main window's command list by triggering its QAction objects by object name,
 * with fake SQL editor and table windows registered as document creators. SetUp clears the "SAVE"
 * registry key and the settings, sets a known CopyText header so a new empty editor has a
 * predictable title, sends errors to failures and answers file and text dialogs from chosen and
 * answer; TearDown undoes these after destroying the window. Tests check the order and shortcuts
 * of the command list, menu layouts, enabling of commands that lack a window or handler, tab
 * commands on the strip, loading files, renaming tabs, letter case changes and desktop calls
 * captured by RecordingDesktop.
 */
#include "FakeDocument.h"

#include "foundation/settings/Cfg.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/registry/Registry.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommandList.h"
#include "shell/commands/MainCommands.h"
#include "shell/options/TaCfgForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The real main window with fake document windows; dialogs answer through the factory's host.
class MainWindowCommandsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Deleted before and after each test so tabs saved under this key by one test are never
        // seen by another.
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
        // A new editor with no text starts with this header, and the fake titles itself "Doc "
        // plus its text, so NewSQL shows "Doc -- header".
        Cfg::SetString("CopyText", "-- header");
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { failures.append(message); });
        // Creators are registered before the main window exists and removed only after it is
        // destroyed, so every document it opens during the test is a fake.
        for (DocumentKind kind : {DocumentKind::SqlEditor, DocumentKind::Table})
            FormFactory::registerCreator(
                kind, [kind](const DocumentArgs &args) -> IDocumentForm * { return new FakeDocument(kind, args); });
        form = std::make_unique<TAForm>();
        // An empty chosen list answers with an empty path, which the commands treat as a cancelled
        // dialog.
        TestServices::get().answers.openFileName = [this](const FileDialogSetup &) {
            return chosen.isEmpty() ? QString() : chosen.first();
        };
        // Records each prompt as caption=initial value, then returns answer, where nullopt stands
        // for cancel.
        TestServices::get().answers.askText = [this](const QString &caption, const QString &, const QString &value) {
            asked.append(caption + QLatin1Char('=') + value);
            return answer;
        };
    }

    void TearDown() override
    {
        // The window goes first so its documents close while the fake creators are still
        // registered.
        form.reset();
        for (DocumentKind kind : {DocumentKind::SqlEditor, DocumentKind::Table})
            FormFactory::unregisterCreator(kind);
        FormControl::setErrorHandler(previousHandler);
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
    }

    // Commands are looked up by object name in the window's action list; trigger runs the action
    // just as a menu click would.
    QAction *command(const char *name) const { return form->actLst->action(QString::fromLatin1(name)); }
    void trigger(const char *name) const { command(name)->trigger(); }

    // Tab captions of the strip, the plus page as "+".
    QStringList tabs() const
    {
        // The plus page is recognised through isPlusPage rather than by its caption and written as
        // "+".
        QStringList result;
        for (int i = 0; i < form->PageBin->count(); ++i)
            result.append(FormFactory::isPlusPage(form->PageBin, i) ? QStringLiteral("+")
                                                                    : form->PageBin->widget(i)->windowTitle());
        return result;
    }

    void openEditors(const QStringList &texts)
    {
        for (const QString &text : texts)
            FormFactory::CreateNewSQLForm(text, {}, {}, {});
    }

    // Separators become "-", submenus ">" plus their title, and every other entry its object name.
    static QStringList entries(const QMenu *menu)
    {
        QStringList result;
        for (const QAction *entry : menu->actions())
            result.append(entry->isSeparator() ? QStringLiteral("-")
                          : entry->menu()      ? QLatin1Char('>') + entry->menu()->title()
                                               : entry->objectName());
        return result;
    }

    TempDir dir;
    std::unique_ptr<TAForm> form;
    // Collects each desktop request made during the test, so folder and web commands are checked
    // without opening anything.
    RecordingDesktop desktop;
    QStringList failures;
    QStringList chosen;
    QStringList asked;
    std::optional<QString> answer;
    FormControl::ErrorHandler previousHandler;
};

// The list holds 222 actions in a fixed order, checked at sampled indices; RefRename carries 15 as
// data and SVNCustomCommand -1.
TEST_F(MainWindowCommandsTest, ListHoldsEveryCommandInOrder)
{
    const QList<QAction *> actions = form->actLst->actions();
    ASSERT_EQ(actions.size(), 222);
    const QList<std::pair<int, const char *>> sample{{0, "ABOUT"},      {1, "Xlose"},          {5, "LOADODBC"},
                                                     {22, "NewSQL"},    {37, "DataSetFirst1"}, {119, "File1"},
                                                     {128, "File10"},   {164, "ecRedo1"},      {166, "report1"},
                                                     {175, "report10"}, {210, "FullscreenEX"}, {221, "VoiceAction"}};
    for (const auto &[index, name] : sample)
        EXPECT_EQ(actions.at(index)->objectName(), QString::fromLatin1(name)) << index;
    EXPECT_EQ(command("Extract")->statusTip(), "Opens the export wizard");
    EXPECT_EQ(command("Xlose")->statusTip(), "Quits the program");
    EXPECT_EQ(command("RefRename")->data().toInt(), 15);
    EXPECT_EQ(command("SVNCustomCommand")->data().toInt(), -1);
}

// owners maps each key sequence to the first action seen with it, so a second action with the same
// key fails here.
TEST_F(MainWindowCommandsTest, NoTwoLiveCommandsShareAShortcut)
{
    QHash<QKeySequence, QString> owners;
    for (const QAction *action : form->actLst->actions()) {
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(owners.contains(key))
                << key.toString().toStdString() << " on " << action->objectName().toStdString() << " and "
                << owners.value(key).toStdString();
            owners.insert(key, action->objectName());
        }
    }
    // Of two commands with one key, the first listed keeps it and the other has none, not even in its caption.
    struct Shared
    {
        const char *keeps;
        const char *shows;
        const char *key;
    };
    // In each pair the first command keeps the key; the other has no shortcut, and its caption has
    // no tab, which would be followed by a shortcut text.
    for (const Shared &pair :
         {Shared{"ShowOption", "PrintAll", "Ctrl+P"}, Shared{"ReplaceWord", "ReportsShow", "Ctrl+R"},
          Shared{"Snapshot", "FullscreenEX", "Ctrl+F12"},
          Shared{"CreateConstraint", "CreateMaterializedView", "Shift+Alt+7"},
          Shared{"RefSelectAll", "RefactorDeleteComment", "Ctrl+Shift+Alt+A"}}) {
        const QKeySequence key(QString::fromLatin1(pair.key));
        EXPECT_EQ(command(pair.keeps)->shortcut(), key) << pair.keeps;
        EXPECT_TRUE(command(pair.shows)->shortcut().isEmpty()) << pair.shows;
        EXPECT_FALSE(command(pair.shows)->text().contains(u'\t')) << pair.shows;
    }
    // The connection pane's "Connect" holds Ctrl+O.
    EXPECT_TRUE(command("LOADODBC")->shortcut().isEmpty());
}

// Menu entries are compared by object name, so renamed captions do not affect this test;
// caseFirstUpper and File1 exist as actions but are hidden.
TEST_F(MainWindowCommandsTest, MenusListTheirCommandsInOrder)
{
    const QMenu *file = form->Commands->menu("File");
    ASSERT_TRUE(file);
    EXPECT_EQ(entries(file), QStringList({">New", "LoadSQL", "OpenfromSVN", "CloudStorageLoad", ">Recent files", "-",
                                          "ShowOption", "-", "SaveGl", "SaveAll", "CloudStorageSave", "Closeall", "-",
                                          "PrintAll", "-", "SendMail", "-", "Xlose"}));
    EXPECT_EQ(entries(form->Commands->menu("File/New")),
              QStringList({"NewSQL", "Newtableform", "NewForm", "Visualization", "NewTemplate"}));
    EXPECT_EQ(entries(form->Commands->menu("Windows")),
              QStringList({"FullscreenEX", "-", "Codeeditoronly", "FormLeftEX", "FormFullEX", "-", "CloneSQL", "-",
                           "ChangeTabName", "-", "CloseCurrentTab", "Closeall", "CloseAllExcludeCurrent"}));
    EXPECT_EQ(entries(form->ControlMenu), QStringList({"NewSQL", "-", "LoadSQL", "-", "CloneSQL", "-", "ChangeTabName",
                                                       "-", "CloseCurrentTab", "Closeall", "CloseAllExcludeCurrent"}));
    QStringList titles;
    for (const QAction *entry : form->ActionMenuBar->actions())
        titles.append(entry->menu() ? entry->menu()->title() : entry->objectName());
    EXPECT_EQ(titles,
              QStringList({"&File", "&Edit", "&Search", "&View", "&Refactor", "&Database", "&Version Control", "&Tools",
                           "&Windows", "&Help", "DEFullScreen", "", "FormSQL", "FormLeft", "FormFull"}));
    EXPECT_FALSE(command("caseFirstUpper")->isVisible());
    EXPECT_FALSE(command("File1")->isVisible());
}

// Commands with no window to serve stay disabled yet keep a status tip; setting a handler enables
// DbMover, it runs once on trigger, and removing the handler disables it again.
TEST_F(MainWindowCommandsTest, CommandsWithoutTheirWindowStayDisabledWithTheirHint)
{
    for (const char *name : {"DbMover", "NewTemplate", "ShowOption", "Extract", "DataSetFirst1", "FindInTree"}) {
        EXPECT_FALSE(command(name)->isEnabled()) << name;
        EXPECT_FALSE(command(name)->statusTip().isEmpty()) << name;
    }
    int runs = 0;
    MainCommands::setHandler("DbMover", [&runs](QAction *) { ++runs; });
    EXPECT_TRUE(command("DbMover")->isEnabled());
    trigger("DbMover");
    MainCommands::removeHandler("DbMover");
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(command("DbMover")->isEnabled());
}

// The command stays disabled until the Options dialog is installed and the command list refreshed.
TEST_F(MainWindowCommandsTest, CloudStorageSelectOpensTheOptionsOnTheSourceControlPage)
{
    EXPECT_FALSE(command("CloudStorageSelect")->isEnabled());
    TaCfgForm::install(form.get());
    TestServices::get().answers.showOptions = [](int entry) { TaCfgForm::showInstalled(entry); };
    form->Commands->refresh();
    ASSERT_TRUE(command("CloudStorageSelect")->isEnabled());
    QString shown = QStringLiteral("not shown");
    // The zero-delay timer fires inside the modal dialog's event loop, records the page it opened
    // on and closes it, which lets trigger return.
    QTimer::singleShot(0, form.get(), [&shown] {
        TaCfgForm *dialog = TaCfgForm::aCfgForm();
        if (dialog->isModal() && dialog->isVisible())
            shown = TaCfgForm::PageCaptions().at(dialog->currentPage());
        dialog->closeButton()->click();
    });
    trigger("CloudStorageSelect");
    EXPECT_EQ(shown, QStringLiteral("Source control"));
}

// Documents in before are opened as editors; active -1 keeps the tab left current by opening,
// otherwise that index is selected before the command.
struct TabCase
{
    const char *name;
    const char *command;
    QStringList before;
    int active;
    QStringList after;
};

class TabCommandTest : public MainWindowCommandsTest, public testing::WithParamInterface<TabCase>
{
};

TEST_P(TabCommandTest, ChangesTheStrip)
{
    const TabCase &c = GetParam();
    openEditors(c.before);
    if (c.active >= 0)
        form->PageBin->setCurrentIndex(c.active);
    trigger(c.command);
    EXPECT_EQ(tabs(), c.after);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Fakes title themselves "Doc " plus their text, so "Newtableform" with no text shows "Doc ";
// commands that need an editor or a tab do nothing on an empty strip.
INSTANTIATE_TEST_SUITE_P(
    Cases, TabCommandTest,
    testing::Values(TabCase{"NewOnEmpty", "NewSQL", {}, -1, {"Doc -- header", "+"}},
                    TabCase{"NewAfterOthers", "NewSQL", {"a"}, -1, {"Doc a", "Doc -- header", "+"}},
                    TabCase{"CloseCurrent", "CloseCurrentTab", {"a", "b", "c"}, 1, {"Doc a", "Doc c", "+"}},
                    TabCase{"CloseTheOnlyTab", "CloseCurrentTab", {"a"}, 0, {}},
                    TabCase{"CloseWithoutTabs", "CloseCurrentTab", {}, -1, {}},
                    TabCase{"CloseAll", "Closeall", {"a", "b"}, 0, {}},
                    TabCase{"CloseOthers", "CloseAllExcludeCurrent", {"a", "b", "c"}, 1, {"Doc b", "+"}},
                    TabCase{"CloneEditor", "CloneSQL", {"select 1"}, 0, {"Doc select 1", "Doc select 1", "+"}},
                    TabCase{"CloneWithoutEditor", "CloneSQL", {}, -1, {}},
                    TabCase{"NewTableForm", "Newtableform", {}, -1, {"Doc ", "+"}}),
    [](const auto &info) { return std::string(info.param.name); });

// A cancelled dialog opens nothing; a chosen file opens in a new editor with CRLF turned into LF
// and the trailing break dropped.
TEST_F(MainWindowCommandsTest, LoadOpensTheChosenFileInANewEditor)
{
    const QString path = dir.file("script.sql");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("select 42\r\nfrom t\r\n");
    file.close();

    chosen = {};
    trigger("LoadSQL");
    EXPECT_EQ(tabs(), QStringList());
    chosen = {path};
    trigger("LoadSQL");
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(FormFactory::documents().first()->text(), "select 42\nfrom t");
    EXPECT_EQ(FormFactory::documents().first()->fileName(), path);
}

// A cancelled prompt leaves the note empty, so the second prompt also starts from an empty value;
// the confirmed text becomes the note.
TEST_F(MainWindowCommandsTest, RenameTabTakesTheNoteOnlyWhenConfirmed)
{
    openEditors({"a"});
    answer = std::nullopt;
    trigger("ChangeTabName");
    EXPECT_EQ(FormFactory::GetNote(), "");
    answer = QStringLiteral("Monthly report");
    trigger("ChangeTabName");
    EXPECT_EQ(FormFactory::GetNote(), "Monthly report");
    EXPECT_EQ(asked, QStringList({"Set tab name=", "Set tab name="}));
}

struct CaseCase
{
    const char *name;
    const char *command;
    QString selection;
    QString text;
};

class LetterCaseTest : public MainWindowCommandsTest, public testing::WithParamInterface<CaseCase>
{
};

// The editor holds "Select x"; with no selection the whole text changes case, and with "ab"
// selected the fake appends the upper-cased "AB". The hidden caseFirstUpper command lowers the
// whole text when triggered.
TEST_P(LetterCaseTest, ChangesTheSelectionOrTheWholeText)
{
    const CaseCase &c = GetParam();
    openEditors({"Select x"});
    auto *editor = fake(FormFactory::GetSQLForm());
    editor->selection = c.selection;
    trigger(c.command);
    EXPECT_EQ(editor->text(), c.text);
}

// The fake editor appends a replaced selection to its text.
INSTANTIATE_TEST_SUITE_P(Cases, LetterCaseTest,
                         testing::Values(CaseCase{"UpperWhole", "caseUpper", "", "SELECT X"},
                                         CaseCase{"LowerWhole", "caseLower", "", "select x"},
                                         CaseCase{"HiddenFirstUpperLowers", "caseFirstUpper", "", "select x"},
                                         CaseCase{"UpperSelection", "caseUpper", "ab", "Select xAB"}),
                         [](const auto &info) { return std::string(info.param.name); });

// Each command makes exactly one desktop call, in trigger order: the data folder is explored, the
// plugin path ends with "plugins" and the web site opens as a URL.
TEST_F(MainWindowCommandsTest, FolderAndWebCommandsGoToTheDesktop)
{
    trigger("DataDirectory");
    trigger("OpenPluginFolder");
    trigger("WebSite");
    ASSERT_EQ(desktop.calls.size(), 3);
    EXPECT_EQ(desktop.calls.at(0).kind, RecordingDesktop::Kind::ExploreFolder);
    EXPECT_TRUE(desktop.calls.at(1).target.endsWith("plugins"));
    EXPECT_EQ(desktop.calls.at(2).kind, RecordingDesktop::Kind::OpenUrl);
}

// These commands are enabled without any handler being set in this test.
TEST_F(MainWindowCommandsTest, ToolWindowCommandsAreEnabled)
{
    for (const char *name : {"HistoryShow", "NoteShow", "ControlPanel", "WindowsList", "Param", "Template"})
        EXPECT_TRUE(command(name)->isEnabled()) << name;
}

} // namespace
