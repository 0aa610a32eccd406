/*
 * Tests the main window's startup, docking, shutdown and window-placement rules by driving
 * FormControl, FormFactory and a TAForm directly. Each test starts and ends with the registry SAVE
 * key and Cfg cleared and with global hooks reset. Those hooks record into the fixture's log,
 * questions and failures lists, so assertions read what happened and in what order. registerFakes
 * installs tool-window creators whose create, load and afterCreate callbacks append to log, which
 * turns the startup sequence into a list of strings. Parameterized suites run failure reporting,
 * panel settings, splash, layout, screen fitting and update checks from tables of cases.
 */
#include "FakeDocument.h"

#include "foundation/controls/TExSplitter.h"
#include "foundation/settings/Cfg.h"
#include "platform/registry/Registry.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

namespace {

// SetUp and TearDown both unregister each of these names, so no tool-window creator survives from
// one test into the next.
const QStringList allToolWindows{"WinForm",     "ConnectCenter", "PlugForm",    "NoteForm", "PatternForm",
                                 "HistoryForm", "FParam",        "WelcomeForm", "RForm"};

// One report passed to the error handler.
struct Failure
{
    QString message;
    QString className;
};

class MainWindowTest : public testing::Test
{
protected:
    // Clears stored settings first, so every setting a test reads has either been written by that
    // test or falls back to its default.
    void SetUp() override
    {
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
        // Passing "-nologo" as the first argument suppresses the splash screen in most tests;
        // SplashTest replaces the arguments to exercise it.
        FormControl::Arguments() = {QStringLiteral("-nologo")};
        FormControl::startupHooks() = {};
        // The connect hook only logs, so its position in log shows when startup runs it, and its
        // absence shows that startup skipped it.
        FormControl::startupHooks().connectAfterStartup = [this](QWidget *) { log.append("connect"); };
        // Every question is recorded and answered with the fixture's answer field, which a test
        // may change before the question is asked.
        TestServices::get().answers.ask = [this](const QString &question) {
            questions.append(question);
            return answer;
        };
        // The returned handler is kept so TearDown can restore it; until then every reported
        // failure lands in failures.
        previousHandler = FormControl::setErrorHandler([this](const QString &message, const QString &className) {
            failures.append({message, className});
        });
        for (const QString &name : allToolWindows)
            FormControl::unregisterToolWindow(name);
        // Documents of the SQL editor kind become FakeDocument instances, so editors opened by
        // startup, drops or CreateNewSQLForm can be inspected and made to fail.
        FormFactory::registerCreator(DocumentKind::SqlEditor, [](const DocumentArgs &args) -> IDocumentForm * {
            return new FakeDocument(DocumentKind::SqlEditor, args);
        });
    }

    void TearDown() override
    {
        // The form is destroyed before the handler, hooks and creators it may still call are
        // removed.
        form.reset();
        FormControl::setErrorHandler(previousHandler);
        for (const QString &name : allToolWindows)
            FormControl::unregisterToolWindow(name);
        FormControl::startupHooks() = {};
        FormControl::Arguments().clear();
        FormFactory::unregisterCreator(DocumentKind::SqlEditor);
        Registry().deleteKey(QStringLiteral("SAVE"));
        Cfg::Reset();
    }

    // A tool window that logs its creation and load; failOn names one whose creation fails.
    void registerFakes(const QString &failOn = QString())
    {
        for (const QString &name : allToolWindows) {
            FormControl::ToolWindowCreator creator;
            // The failing window throws before logging, so log lists only windows that were
            // actually created; for failOn "NoteForm" the exception text is "no NoteForm".
            creator.create = [this, name, failOn](TAForm &) -> QWidget * {
                if (name == failOn)
                    throw std::runtime_error("no " + name.toStdString());
                log.append(name);
                auto *window = new QWidget;
                window->setWindowTitle(name);
                return window;
            };
            creator.load = [this, name](QWidget *) { log.append("load " + name); };
            // Only PatternForm gets an afterCreate callback, which is why "reload PatternForm"
            // follows its creation directly in the startup log.
            if (name == "PatternForm")
                creator.afterCreate = [this](QWidget *) { log.append("reload PatternForm"); };
            FormControl::registerToolWindow(name, creator);
        }
    }

    TAForm &createForm()
    {
        form = std::make_unique<TAForm>();
        return *form;
    }

    // Walks two parents because a QTabWidget holds its pages in an inner stacked widget. Returns
    // the tab widget's object name, or an empty string for a null or floating window.
    static QString paneOf(QWidget *window)
    {
        QWidget *container = window ? window->parentWidget() : nullptr;
        auto *pane = container ? qobject_cast<QTabWidget *>(container->parentWidget()) : nullptr;
        return pane ? pane->objectName() : QString();
    }

    // Creates the file inside the temporary directory and returns its full path for use as an
    // argument, a drop URL or an expected file name.
    QString writeFile(const QString &name, const QByteArray &content)
    {
        const QString path = dir.file(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    TempDir dir;
    std::unique_ptr<TAForm> form;
    // Ordered record of creations, loads, afterCreate calls and the connect hook.
    QStringList log;
    QStringList questions;
    // The reply the ask hook gives; true unless a test changes it.
    bool answer = true;
    QList<Failure> failures;
    FormControl::ErrorHandler previousHandler;
};

TEST_F(MainWindowTest, StartUpCreatesAndDocksTheToolWindowsInOrder)
{
    registerFakes();
    TAForm &main = createForm();
    FormControl::ShowMainForm();

    // Every window but RForm is created before any is loaded, RForm is created only after all
    // loads and gets no load call, and the connect hook runs last.
    EXPECT_EQ(log, (QStringList{"WinForm", "ConnectCenter", "PlugForm", "NoteForm", "PatternForm", "reload PatternForm",
                                "HistoryForm", "FParam", "WelcomeForm", "load WinForm", "load ConnectCenter",
                                "load PlugForm", "load NoteForm", "load PatternForm", "load HistoryForm", "load FParam",
                                "load WelcomeForm", "RForm", "connect"}));
    EXPECT_EQ(paneOf(main.toolWindow("ConnectCenter")), "Pane");
    EXPECT_EQ(paneOf(main.toolWindow("PlugForm")), "Pane");
    EXPECT_EQ(paneOf(main.toolWindow("NoteForm")), "Pane");
    EXPECT_EQ(paneOf(main.toolWindow("PatternForm")), "Rside");
    EXPECT_EQ(paneOf(main.toolWindow("HistoryForm")), "BPane");
    EXPECT_EQ(paneOf(main.toolWindow("WinForm")), "Rside");
    EXPECT_EQ(paneOf(main.toolWindow("FParam")), "BPane");
    EXPECT_EQ(paneOf(main.toolWindow("RForm")), "Rside");
    // WelcomeForm is not docked in a tab pane; it is parented straight to FullView.
    EXPECT_EQ(main.toolWindow("WelcomeForm")->parentWidget(), main.FullView);
    EXPECT_EQ(main.Pane->currentIndex(), 0);
    EXPECT_TRUE(main.ShowForm);
    EXPECT_TRUE(failures.isEmpty());
}

// A second ShowMainForm must create, load and connect nothing.
TEST_F(MainWindowTest, StartUpRunsOnce)
{
    registerFakes();
    createForm();
    FormControl::ShowMainForm();
    log.clear();
    FormControl::ShowMainForm();
    EXPECT_TRUE(log.isEmpty());
}

struct FailureCase
{
    const char *name;
    // Empty means every tool window is created normally.
    const char *failingWindow; // a tool window whose creation fails, or ""
    bool failInArgumentFile;   // the file named on the command line cannot be opened
    const char *expectedText;
    const char *expectedClass;
    // Whether the failure turns ConnectAfterStartSetting off and so skips the connect hook.
    bool connectAfterStartCleared;
    // Whether startup got far enough to write WindowStateSetting, which it sets to 3 when no state
    // was stored.
    bool layoutApplied;
};

class StartUpFailureTest : public MainWindowTest, public testing::WithParamInterface<FailureCase>
{
};

TEST_P(StartUpFailureTest, IsReportedWithItsWrapper)
{
    const FailureCase &c = GetParam();
    registerFakes(QString::fromUtf8(c.failingWindow));
    // Set to true beforehand, so reading it with a default of true yields false only when the
    // failure cleared it.
    Cfg::SetBool(FormControl::ConnectAfterStartSetting, true);
    if (c.failInArgumentFile) {
        FormControl::Arguments() = {writeFile("script.sql", "select 1")};
        // Removing the SQL editor creator makes opening the command-line file fail, so the failure
        // comes after the tool windows have loaded.
        FormFactory::unregisterCreator(DocumentKind::SqlEditor);
    }
    createForm();
    FormControl::ShowMainForm();

    // Exactly one report is allowed, so a failure must not be reported again by an outer step.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.front().message, QString::fromUtf8(c.expectedText));
    EXPECT_EQ(failures.front().className, QString::fromUtf8(c.expectedClass));
    EXPECT_EQ(Cfg::GetBool(FormControl::ConnectAfterStartSetting, true), !c.connectAfterStartCleared);
    EXPECT_EQ(Cfg::GetInt(FormControl::WindowStateSetting, -1), c.layoutApplied ? 3 : -1);
    // The splash screen is gone even when startup failed.
    EXPECT_EQ(FormControl::Splash(), nullptr);
    EXPECT_EQ(log.contains("connect"), !c.connectAfterStartCleared);
}

// A tool-window failure is wrapped as "Initialization error" plus the exception text, clears the
// connect setting and still writes the layout. A failure opening the command-line file is wrapped
// with "After load", unit and unit-scope lines, keeps the connect setting and hook, and writes no
// window state.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartUpFailureTest,
    testing::Values(FailureCase{"ToolWindow", "NoteForm", false, "Initialization error\r\nno NoteForm",
                                "std::runtime_error", true, true},
                    FailureCase{"ArgumentFile", "", true,
                                "After load : The SQL editor window is not available in this build.\r\n Unit : "
                                "DocumentKindUnavailable\r\n Unit scope : ",
                                "DocumentKindUnavailable", false, false}),
    [](const testing::TestParamInfo<FailureCase> &info) { return info.param.name; });

// Creation stops at the failing window: the three before NoteForm are logged, and neither NoteForm
// nor any later window is.
TEST_F(MainWindowTest, WindowsAfterAFailedOneAreNotCreated)
{
    registerFakes("NoteForm");
    createForm();
    FormControl::ShowMainForm();
    EXPECT_EQ(log, (QStringList{"WinForm", "ConnectCenter", "PlugForm"}));
}

struct PanelCase
{
    const char *name;
    // Otherwise "true" or "false", stored under the window's own name.
    const char *visibleSetting; // "" absent
    // Stored under the window name plus "_parent".
    const char *parentSetting;  // nullptr absent
    const char *expectedPane;   // "" floating
    bool expectedVisible;
};

class PanelSettingsTest : public MainWindowTest, public testing::WithParamInterface<PanelCase>
{
};

TEST_P(PanelSettingsTest, DocksByTheTwoSettings)
{
    const PanelCase &c = GetParam();
    if (*c.visibleSetting)
        Cfg::SetBool("HistoryForm", QByteArray(c.visibleSetting) == "true");
    if (c.parentSetting)
        Cfg::SetString("HistoryForm_parent", QString::fromUtf8(c.parentSetting));
    TAForm &main = createForm();
    auto *window = new QWidget;
    window->setObjectName("HistoryForm");

    // BPane is the default pane, used when no pane name is stored or the stored name is empty.
    FormControl::ShowPanelFromConfig(window, main.BPane, main);

    EXPECT_EQ(paneOf(window), QString::fromUtf8(c.expectedPane));
    QTabWidget *pane = main.pane(QString::fromUtf8(c.expectedPane));
    // A docked window's visibility is its tab's visibility; a floating window uses its own hidden
    // flag.
    const bool visible = pane ? pane->isTabVisible(pane->indexOf(window)) : !window->isHidden();
    EXPECT_EQ(visible, c.expectedVisible);
    // A floating window still belongs to the main form.
    if (!pane)
        EXPECT_EQ(window->parentWidget(), &main);
}

// Pane names match case-insensitively ("pane" docks into Pane). Unknown names and PageBin leave
// the window floating, and "false" hides its tab without undocking it.
INSTANTIATE_TEST_SUITE_P(Cases, PanelSettingsTest,
                         testing::Values(PanelCase{"DefaultPane", "", nullptr, "BPane", true},
                                         PanelCase{"EmptyParentIsTheDefault", "true", "", "BPane", true},
                                         PanelCase{"NamedPane", "", "Rside", "Rside", true},
                                         PanelCase{"NamedPaneAnyCase", "", "pane", "Pane", true},
                                         PanelCase{"HiddenInItsPane", "false", "Rside", "Rside", false},
                                         PanelCase{"UnknownPaneLeavesItFloating", "true", "Nowhere", "", true},
                                         PanelCase{"DocumentStripIsNoPane", "true", "PageBin", "", true}),
                         [](const testing::TestParamInfo<PanelCase> &info) { return info.param.name; });

// Saving a docked window records its tab visibility and pane name, then deletes it. A floating
// window is saved as visible with an empty pane name, which the next start treats as the default
// pane.
TEST_F(MainWindowTest, SavedPanelWritesItsPaneAndFloatingWritesEmpty)
{
    TAForm &main = createForm();
    auto *docked = new QWidget;
    docked->setObjectName("NoteForm");
    Cfg::SetString("NoteForm_parent", "Rside");
    FormControl::ShowPanelFromConfig(docked, main.Pane, main);
    // The hidden tab is what makes the saved visibility false.
    main.Rside->setTabVisible(main.Rside->indexOf(docked), false);
    // The QPointer turns null once the widget is deleted, which shows that saving destroyed the
    // docked window.
    QPointer<QWidget> dockedGuard = docked;
    FormControl::SavePanelToConfig(docked);
    EXPECT_FALSE(Cfg::GetBool("NoteForm", true));
    EXPECT_EQ(Cfg::GetString("NoteForm_parent"), "Rside");
    EXPECT_TRUE(dockedGuard.isNull());

    auto *floating = new QWidget;
    floating->setObjectName("PlugForm");
    Cfg::SetString("PlugForm_parent", "Nowhere");
    FormControl::ShowPanelFromConfig(floating, main.Pane, main);
    FormControl::SavePanelToConfig(floating);
    EXPECT_TRUE(Cfg::GetBool("PlugForm", false));
    // The default "x" tells an empty stored string apart from a missing key.
    EXPECT_EQ(Cfg::GetString("PlugForm_parent", "x"), "");

    // The next start brings the floating window back into its default pane.
    auto *again = new QWidget;
    again->setObjectName("PlugForm");
    FormControl::ShowPanelFromConfig(again, main.Pane, main);
    EXPECT_EQ(paneOf(again), "Pane");
}

// The caption is the application name followed by the build marker, plus "Portable" in portable
// mode; the marker is only checked on x86_64 and aarch64.
TEST_F(MainWindowTest, CaptionNamesTheBuildAndPortableMode)
{
    EXPECT_EQ(FormControl::CaptionText(false), "Tevrandi " + FormControl::BuildMarker());
    EXPECT_EQ(FormControl::CaptionText(true), "Tevrandi " + FormControl::BuildMarker() + "Portable");
#if defined(__x86_64__)
    EXPECT_EQ(FormControl::BuildMarker(), "x64 ");
#elif defined(__aarch64__)
    EXPECT_EQ(FormControl::BuildMarker(), "arm64 ");
#endif
    TAForm &main = createForm();
    EXPECT_EQ(main.windowTitle(), FormControl::CaptionText(false));
    // Opening an editor named Orders appends " - Orders" to the window title.
    FormFactory::CreateNewSQLForm("x", {}, "Orders", {});
    EXPECT_EQ(main.windowTitle(), FormControl::CaptionText(false) + " - Orders");
}

// Of three dropped URLs only the two local files open, one editor each in URL order; the https URL
// is skipped.
TEST_F(MainWindowTest, DroppedFilesOpenOneEditorEachInOrder)
{
    TAForm &main = createForm();
    const QString first = writeFile("first.sql", "select 1");
    const QString second = writeFile("second.sql", "select 2");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(first), QUrl("https://example.org/x.sql"), QUrl::fromLocalFile(second)});
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Called through QObject, where event is public, because QWidget declares it protected; the
    // virtual call still reaches the form's handler.
    static_cast<QObject &>(main).event(&drop);

    const QList<IDocumentForm *> documents = FormFactory::documents();
    ASSERT_EQ(documents.size(), 2);
    EXPECT_EQ(documents.at(0)->text(), "select 1");
    EXPECT_EQ(documents.at(0)->fileName(), first);
    EXPECT_EQ(documents.at(1)->text(), "select 2");
    EXPECT_TRUE(main.acceptDrops());
}

struct SplashCase
{
    const char *name;
    QStringList arguments;
    // Otherwise "true" or "false", stored as ShowScreen.
    const char *showScreen; // "" absent
    bool splash;
};

class SplashTest : public MainWindowTest, public testing::WithParamInterface<SplashCase>
{
};

// The splash screen exists right after the form is created when expected, and ShowMainForm always
// closes it.
TEST_P(SplashTest, ShowsUnlessSwitchedOff)
{
    FormControl::Arguments() = GetParam().arguments;
    if (*GetParam().showScreen)
        Cfg::SetBool("ShowScreen", QByteArray(GetParam().showScreen) == "true");
    createForm();
    EXPECT_EQ(FormControl::Splash() != nullptr, GetParam().splash);
    FormControl::ShowMainForm();
    EXPECT_EQ(FormControl::Splash(), nullptr);
    // Neither "-nologo" nor a missing file opens a tab.
    EXPECT_TRUE(FormFactory::documents().isEmpty());
}

// "-nologo" only counts as the first argument, so NoLogoNotFirst still shows the splash;
// ShowScreen set to false suppresses it without any argument.
INSTANTIATE_TEST_SUITE_P(Cases, SplashTest,
                         testing::Values(SplashCase{"NoArguments", {}, "", true},
                                         SplashCase{"NoLogo", {"-nologo"}, "", false},
                                         SplashCase{"NoLogoNotFirst", {"/no/such.sql", "-nologo"}, "", true},
                                         SplashCase{"SwitchedOff", {}, "false", false}),
                         [](const testing::TestParamInfo<SplashCase> &info) { return info.param.name; });

// A file path as the only argument opens one editor for that file during ShowMainForm.
TEST_F(MainWindowTest, FileNamedOnTheCommandLineOpens)
{
    const QString file = writeFile("start.sql", "select 42");
    FormControl::Arguments() = {file};
    createForm();
    FormControl::ShowMainForm();
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(FormFactory::documents().front()->fileName(), file);
}

TEST_F(MainWindowTest, NoTwoLiveActionsShareAShortcut)
{
    TAForm &main = createForm();
    QHash<QKeySequence, QString> owners;
    // findChildren searches recursively by default, so actions anywhere under the form are
    // checked, not only direct children.
    for (const QAction *action : main.findChildren<QAction *>()) {
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(owners.contains(key))
                << key.toString().toStdString() << " is held by " << owners.value(key).toStdString() << " and "
                << action->objectName().toStdString();
            owners.insert(key, action->objectName());
        }
    }
    // The later command of a shared shortcut gets none, and its caption names none.
    EXPECT_EQ(main.actLst->action("FormSQL")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_TRUE(main.actLst->action("Codeeditoronly")->shortcut().isEmpty());
    EXPECT_FALSE(main.actLst->action("Codeeditoronly")->text().contains(u'\t'));
}

struct LayoutCase
{
    const char *name;
    // Other values are stored as WindowStateSetting before startup.
    int stored; // -1 absent
    bool left;
    bool right;
    bool bottom;
    // The value WindowStateSetting holds after startup.
    int written;
};

class LayoutTest : public MainWindowTest, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(LayoutTest, FollowsWindowState)
{
    registerFakes();
    if (GetParam().stored >= 0)
        Cfg::SetInt(FormControl::WindowStateSetting, GetParam().stored);
    TAForm &main = createForm();
    FormControl::ShowMainForm();
    EXPECT_EQ(!main.Pane->isHidden(), GetParam().left);
    EXPECT_EQ(!main.Rside->isHidden(), GetParam().right);
    EXPECT_EQ(!main.BPane->isHidden(), GetParam().bottom);
    EXPECT_EQ(Cfg::GetInt(FormControl::WindowStateSetting, -1), GetParam().written);
}

// A missing state is treated as 3 and written back; 1 hides all three panes, 2 hides only Rside,
// and 3 shows them all.
INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest,
                         testing::Values(LayoutCase{"AbsentIsBothPanels", -1, true, true, true, 3},
                                         LayoutCase{"CodeEditorOnly", 1, false, false, false, 1},
                                         LayoutCase{"LeftPaneAndEditor", 2, true, false, true, 2},
                                         LayoutCase{"Both", 3, true, true, true, 3}),
                         [](const testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

// Emitting the splitter's double-click signal runs the handler without a mouse event; each
// emission flips the hidden state of that splitter's pane.
TEST_F(MainWindowTest, DoubleClickOnASplitterTogglesItsPane)
{
    registerFakes();
    TAForm &main = createForm();
    FormControl::ShowMainForm();
    emit main.LeftSpl->OnDblClick(main.LeftSpl);
    EXPECT_TRUE(main.Pane->isHidden());
    emit main.LeftSpl->OnDblClick(main.LeftSpl);
    EXPECT_FALSE(main.Pane->isHidden());
    emit main.RSplitter->OnDblClick(main.RSplitter);
    EXPECT_TRUE(main.Rside->isHidden());
}

// Each trigger of HistoryShow flips the visibility of the history tab in BPane without removing
// it.
TEST_F(MainWindowTest, ToolWindowCommandTogglesItsTab)
{
    registerFakes();
    TAForm &main = createForm();
    FormControl::ShowMainForm();
    QWidget *history = main.toolWindow("HistoryForm");
    main.actLst->action("HistoryShow")->trigger();
    EXPECT_FALSE(main.BPane->isTabVisible(main.BPane->indexOf(history)));
    main.actLst->action("HistoryShow")->trigger();
    EXPECT_TRUE(main.BPane->isTabVisible(main.BPane->indexOf(history)));
}

TEST_F(MainWindowTest, PlusPageOpensANewEditorAndUserChangesSaveTheTabs)
{
    TAForm &main = createForm();
    FormFactory::CreateNewSQLForm("select 1", {}, "A", {});
    FormFactory::CreateNewSQLForm("select 2", {}, "B", {});
    // Saved tabs are cleared first, so the value read below is the one written by the user's tab
    // change.
    FormFactory::DeleteFault();

    main.PageBin->setCurrentIndex(0);
    Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(FormFactory::FaultKey));
    // After two editors A and B, the value under SQL1 is the second editor's text.
    EXPECT_EQ(registry.readString("SQL1"), "select 2");

    // Index 2 is the plus page that follows the two editors; NewOrClose on it opens a third editor
    // there, pushes the plus page to index 3 and keeps index 2 current.
    main.PageBin->setCurrentIndex(2);
    FormControl::NewOrClose(2);
    EXPECT_EQ(FormFactory::documents().size(), 3);
    EXPECT_TRUE(FormFactory::isPlusPage(main.PageBin, 3));
    EXPECT_EQ(main.PageBin->currentIndex(), 2);
}

// With ConExit off, closing is allowed without asking even though answer is false; with it on, one
// question is asked and the false answer refuses the close.
TEST_F(MainWindowTest, ClosingAsksOnlyWhenConfigured)
{
    TAForm &main = createForm();
    Cfg::SetBool("ConExit", false);
    answer = false;
    EXPECT_TRUE(FormControl::FormCloseQuery());
    EXPECT_TRUE(questions.isEmpty());
    Cfg::SetBool("ConExit", true);
    EXPECT_FALSE(main.close());
    EXPECT_EQ(questions, QStringList{"Close Tevrandi ?"});
}

// The editor is made to fail when its text is read during exit. That failure is reported once, yet
// the close still succeeds and the later steps still save the last connection and the form width.
TEST_F(MainWindowTest, ExitSavesGoOnAfterAFailingStep)
{
    TAForm &main = createForm();
    TestServices::get().answers.lastConnection = [] { return QStringLiteral("db1"); };
    FormFactory::CreateNewSQLForm("select 1", {}, {}, {});
    fake(FormFactory::documents().front())->failText = true;
    Cfg::SetBool("ConExit", false);

    EXPECT_TRUE(main.close());

    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.front().message, "the editor went away");
    EXPECT_EQ(Cfg::GetString("Last"), "db1");
    EXPECT_EQ(Cfg::GetInt("FormWidth", -1), main.width());
}

struct RectCase
{
    const char *name;
    QRect saved;
    QRect expected;
};

class WindowRectTest : public testing::TestWithParam<RectCase>
{
};

TEST_P(WindowRectTest, OffScreenWindowsMoveOntoTheNearestScreen)
{
    // Two screens side by side: x 0 to 1920 by 1080 high, and x 1920 to 3200 by 1024 high.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    EXPECT_EQ(FormControl::FitOnScreens(GetParam().saved, screens), GetParam().expected);
}

// A rect that still overlaps a screen stays put (at x -700, 100 pixels remain visible). Otherwise
// it moves onto a screen: at x -3000 it gets x 0 and keeps its y; at (2500, 5000) it gets x
// 3200-800=2400 and y 1024-600=424; a 3000 by 2000 rect shrinks to the second screen's whole area.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowRectTest,
    testing::Values(RectCase{"OnScreen", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
                    RectCase{"OnSecondScreen", QRect(2000, 50, 800, 600), QRect(2000, 50, 800, 600)},
                    RectCase{"MostlyOffButReachable", QRect(-700, 100, 800, 600), QRect(-700, 100, 800, 600)},
                    RectCase{"LeftOfEverything", QRect(-3000, 100, 800, 600), QRect(0, 100, 800, 600)},
                    RectCase{"BelowTheSecondScreen", QRect(2500, 5000, 800, 600), QRect(2400, 424, 800, 600)},
                    RectCase{"LargerThanItsScreen", QRect(5000, 0, 3000, 2000), QRect(1920, 0, 1280, 1024)}),
    [](const testing::TestParamInfo<RectCase> &info) { return info.param.name; });

} // namespace

namespace {

struct UpdateCheckCase
{
    const char *name;
    // Otherwise "true" or "false", stored as WebUpdate.
    const char *webUpdate; // "" absent
    bool runs;
};

class UpdateCheckTest : public MainWindowTest, public testing::WithParamInterface<UpdateCheckCase>
{
};

TEST_P(UpdateCheckTest, RunsAfterTheStartUpWithoutHoldingItUp)
{
    if (*GetParam().webUpdate)
        Cfg::SetBool("WebUpdate", QByteArray(GetParam().webUpdate) == "true");
    QList<bool> checks;
    FormControl::startupHooks().checkForUpdate = [&checks](bool atStartup) { checks.append(atStartup); };
    createForm();
    FormControl::ShowMainForm();
    // The check is queued rather than run inside ShowMainForm, so startup is not held up by it.
    EXPECT_TRUE(checks.isEmpty());
    QCoreApplication::processEvents();
    // Once pending events are processed it runs exactly once with atStartup true, unless WebUpdate
    // is false.
    EXPECT_EQ(checks, GetParam().runs ? QList<bool>{true} : QList<bool>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdateCheckTest,
                         testing::Values(UpdateCheckCase{"OnByDefault", "", true},
                                         UpdateCheckCase{"SwitchedOff", "false", false}),
                         [](const testing::TestParamInfo<UpdateCheckCase> &info) { return info.param.name; });

} // namespace
