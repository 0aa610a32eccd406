/*
 * Exercises the static FormFactory against fake document windows shown in the tab strip of a
 * FakeFactoryScope. Each test opens documents through the factory's creation functions, then
 * checks captions, the current tab, tooltips, saved registry text and the state of each fake. The
 * fixture resets Cfg before and after every test, so settings such as AutoSQL, CopyText and
 * DisableColorHi never carry over between cases. Parameterised suites cover closing tabs, tooltip
 * length and the open-or-append choice of SQLUpdate, one instance per table row, named after the
 * row's name field. Every check on the strip expects the factory to keep a "+" plus page after the
 * documents whenever any document is open.
 */
#include "FakeDocument.h"

#include "foundation/settings/Cfg.h"
#include "platform/registry/Registry.h"
#include "shell/FormFactory.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"

#include <QFile>
#include <QSignalSpy>
#include <QTabBar>
#include <gtest/gtest.h>

namespace {

// The kinds the scope gives fake creators for; the chart test later unregisters Chart to reach the
// path where a kind has no window.
const std::initializer_list<DocumentKind> savedKinds{DocumentKind::SqlEditor, DocumentKind::Table,
                                                     DocumentKind::Description, DocumentKind::Chart};

class FormFactoryTest : public testing::Test
{
protected:
    // Resetting in both places clears settings a test wrote before the next test starts, and also
    // after the last one.
    void SetUp() override { Cfg::Reset(); }
    void TearDown() override { Cfg::Reset(); }

    // Each note becomes the window title of a new SQL editor holding "select 1" with no
    // connection, so the tests can read the notes back as tab captions.
    void openEditors(const QStringList &notes)
    {
        for (const QString &note : notes)
            FormFactory::CreateNewSQLForm(QStringLiteral("select 1"), QString(), note, QString());
    }

    // Owns the tab strip and the fake creators for the lifetime of each test; captions() lists the
    // strip's tabs with the plus page written as "+".
    FakeFactoryScope scope{savedKinds};
};

// Selects which factory call a CloseCase drives; CloseCase::index is only read for DeleteTab.
enum class CloseAction { DeleteTab, CloseAll, CloseAllButNotCurrent };

// One row of the close table: documents are opened in order, active picks the current tab before
// the action, expected lists captions afterwards, and expectedActive is the current widget's
// title, or empty when the strip holds nothing.
struct CloseCase
{
    const char *name;
    QStringList documents;
    int active;
    CloseAction action;
    int index;
    QStringList expected;
    QString expectedActive;
};

class CloseTabsTest : public FormFactoryTest, public testing::WithParamInterface<CloseCase>
{
};

// Worked row "MiddleActivatesItsFollower": tabs A,B,C,+ with B current; DeleteTab(1) leaves A,C,+
// and C, the tab that slid into index 1, becomes current.
TEST_P(CloseTabsTest, KeepsThePlusPageLastAndActivatesADocument)
{
    const CloseCase &c = GetParam();
    openEditors(c.documents);
    scope.strip.setCurrentIndex(c.active);
    // The spy is attached only after opening and selecting, so none of the setup is counted; any
    // currentChanged emitted during the close itself fails the zero check below.
    QSignalSpy changes(&scope.strip, &QTabWidget::currentChanged);

    switch (c.action) {
    case CloseAction::DeleteTab:
        FormFactory::DeleteTab(c.index);
        break;
    case CloseAction::CloseAll:
        FormFactory::CloseAll();
        break;
    case CloseAction::CloseAllButNotCurrent:
        FormFactory::CloseAllButNotCurrent();
        break;
    }

    EXPECT_EQ(scope.captions(), c.expected);
    // currentWidget() is null once the strip is empty, which maps to the empty expected title.
    const QString active = scope.strip.currentWidget() ? scope.strip.currentWidget()->windowTitle() : QString();
    EXPECT_EQ(active, c.expectedActive);
    // The change handler does not run while the program closes tabs, and is attached again afterwards.
    EXPECT_EQ(changes.count(), 0);
    // Signals left blocked after a close would hide every later tab switch from the strip's
    // listeners.
    EXPECT_FALSE(scope.strip.signalsBlocked());
}

// In A,B,+ index 2 is the plus page, so DeleteTab(2) changes nothing; index 7 is outside the strip
// and is ignored; closing the only document also removes the plus page, leaving the strip empty.
// The lambda names each instance after its row, so names must be valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, CloseTabsTest,
    testing::Values(
        CloseCase{"OnlyDocumentClosesThePlusPageToo", {"A"}, 0, CloseAction::DeleteTab, 0, {}, ""},
        CloseCase{
            "LastOfSeveralActivatesTheNewLast", {"A", "B", "C"}, 2, CloseAction::DeleteTab, 2, {"A", "B", "+"}, "B"},
        CloseCase{"MiddleActivatesItsFollower", {"A", "B", "C"}, 1, CloseAction::DeleteTab, 1, {"A", "C", "+"}, "C"},
        CloseCase{"InactiveTabByItsCross", {"A", "B", "C"}, 0, CloseAction::DeleteTab, 2, {"A", "B", "+"}, "B"},
        CloseCase{"PlusPageIsNeverClosed", {"A", "B"}, 0, CloseAction::DeleteTab, 2, {"A", "B", "+"}, "A"},
        CloseCase{"IndexOutOfRange", {"A"}, 0, CloseAction::DeleteTab, 7, {"A", "+"}, "A"},
        CloseCase{"CloseAllEmptiesTheStrip", {"A", "B"}, 1, CloseAction::CloseAll, 0, {}, ""},
        CloseCase{"CloseAllButCurrentKeepsItAndThePlusPage",
                  {"A", "B", "C"},
                  1,
                  CloseAction::CloseAllButNotCurrent,
                  0,
                  {"B", "+"},
                  "B"}),
    [](const testing::TestParamInfo<CloseCase> &info) { return info.param.name; });

// Once CloseAll has emptied the strip, the next new document brings a plus page back behind it.
TEST_F(FormFactoryTest, NextDocumentAfterClosingAllBringsThePlusPageBack)
{
    openEditors({"A", "B"});
    FormFactory::CloseAll();
    openEditors({"C"});
    EXPECT_EQ(scope.captions(), (QStringList{"C", "+"}));
}

// moveTab(2, 0) puts the existing plus page first, giving +,A,B; CreatePlusPage must then move
// that page to the end instead of adding a second one.
TEST_F(FormFactoryTest, SecondPlusLikePageIsMovedToTheEndNotDuplicated)
{
    openEditors({"A", "B"});
    scope.strip.tabBar()->moveTab(2, 0);
    FormFactory::CreatePlusPage();
    EXPECT_EQ(scope.captions(), (QStringList{"A", "B", "+"}));
}

// New documents go in before the plus page and become current, so after A and B the current tab is
// B at index 1; GetFormType reports 1 for a current SQL editor and that page carries ImageSql.
TEST_F(FormFactoryTest, NewDocumentGoesBeforeThePlusPageAndBecomesActive)
{
    openEditors({"A", "B"});
    EXPECT_EQ(scope.captions(), (QStringList{"A", "B", "+"}));
    EXPECT_EQ(scope.strip.currentWidget()->windowTitle(), "B");
    EXPECT_EQ(FormFactory::GetFormType(), 1);
    EXPECT_EQ(FormFactory::pageImage(&scope.strip, 1), FormFactory::ImageSql);
}

// For the title "Orders\r\nsecond line" only "Orders", the text before the first line break,
// reaches the tab.
TEST_F(FormFactoryTest, TabCaptionFollowsTheWindowTitleUpToItsFirstLineBreak)
{
    openEditors({"A"});
    scope.strip.currentWidget()->setWindowTitle("Orders\r\nsecond line");
    EXPECT_EQ(scope.strip.tabText(0), "Orders");
}

// length is the size of an all-'x' script, expectedLength how many of its characters the tooltip
// keeps, and ellipsis whether "..." follows them.
struct HintCase
{
    const char *name;
    int length;
    int expectedLength;
    bool ellipsis;
};

class HintTest : public FormFactoryTest, public testing::WithParamInterface<HintCase>
{
};

// The only document sits at tab 0. A 556-character script gives 555 characters plus "...", a hint
// of 558, while exactly 555 is kept whole with no dots.
TEST_P(HintTest, LongScriptsAreCutAt555Characters)
{
    const QString script(GetParam().length, QLatin1Char('x'));
    FormFactory::CreateNewSQLForm(script, QString(), QString(), QString());
    const QString hint = scope.strip.tabToolTip(0);
    EXPECT_EQ(
        hint.startsWith(QString(GetParam().expectedLength, QLatin1Char('x')) + (GetParam().ellipsis ? "..." : "")),
        true);
    EXPECT_EQ(hint.size(), GetParam().expectedLength + (GetParam().ellipsis ? 3 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, HintTest,
                         testing::Values(HintCase{"Exactly555", 555, 555, false}, HintCase{"Of556", 556, 555, true},
                                         HintCase{"Short", 10, 10, false}),
                         [](const testing::TestParamInfo<HintCase> &info) { return info.param.name; });

// Which document is current before SQLUpdate runs: none, an SQL editor or a table window.
enum class Active { None, Sql, Table };

// shift and noexec go straight to SQLUpdate and autoSql into the AutoSQL setting;
// expectedDocuments is the document count afterwards, appended whether the script joined the
// existing editor, executed whether it ran.
struct UpdateCase
{
    const char *name;
    Active active;
    bool shift;
    bool autoSql;
    bool noexec;
    int expectedDocuments;
    bool appended;
    bool executed;
};

class SQLUpdateTest : public FormFactoryTest, public testing::WithParamInterface<UpdateCase>
{
};

// The existing editor uses connection "own" and SQLUpdate passes "given", so the connection shows
// whether the script was appended or opened anew; lastConnection answers "pane" so a fallback
// would show too.
TEST_P(SQLUpdateTest, OpensOrAppendsAndRunsOnlyWhenAllowed)
{
    const UpdateCase &c = GetParam();
    Cfg::SetBool("AutoSQL", c.autoSql);
    TestServices::get().answers.lastConnection = [] { return QStringLiteral("pane"); };
    if (c.active == Active::Sql)
        FormFactory::CreateNewSQLForm("first", "own", QString(), QString());
    else if (c.active == Active::Table)
        FormFactory::CreateNewTableForm("orders", "own", QString());

    // Worked row "ShiftOnEditorAppends": the current editor holds "first" and shift is set, so it
    // becomes "first\nselect 2", keeps "own" and stays current, with one document in all. Without
    // shift, or with a table current, a second document opens holding "select 2" on "given".
    FormFactory::SQLUpdate("select 2", "given", c.noexec, c.shift);

    EXPECT_EQ(FormFactory::documents().size(), c.expectedDocuments);
    FakeDocument *editor = fake(FormFactory::GetSQLForm());
    ASSERT_NE(editor, nullptr);
    if (c.appended) {
        EXPECT_EQ(editor->text(), "first\nselect 2");
        EXPECT_EQ(editor->connectionName(), "own");
        EXPECT_EQ(FormFactory::currentEditor(), editor);
    } else {
        EXPECT_EQ(editor->text(), "select 2");
        EXPECT_EQ(editor->connectionName(), "given");
    }
    // Whichever editor receives the script is focused exactly once.
    EXPECT_EQ(editor->focused, 1);
    // The script runs only with AutoSQL on and noexec false; row "NoExecutionWins" shows noexec
    // overriding AutoSQL.
    EXPECT_EQ(editor->executed, c.executed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SQLUpdateTest,
    testing::Values(UpdateCase{"NoTabOpensOne", Active::None, false, false, false, 1, false, false},
                    UpdateCase{"ShiftWithoutTabOpensOne", Active::None, true, false, false, 1, false, false},
                    UpdateCase{"ShiftOnEditorAppends", Active::Sql, true, false, false, 1, true, false},
                    UpdateCase{"ShiftOnTableOpensEditor", Active::Table, true, false, false, 2, false, false},
                    UpdateCase{"NoShiftOnEditorOpensAnother", Active::Sql, false, false, false, 2, false, false},
                    UpdateCase{"AutoSqlRuns", Active::None, false, true, false, 1, false, true},
                    UpdateCase{"AutoSqlRunsAppended", Active::Sql, true, true, false, 1, true, true},
                    UpdateCase{"NoExecutionWins", Active::None, false, true, true, 1, false, false}),
    [](const testing::TestParamInfo<UpdateCase> &info) { return info.param.name; });

// SQLUpdate writes the open tabs to the registry under FaultKey, the first editor's text as
// "SQL0".
TEST_F(FormFactoryTest, SQLUpdateSavesTheTabs)
{
    FormFactory::SQLUpdate("select 3", QString(), true, false);
    Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly(FormFactory::FaultKey));
    EXPECT_EQ(registry.readString("SQL0"), "select 3");
}

// An empty script makes the new editor start with the CopyText setting after macro expansion
// through the services hook, which here replaces the %author% token.
TEST_F(FormFactoryTest, EmptyScriptOpensTheExpandedHeader)
{
    Cfg::SetString("CopyText", "-- by %author%");
    TestServices::get().answers.expandMacros = [](QString text) { return text.replace("%author%", "Ann"); };
    FormFactory::SQLUpdate(QString(), QString(), true, false);
    EXPECT_EQ(FormFactory::GetSQLForm()->text(), "-- by Ann");
}

// An editor opened with no connection reports the pane's last connection, while a table window
// opened with none reports an empty name.
TEST_F(FormFactoryTest, EditorFallsBackToThePaneConnectionAndTableWindowDoesNot)
{
    TestServices::get().answers.lastConnection = [] { return QStringLiteral("pane"); };
    FormFactory::CreateNewSQLForm("x", QString(), QString(), QString());
    EXPECT_EQ(FormFactory::GetConnectionName(), "pane");
    FormFactory::CreateNewTableForm("orders", QString(), QString());
    EXPECT_EQ(FormFactory::GetConnectionName(), "");
}

// CloneSQL opens a second editor with the current editor's text and connection, and leaves it
// unexecuted even with AutoSQL on.
TEST_F(FormFactoryTest, CloneKeepsTheConnectionAndNeverRuns)
{
    Cfg::SetBool("AutoSQL", true);
    TestServices::get().answers.lastConnection = [] { return QStringLiteral("pane"); };
    FormFactory::CreateNewSQLForm("delete from t", "source", QString(), QString());
    FormFactory::CloneSQL();
    ASSERT_EQ(FormFactory::documents().size(), 2);
    FakeDocument *clone = fake(FormFactory::GetSQLForm());
    EXPECT_EQ(clone->text(), "delete from t");
    EXPECT_EQ(clone->connectionName(), "source");
    EXPECT_EQ(clone->executed, 0);
}

// GetSQL returns the whole text while the selection is empty and the selection once one is set.
TEST_F(FormFactoryTest, GetSqlTakesTheSelectionFirst)
{
    FormFactory::CreateNewSQLForm("select 1; select 2", QString(), QString(), QString());
    EXPECT_EQ(FormFactory::GetSQL(), "select 1; select 2");
    fake(FormFactory::GetSQLForm())->selection = "select 2";
    EXPECT_EQ(FormFactory::GetSQL(), "select 2");
}

// With the Chart creator removed, CreateNewBIForm throws DocumentKindUnavailable carrying a
// user-facing message, and no tab is added, not even the plus page.
TEST_F(FormFactoryTest, KindWithoutWindowSaysItIsNotAvailable)
{
    FormFactory::unregisterCreator(DocumentKind::Chart);
    try {
        FormFactory::CreateNewBIForm("select 1", QString(), QString(), QString());
        FAIL() << "expected DocumentKindUnavailable";
    } catch (const DocumentKindUnavailable &e) {
        EXPECT_STREQ(e.what(), "The chart window is not available in this build.");
    }
    EXPECT_EQ(scope.strip.count(), 0);
}

// nextFailOpen makes the fake table fail to open "gone"; the runtime_error reaches the caller, yet
// the table tab stays current (GetFormType 3) with the plus page still last.
TEST_F(FormFactoryTest, TableThatCannotOpenKeepsItsTab)
{
    scope.nextFailOpen = {"gone"};
    EXPECT_THROW(FormFactory::CreateNewTableForm("gone", "db", QString()), std::runtime_error);
    EXPECT_EQ(FormFactory::GetFormType(), 3);
    EXPECT_EQ(scope.captions().last(), "+");
}

// A path that does not exist yields a null editor and leaves the strip empty.
TEST_F(FormFactoryTest, MissingFileOpensNothing)
{
    EXPECT_EQ(FormFactory::CreateNewSQLFormFromFile("/no/such/file.sql", QString()), nullptr);
    EXPECT_EQ(scope.strip.count(), 0);
}

// Line endings are normalised and the trailing break dropped: "select 1\r\nfrom dual\r\n" reads
// back as "select 1\nfrom dual". The editor keeps the path and the status bar names it.
TEST_F(FormFactoryTest, FileOpensWithItsTextAndName)
{
    TempDir dir;
    const QString file = dir.file("q.sql");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("select 1\r\nfrom dual\r\n");
    out.close();
    IDocumentForm *editor = FormFactory::CreateNewSQLFormFromFile(file, QString());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "select 1\nfrom dual");
    EXPECT_EQ(editor->fileName(), file);
    ASSERT_FALSE(TestServices::get().statusTexts.isEmpty());
    EXPECT_EQ(TestServices::get().statusTexts.last(), " Last file : " + file);
}

// With settings reset GetColors fills every out parameter with its default and turns colouring on;
// DisableColorHi only switches colorize off.
TEST_F(FormFactoryTest, ColoursHaveTheirDefaults)
{
    bool colorize = false;
    qint32 first = 0, last = 0, selected = 0, found = 0, font = 0;
    FormFactory::GetColors(colorize, first, last, selected, found, font);
    EXPECT_TRUE(colorize);
    EXPECT_EQ(first, 0xFFFFFF);
    EXPECT_EQ(last, 0xF0FBFF);
    EXPECT_EQ(selected, 0xF0CAA6);
    EXPECT_EQ(found, 0xF0FBFF);
    EXPECT_EQ(font, 0x000FFF);
    Cfg::SetBool("DisableColorHi", true);
    FormFactory::GetColors(colorize, first, last, selected, found, font);
    EXPECT_FALSE(colorize);
}

} // namespace
