/*
 * Tests TSQLForm, the SQL editor window, against a real SQLite database reached through an ODBC
 * connection named "local". TestServices answers its history, confirmation and completion calls.
 * Before each test the fixture points DataDir at a temp dir, resets Cfg and saves the connection.
 * It then installs callbacks that record history rows and questions, and shows and focuses the
 * form so key events reach the editor. Tests cover caption and hint, zoom commands and shortcuts,
 * which keys beat Scintilla's own bindings, Enter handling, result tabs, refresh, confirmations
 * and beeps, text helpers, plan and delimiter schemas, completion and search. The popup stays null
 * unless a test makes a FakePopup, so completion calls get nullptr by default.
 */
#include "workbench/sqlform/TSQLForm.h"
#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TCustomADODataSet.h"
#include "platform/ado/TField.h"
#include "shell/ActionTable.h"
#include "shell/OptionsDefaults.h"
#include "shell/TAForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/support/TestServices.h"
#include "workbench/files/EditorFiles.h"
#include "workbench/results/TExForm.h"
#include "workbench/sqlform/ICompletionPopup.h"

#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

#include <memory>

namespace {

// One recorded addToHistory call, with the statement trimmed so tests compare it without
// surrounding whitespace.
struct HistoryRow
{
    QString statement;
    qint32 rows;
    QString result;
    QString connection;
};

// A completion window that only records what the editor asks of it.
class FakePopup : public ICompletionPopup
{
public:
    bool CodeOpen() const override { return codeOpen; }
    void setCodeOpen(bool open) override { codeOpen = open; }
    bool isShowing() const override { return showing; }
    QString EnteredCode() const override { return entered; }
    void setEnteredCode(const QString &text) override { entered = text; }
    void setConnectionName(const QString &name) override { connection = name; }
    void refreshList() override {}
    // Each call records the entered text, so tests see the sequence of typed prefixes that reached
    // the list.
    void loadLists() override { loaded.append(entered); }
    void placeAt(const QPoint &) override {}
    void showPopup() override { showing = true; }
    // Closing also clears codeOpen, the way a real list would end the open session.
    void closePopup() override
    {
        showing = false;
        codeOpen = false;
    }
    void insertCurrent() override { ++inserted; }
    void chooseCurrent() override { ++chosen; }
    bool focusFirst() override { return false; }

    // Public so tests can read and set what the form asked of the popup.
    bool codeOpen = false;
    bool showing = false;
    QString entered;
    QString connection;
    QStringList loaded;
    int inserted = 0;
    int chosen = 0;
};

class TSQLFormTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Folders point into the temp dir, so schemas and files the tests write never leave it.
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        // Settings go back to defaults, so options one test sets do not reach the next.
        Cfg::Reset();
        m_database = m_dir.file("editor.db");
        // The empty third argument gives the connection no schema; later tests save it again with
        // "plan" or "batches".
        SaveCustomConnection("local", TestDatabases::sqliteOdbcString(m_database), QString());
        TestServices::Answers &answers = TestServices::get().answers;
        answers.addToHistory = [this](const QString &statement, const QDateTime &, qint32 rows, const QString &result,
                                      const QString &connection) {
            history.append(HistoryRow{statement.trimmed(), rows, result, connection});
        };
        answers.confirm = [this](const QString &question) {
            questions.append(question);
            // The reply is the fixture's answer member, so a test sets it before running a
            // statement.
            return answer;
        };
        // The callback reads the pointer at each call, so a popup a test creates after SetUp is
        // still the one the form gets.
        answers.completion = [this]() -> ICompletionPopup * { return popup.get(); };
        form = std::make_unique<TSQLForm>();
        form->UpdateConnection("local");
        form->resize(800, 600);
        form->show();
        form->activateWindow();
        // Key clicks reach the editor only once the window is active, so the fixture stops here if
        // it never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        editorWidget()->setFocus();
    }

    void TearDown() override
    {
        // The form is destroyed first, while the settings and folders it was built with still
        // exist.
        form.reset();
        Cfg::Reset();
        DataDir::Reset();
    }

    // Runs setup SQL on a new connection to the same file, outside the form, so no history is
    // recorded.
    void exec(const QString &sql)
    {
        TADOConnection connection;
        connection.setConnectionString(TestDatabases::sqliteOdbcString(m_database));
        connection.open();
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    }

    // The inner Scintilla widget, where key events must be sent.
    QWidget *editorWidget() const { return form->GSQL->scintilla(); }

    TempDir m_dir;
    QString m_database;
    std::unique_ptr<FakePopup> popup;
    std::unique_ptr<TSQLForm> form;
    QList<HistoryRow> history;
    QStringList questions;
    bool answer = true;
};

int beeps()
{
    // The number of recorded "beep" calls made so far.
    return int(TestServices::get().calls.count("beep"));
}

QString status()
{
    const QStringList &texts = TestServices::get().statusTexts;
    // The latest status text, or an empty string when none was shown.
    return texts.isEmpty() ? QString() : texts.last();
}

// The caption expected from a note, a text and an optional file; an empty file means none.
struct CaptionCase
{
    const char *name;
    const char *note;
    const char *text;
    const char *file;
    const char *caption;
};

// Captions read "connection :: kind" with two trailing spaces; a note replaces the whole caption,
// two statements make a multi script, and a file shows by its base name.
const CaptionCase captionCases[] = {
    {"NoteWins", "Orders", "select 1 from dual", "", "Orders  "},
    {"ScriptKind", "", "select 1 from dual", "", "local :: Select Script  "},
    {"MultiScript", "", "select 1 from dual;\r\nselect 2 from dual;\r\n", "", "local :: Multi script  "},
    {"FileName", "", "select 1 from dual", "scripts/report.sql", "local :: report.sql  "},
};

class TSQLFormCaptionTest : public TSQLFormTest, public testing::WithParamInterface<CaptionCase>
{
};

TEST_P(TSQLFormCaptionTest, CaptionFollowsNoteFileAndScriptKind)
{
    const CaptionCase &c = GetParam();
    form->setText(c.text);
    // c.file is never null, so the first character tells an empty name from a real one.
    if (*c.file) {
        form->setFileName(m_dir.file(c.file));
        // As loaded: no changes since.
        form->GSQL->setModified(false);
    }
    form->SetNote(c.note);
    EXPECT_EQ(form->windowTitle(), c.caption);
}

// A '*' after the file name marks unsaved edits, and SaveExecute clears it.
TEST_F(TSQLFormTest, UnsavedChangesToTheFileMarkTheCaption)
{
    const QString file = m_dir.file("report.sql");
    put(file, "select 1");
    form->files()->ReloadFilename(file);
    EXPECT_EQ(form->windowTitle(), "local :: report.sql  ");
    form->GSQL->setCaretPosition(0);
    editorWidget()->setFocus();
    QTest::keyClicks(editorWidget(), "x");
    EXPECT_EQ(form->windowTitle(), "local :: report.sql*  ");
    form->SaveExecute();
    EXPECT_EQ(form->windowTitle(), "local :: report.sql  ");
}

INSTANTIATE_TEST_SUITE_P(Captions, TSQLFormCaptionTest, testing::ValuesIn(captionCases),
                         [](const testing::TestParamInfo<CaptionCase> &info) { return info.param.name; });

TEST_F(TSQLFormTest, HintIsTheTextCutAt555)
{
    form->setText(QString(600, u'x'));
    // Text longer than 555 units is cut at 555 and ends with "..."; shorter text is shown whole.
    EXPECT_EQ(form->hint(), QString(555, u'x') + "...");
    form->setText("select 1");
    EXPECT_EQ(form->hint(), "select 1");
}

struct ZoomCase
{
    const char *name;
    QStringList commands;
    int zoom;
};

// Each IncreaseZoom adds 10, each DecreaseZoom takes 10 away, and NoZoom goes back to 100.
const ZoomCase zoomCases[] = {
    {"ZoomIn", {"IncreaseZoom"}, 110},
    {"ZoomInTwice", {"IncreaseZoom", "IncreaseZoom"}, 120},
    {"ZoomOut", {"DecreaseZoom", "DecreaseZoom"}, 80},
    {"BackToHundred", {"IncreaseZoom", "IncreaseZoom", "NoZoom"}, 100},
};

class TSQLFormZoomTest : public TSQLFormTest, public testing::WithParamInterface<ZoomCase>
{
};

TEST_P(TSQLFormZoomTest, ZoomsInStepsOfTen)
{
    for (const QString &command : GetParam().commands)
        form->action(command)->trigger();
    EXPECT_EQ(form->GSQL->zoom(), GetParam().zoom);
}

INSTANTIATE_TEST_SUITE_P(Zoom, TSQLFormZoomTest, testing::ValuesIn(zoomCases),
                         [](const testing::TestParamInfo<ZoomCase> &info) { return info.param.name; });

// No two commands may hold the same key, compared by the shortcut's text.
TEST_F(TSQLFormTest, CommandsShareNoShortcut)
{
    QStringList seen;
    for (QAction *action : form->actionList()) {
        if (action->shortcut().isEmpty())
            continue;
        const QString key = action->shortcut().toString();
        EXPECT_FALSE(seen.contains(key)) << key.toStdString();
        seen.append(key);
    }
    // Ctrl+Shift+0 is taken by DecreaseZoom, and NoZoom has a caption but no key.
    EXPECT_EQ(form->action("DecreaseZoom")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0));
    EXPECT_TRUE(form->action("NoZoom")->shortcut().isEmpty());
    EXPECT_EQ(form->action("NoZoom")->text(), "No zoom");
}

struct KeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int zoom;
    int historyRows;
};

// F5 runs the statement and records one history row; Ctrl+Shift+0 only zooms out to 90.
const KeyCase keyCases[] = {
    {"F5Executes", Qt::Key_F5, Qt::NoModifier, 100, 1},
    {"CtrlShift0ZoomsOut", Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier, 90, 0},
};

class TSQLFormKeyTest : public TSQLFormTest, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(TSQLFormKeyTest, KeysReachTheCommands)
{
    form->setText("select 1 as one");
    editorWidget()->setFocus();
    QTest::keyClick(editorWidget(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(form->GSQL->zoom(), GetParam().zoom);
    EXPECT_EQ(history.size(), GetParam().historyRows);
}

INSTANTIATE_TEST_SUITE_P(Keys, TSQLFormKeyTest, testing::ValuesIn(keyCases),
                         [](const testing::TestParamInfo<KeyCase> &info) { return info.param.name; });

struct ProgramKeyCase
{
    const char *name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

class TSQLFormProgramKeyTest : public TSQLFormTest, public testing::WithParamInterface<ProgramKeyCase>
{
};

// Keys Scintilla binds to its own commands (cut the line, transpose lines, duplicate, upper-case) run the
// program's command of that key instead, and the text stays as it was.
TEST_P(TSQLFormProgramKeyTest, TheProgramsCommandWinsOverTheEditorsBinding)
{
    // The sequence under test is built from the case's modifiers and key.
    const QKeySequence key(QKeyCombination(GetParam().modifiers, GetParam().key));
    int runs = 0;
    // The form owns the action, so it is destroyed with the form in TearDown.
    auto *command = new QAction(form.get());
    command->setShortcut(key);
    QObject::connect(command, &QAction::triggered, [&runs] { ++runs; });
    form->addAction(command);
    const QString text = QStringLiteral("select 1\nselect 2");
    form->setText(text);
    // Selecting "select" gives Ctrl+Shift+U something to upper-case, so an unchanged text shows
    // that the editor's binding did not run.
    form->GSQL->setSelection(0, 6);
    editorWidget()->setFocus();
    // Pressing twice checks that the program's command wins every time, not only the first.
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(editorWidget(), GetParam().key, GetParam().modifiers);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(form->GSQL->text(), text);
}

INSTANTIATE_TEST_SUITE_P(Keys, TSQLFormProgramKeyTest,
                         testing::Values(ProgramKeyCase{"CtrlL", Qt::Key_L, Qt::ControlModifier},
                                         ProgramKeyCase{"CtrlT", Qt::Key_T, Qt::ControlModifier},
                                         ProgramKeyCase{"CtrlD", Qt::Key_D, Qt::ControlModifier},
                                         ProgramKeyCase{"CtrlShiftU", Qt::Key_U,
                                                        Qt::ControlModifier | Qt::ShiftModifier}),
                         [](const testing::TestParamInfo<ProgramKeyCase> &info) { return info.param.name; });

TEST_F(TSQLFormTest, KeysNoCommandHoldsKeepTheEditorsBinding)
{
    form->setText(QStringLiteral("select 1\nselect 2"));
    form->GSQL->setCaretPosition(0);
    editorWidget()->setFocus();
    // Scintilla's "cut the line".
    QTest::keyClick(editorWidget(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(form->GSQL->text(), "select 2");
}

TEST_F(TSQLFormTest, EnterExecutesOnlyWithEnterExec)
{
    for (const bool enterExec : {false, true}) {
        SCOPED_TRACE(enterExec);
        history.clear();
        // The option is rewritten each round, so the second round sees true.
        Cfg::SetBool(OptionsDefaults::EnterExec, enterExec);
        form->setText("select 1 as one");
        form->GSQL->setCaretPosition(form->GSQL->length());
        // The caret sits at the end, so Enter adds a line and the text has two lines in both
        // rounds.
        QTest::keyClick(editorWidget(), Qt::Key_Return);
        EXPECT_EQ(history.size(), enterExec ? 1 : 0);
        EXPECT_EQ(form->GSQL->lineCount(), 2) << "the Enter still breaks the line";
    }
}

TEST_F(TSQLFormTest, SelectOpensResultTabAndClosingHidesTheStrip)
{
    exec("create table t (id int, name text)");
    exec("insert into t values (1, 'a'), (2, 'b')");
    form->setText("select * from t");
    // The result strip stays hidden until a statement opens a tab.
    EXPECT_FALSE(form->Grids->isVisibleTo(form.get()));
    form->SmartExecExecute();
    ASSERT_EQ(form->Grids->count(), 1);
    // The tab's caption carries the row count of its result.
    EXPECT_EQ(form->Grids->tabText(0), "Result :: 2 rows");
    EXPECT_TRUE(form->Grids->isVisibleTo(form.get()));
    ASSERT_NE(form->GetGridDS(), nullptr);
    EXPECT_EQ(form->GetGridDS()->recordCount(), 2);
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].statement, "select * from t");
    EXPECT_EQ(history[0].rows, 2);
    EXPECT_EQ(history[0].connection, "local");
    // Closing the only tab removes it, hides the strip, and leaves no grid data set.
    form->action("ExCloseForm")->trigger();
    EXPECT_EQ(form->Grids->count(), 0);
    EXPECT_FALSE(form->Grids->isVisibleTo(form.get()));
    EXPECT_EQ(form->GetGridDS(), nullptr);
}

// One editing command: its menu caption and shortcut, a selection and optional typed text, and the
// text, selection and clipboard expected after it runs.
struct EditCase
{
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    int selStart;
    int selLength;
    const char *typed;
    const char *expectedText;
    const char *expectedSelection;
    const char *expectedClipboard;
};

// On the text «select 1» with the clipboard holding «abc».
const EditCase editCases[] = {
    {"EditCopy1", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), 0, 6, "", "select 1", "select", "select"},
    {"EditCut1", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X), 0, 7, "", "1", "", "select "},
    {"EditPaste1", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), 7, 1, "", "select abc", "", "abc"},
    {"EditDelete1", "&Delete", QKeySequence(Qt::Key_Delete), 6, 2, "", "select", "", "abc"},
    {"EditUndo1", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z), 8, 0, "0", "select 1", "", "abc"},
    {"EditSelectAll1", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A), 0, 0, "", "select 1", "select 1", "abc"},
};

class TSQLFormEditTest : public TSQLFormTest, public testing::WithParamInterface<EditCase>
{
};

TEST_P(TSQLFormEditTest, EditorMenuCarriesTheEditingCommands)
{
    const EditCase &c = GetParam();
    QAction *edit = nullptr;
    // The entry is found by objectName, which equals the case name.
    for (QAction *entry : form->SQLMenu->actions()) {
        if (entry->objectName() == c.name)
            edit = entry;
    }
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), c.caption);
    EXPECT_EQ(edit->shortcut(), c.shortcut);
    // The clipboard holds "abc" before each case, so Paste inserts it and other commands must
    // leave it.
    QApplication::clipboard()->setText("abc");
    form->setText("select 1");
    form->GSQL->setSelection(c.selStart, c.selLength);
    // Text typed before the command gives Undo an edit to take back: "0" at 8 is undone, restoring
    // "select 1".
    if (*c.typed)
        form->GSQL->insertAtCaret(c.typed);
    edit->trigger();
    EXPECT_EQ(form->GSQL->text(), c.expectedText);
    EXPECT_EQ(form->GSQL->selectedText(), c.expectedSelection);
    EXPECT_EQ(QApplication::clipboard()->text(), c.expectedClipboard);
}

INSTANTIATE_TEST_SUITE_P(Edit, TSQLFormEditTest, testing::ValuesIn(editCases),
                         [](const testing::TestParamInfo<EditCase> &info) { return info.param.name; });

// Each editing entry in the editor's menu must be the same QAction object as the main window's,
// compared by pointer, so both share one command.
TEST_F(TSQLFormTest, EditorMenuSharesTheMainWindowsEditingCommands)
{
    TAForm main;
    TSQLForm editor;
    const QList<QAction *> entries = editor.SQLMenu->actions();
    for (const EditCase &c : editCases) {
        QAction *shared = main.actLst->action(c.name);
        ASSERT_NE(shared, nullptr) << c.name;
        EXPECT_TRUE(entries.contains(shared)) << c.name;
    }
}

struct RefreshCase
{
    const char *name;
    const char *statement;
    bool refreshable;
    // Ids left in the table after one run and one refresh, joined in order.
    const char *idsAfterRefresh;
};

// A refresh runs the tab's statement again: only a plain query may be run twice.
const RefreshCase refreshCases[] = {
    {"Select", "select id from t", true, "1"},
    // The SQLite driver gives rows back for RETURNING only behind a WITH clause.
    {"InsertReturning", "with x as (select 5 as a) insert into t select a from x returning id", false, "1,5"},
    {"UpdateReturning", "with x as (select 1 as a) update t set id = id + 1 returning id", false, "2"},
};

class TSQLFormRefreshTest : public TSQLFormTest, public testing::WithParamInterface<RefreshCase>
{
};

TEST_P(TSQLFormRefreshTest, OnlyAQueryResultRunsAgainOnRefresh)
{
    const RefreshCase &c = GetParam();
    exec("create table t (id int)");
    exec("insert into t values (1)");
    form->setText(c.statement);
    form->SmartExecExecute();
    ASSERT_EQ(form->Grids->count(), 1);
    auto *tab = qobject_cast<TExForm *>(form->Grids->widget(0));
    ASSERT_NE(tab, nullptr);
    // Both refresh commands are enabled only for a plain query.
    EXPECT_EQ(tab->action("UpdateTimer")->isEnabled(), c.refreshable);
    EXPECT_EQ(tab->action("UpdateTimerEnable")->isEnabled(), c.refreshable);
    const qint64 rows = tab->SelfQuery()->recordCount();
    // Refresh is tried both through the action and by calling UpdateTimer directly.
    tab->action("UpdateTimer")->trigger();
    tab->UpdateTimer();
    // After a refresh the tab still has its rows and an open query, whether or not the statement
    // ran again.
    EXPECT_EQ(tab->SelfQuery()->recordCount(), rows) << "the tab keeps its rows";
    EXPECT_TRUE(tab->SelfQuery()->active());

    TADOConnection connection;
    connection.setConnectionString(TestDatabases::sqliteOdbcString(m_database));
    connection.open();
    TADOQuery ids;
    ids.setConnection(&connection);
    // group_concat over an ordered subquery gives the ids as a comma list: "1,5" shows the insert
    // ran once, and "2" shows the update ran once.
    ids.setSql("select group_concat(id) from (select id from t order by id)");
    ids.open();
    EXPECT_EQ(ids.fields(0)->asString(), c.idsAfterRefresh);
}

INSTANTIATE_TEST_SUITE_P(Refresh, TSQLFormRefreshTest, testing::ValuesIn(refreshCases),
                         [](const testing::TestParamInfo<RefreshCase> &info) { return info.param.name; });

// One execution: the text, the WarningCode option, the reply to any question, and the expected
// questions, beeps and history rows.
struct ExecuteCase
{
    const char *name;
    const char *text;
    bool warningCode;
    bool answer;
    int questions;
    int beeps;
    int historyRows;
};

// "sel" is too short, so it beeps and runs nothing; delete or update without a where clause asks
// first, and a No stops it; with WarningCode off even drop table runs without a question.
const ExecuteCase executeCases[] = {
    {"ShortTextBeeps", "sel", true, true, 0, 1, 0},
    {"DeleteWithoutWhereAsks", "delete from t", true, true, 1, 0, 1},
    {"NoStopsTheRun", "delete from t", true, false, 1, 0, 0},
    {"UpdateWithoutWhereAsks", "update t set name = 'x'", true, false, 1, 0, 0},
    {"DeleteWithWhereRunsAtOnce", "delete from t where id = 1", true, true, 0, 0, 1},
    {"WarningOffRunsAtOnce", "drop table t", false, true, 0, 0, 1},
};

class TSQLFormExecuteTest : public TSQLFormTest, public testing::WithParamInterface<ExecuteCase>
{
};

TEST_P(TSQLFormExecuteTest, ExecuteBeepsAsksAndRuns)
{
    const ExecuteCase &c = GetParam();
    exec("create table t (id int, name text)");
    if (!c.warningCode)
        Cfg::SetBool(OptionsDefaults::WarningCode, false);
    answer = c.answer;
    form->setText(c.text);
    form->SmartExecExecute();
    EXPECT_EQ(questions.size(), c.questions);
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_EQ(history.size(), c.historyRows);
}

INSTANTIATE_TEST_SUITE_P(Execute, TSQLFormExecuteTest, testing::ValuesIn(executeCases),
                         [](const testing::TestParamInfo<ExecuteCase> &info) { return info.param.name; });

TEST_F(TSQLFormTest, ExecuteRunsTheSelectionOnly)
{
    exec("create table t (id int)");
    form->setText("insert into t values (1);\ninsert into t values (2);");
    // The first 24 units are "insert into t values (1)" without its ';', so only that statement
    // runs.
    form->GSQL->setSelection(0, 24);
    form->SmartExecExecute();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].statement, "insert into t values (1)");
    EXPECT_EQ(history[0].rows, 1);
}

TEST_F(TSQLFormTest, SetTextReplacesSelectionOrWholeText)
{
    form->setText("select a from t");
    // With no selection, SetText and GetText work on the whole text.
    form->SetText("select b from u");
    EXPECT_EQ(form->GetText(), "select b from u");
    // With a selection, GetText returns only it ("b"), and SetText replaces only it.
    form->GSQL->setSelection(7, 1);
    EXPECT_EQ(form->GetText(), "b");
    form->SetText("c");
    EXPECT_EQ(form->GSQL->text(), "select c from u");
}

// An import's script arrives after a line break, the text before it kept.
TEST_F(TSQLFormTest, AppendTextAddsALineBreakAndTheText)
{
    // Both word-wrap settings are tried, and the wrap state set before must survive the append.
    for (const bool wrap : {false, true}) {
        form->GSQL->setWordWrap(wrap);
        form->setText("select 1;");
        form->appendText("insert into t values ('\u00e9');\ninsert into t values (2);");
        EXPECT_EQ(form->text(), "select 1;\ninsert into t values ('\u00e9');\ninsert into t values (2);");
        EXPECT_EQ(form->GSQL->wordWrap(), wrap);
    }
}

TEST_F(TSQLFormTest, GetFieldsDropsTheOwnerWhenNeeded)
{
    exec("create table emp (empno int, ename text)");
    // The field list begins with a space, and an owner prefix such as "scott." is dropped before
    // the table is looked up.
    EXPECT_EQ(form->GetFields("emp"), " empno, ename");
    EXPECT_EQ(form->GetFields("scott.emp"), " empno, ename");
}

TEST_F(TSQLFormTest, PlanWithoutSchemaStatementsSaysSo)
{
    form->setText("select 1 as one");
    // Shift+F5 asks for a plan; without a schema it runs nothing and says so in the status line.
    QTest::keyClick(editorWidget(), Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(history.isEmpty());
    EXPECT_TRUE(status().contains("explain plan")) << status().toStdString();
}

TEST_F(TSQLFormTest, PlanRunsTheSchemaStatements)
{
    ASSERT_TRUE(QDir().mkpath(DataDir::GetSchemasDir()));
    QFile schema(DataDir::GetSchemasDir() + "plan.scm");
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    // The schema gives the statement delimiter, an Explain template whose %s takes the statement,
    // and a View statement run after it.
    schema.write(
        "[Schema]\r\nDelimiter=;\r\n[Plan]\r\nExplain=explain query plan %s\r\nView=select 'done' as plan\r\n");
    schema.close();
    SaveCustomConnection("local", TestDatabases::sqliteOdbcString(m_database), "plan");
    exec("create table t (id int)");
    form->setText("select * from t where id = 1");
    form->PlanExecute();
    // Two statements run, the explain and the view, each recorded and each opening a tab.
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].statement, "explain query plan select * from t where id = 1");
    EXPECT_EQ(history[0].result, ScriptRunner::Success);
    EXPECT_EQ(history[1].statement, "select 'done' as plan");
    EXPECT_EQ(form->Grids->count(), 2);
}

TEST_F(TSQLFormTest, ScriptSplitsAtTheConnectionsOwnDelimiter)
{
    ASSERT_TRUE(QDir().mkpath(DataDir::GetSchemasDir()));
    QFile schema(DataDir::GetSchemasDir() + "batches.scm");
    ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
    // This schema's delimiter is "go", so the lines holding it split the text into two statements.
    schema.write("[Schema]\r\nDelimiter=go\r\n");
    schema.close();
    SaveCustomConnection("local", TestDatabases::sqliteOdbcString(m_database), "batches");
    exec("create table t (id int)");
    form->setText("insert into t values (1)\ngo\ninsert into t values (2)\ngo\n");
    form->SmartExecExecute();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[1].statement, "insert into t values (2)");
}

TEST_F(TSQLFormTest, ToHistoryAddsTheWholeText)
{
    form->setText("select 1 from dual");
    // ToHistoryA records the whole text without running it: 0 rows, no result, no connection.
    form->action("ToHistoryA")->trigger();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].statement, "select 1 from dual");
    EXPECT_EQ(history[0].rows, 0);
    EXPECT_TRUE(history[0].result.isEmpty());
    EXPECT_TRUE(history[0].connection.isEmpty());
}

TEST_F(TSQLFormTest, TypingOpensCompletionWithTheTypedWord)
{
    // With SmartAutocomplete on, each typed letter loads the lists with the word so far, in upper
    // case.
    Cfg::SetBool(OptionsDefaults::SmartAutocomplete, true);
    popup = std::make_unique<FakePopup>();
    form->setText(QString());
    editorWidget()->setFocus();
    QTest::keyClicks(editorWidget(), "sel");
    EXPECT_EQ(popup->loaded, QStringList({"S", "SE", "SEL"}));
    EXPECT_EQ(popup->connection, "local");
    // The connection name reaches the popup, and a completion session is open.
    EXPECT_TRUE(popup->CodeOpen());

    // The list opened by itself: the Enter breaks the line as ever.
    QTest::keyClick(editorWidget(), Qt::Key_Return);
    EXPECT_EQ(popup->chosen, 0);
    EXPECT_FALSE(popup->isShowing());
    EXPECT_EQ(form->GSQL->text(), "sel\n");
}

// A list the user opened with CodeCompletionExecute takes the Enter: chooseCurrent runs once and
// no line break is added.
TEST_F(TSQLFormTest, EnterChoosesFromTheListTheUserOpened)
{
    popup = std::make_unique<FakePopup>();
    form->setText(QStringLiteral("sel"));
    form->GSQL->setCaretPosition(3);
    editorWidget()->setFocus();
    form->CodeCompletionExecute();
    ASSERT_TRUE(popup->isShowing());
    QTest::keyClick(editorWidget(), Qt::Key_Return);
    EXPECT_EQ(popup->chosen, 1);
    EXPECT_EQ(form->GSQL->text(), "sel") << "the Enter is swallowed while completion is open";
}

TEST_F(TSQLFormTest, TypingOpensNoCompletionByDefault)
{
    // Deleting the option falls back to its default, under which typing opens no list.
    Cfg::DeleteValue(OptionsDefaults::SmartAutocomplete);
    popup = std::make_unique<FakePopup>();
    form->setText(QString());
    editorWidget()->setFocus();
    QTest::keyClicks(editorWidget(), "sel");
    EXPECT_TRUE(popup->loaded.isEmpty());
    EXPECT_FALSE(popup->isShowing());
}

TEST_F(TSQLFormTest, CaretLineCountsUtf16Units)
{
    // é is one unit, the musical sign two, x one, so the text is 4 units long.
    form->setText(QString::fromUtf8("é𝄞x"));
    form->GSQL->setModified(false);
    form->GSQL->setCaretPosition(form->GSQL->length());
    // Col is the caret's column in UTF-16 units and Len the text length; the '*' after typing
    // marks the text as modified.
    EXPECT_EQ(form->caretLineText(), " Ln 1, Col 4, Len 4 ");
    QTest::keyClicks(editorWidget(), "y");
    EXPECT_EQ(form->caretLineText(), " Ln 1, Col 5, Len 5 *");
}

TEST_F(TSQLFormTest, WordAtCaretRunsBetweenBlanks)
{
    form->setText("select emp.name from emp");
    // Position 9 is inside "emp.name"; the word runs between blanks, so the dot stays in it.
    form->GSQL->setCaretPosition(9);
    EXPECT_EQ(form->WordAtCaret(), "emp.name");
}

TEST_F(TSQLFormTest, CommentCommands)
{
    form->setText("select 1\nfrom t");
    form->GSQL->setSelection(0, 8);
    form->action("CommentBlock")->trigger();
    EXPECT_EQ(form->GSQL->text(), "/*select 1*/\nfrom t");
    form->GSQL->setCaret(1, 0);
    form->action("CommentLine")->trigger();
    EXPECT_EQ(form->GSQL->text(), "/*select 1*/\n-- from t");
}

} // namespace

namespace {

TEST_F(TSQLFormTest, FindAsksToSearchAgainFromTheStart)
{
    QStringList asked;
    // The search's question goes through askError; answering true makes it search again from the
    // start.
    TestServices::get().answers.askError = [&asked](const QString &question) {
        asked.append(question);
        return true;
    };
    form->setText("select name from emp where x = 1");
    // From 20 the only "name" is behind the caret, so the first search finds nothing, asks, and
    // then finds it at 7.
    form->GSQL->setCaretPosition(20);
    EXPECT_TRUE(form->FindInSQLByText("name", {}, false));
    EXPECT_EQ(asked, QStringList({"Text not found! Search again?"}));
    EXPECT_EQ(form->GSQL->selStart(), 7);
    EXPECT_EQ(form->GSQL->selLength(), 4);
    EXPECT_TRUE(form->FindInSQLByText("emp", {}, true));
    // The next search starts after the found "name" and finds "emp" at 17; a word not in the text
    // returns false.
    EXPECT_EQ(form->GSQL->selStart(), 17);
    EXPECT_FALSE(form->FindInSQLByText("missing", {}, true));
}

} // namespace

namespace {

// The names a result tab shows, in its order.
QStringList namesShown(TExForm &tab)
{
    // Walks the tab's data set from its first row, so it leaves the cursor at the end.
    QStringList names;
    TCustomADODataSet *rows = tab.dataSet();
    for (rows->first(); !rows->eof(); rows->next())
        names << rows->fields(0)->asString();
    return names;
}

TEST_F(TSQLFormTest, ResultTabsKeepTheirOwnDatabaseWhenTheEditorSwitches)
{
    exec("create table t (name text)");
    exec("insert into t values ('first')");
    const QString other = m_dir.file("other.db");
    // A second connection to its own database, whose table holds a different name.
    SaveCustomConnection("other", TestDatabases::sqliteOdbcString(other), QString());
    {
        TADOConnection connection;
        connection.setConnectionString(TestDatabases::sqliteOdbcString(other));
        connection.open();
        TADOCommand command(&connection);
        command.setCommandText("create table t (name text)");
        command.execute();
        command.setCommandText("insert into t values ('second')");
        command.execute();
    }
    form->setText("select name from t");
    form->SmartExecExecute();
    // qWaitFor polls until the tab appears, and the test stops if it never does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Grids->count() == 1; }));
    // The editor switches connections between runs, so each tab must keep the connection it ran
    // on.
    form->UpdateConnection("other");
    form->SmartExecExecute();
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->Grids->count() == 2; }));
    auto *first = qobject_cast<TExForm *>(form->Grids->widget(0));
    auto *second = qobject_cast<TExForm *>(form->Grids->widget(1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(namesShown(*first), QStringList({"first"}));
    EXPECT_EQ(namesShown(*second), QStringList({"second"}));
    exec("insert into t values ('again')");
    // Refreshing the first tab rereads the local database and shows the new row; the second tab
    // still reads its own database.
    first->action("UpdateTimer")->trigger();
    EXPECT_EQ(namesShown(*first), QStringList({"first", "again"}));
    EXPECT_EQ(first->connectionName(), "local");
    second->action("UpdateTimer")->trigger();
    EXPECT_EQ(namesShown(*second), QStringList({"second"}));
}

} // namespace
