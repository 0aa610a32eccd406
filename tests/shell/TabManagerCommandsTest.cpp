/*
 * Exercises the form factory's editor commands against a text editor double whose find and replace
 * work on a real string. The commands covered are go to line, find and replace, version control,
 * refactoring, export, script execution, configuration, services and cloud save. The fixture
 * registers the double as the SQL editor creator and fakes the text prompt and the version-control
 * service, so every prompt caption and outgoing call lands in a list. An EditorLog, held by
 * reference by each editor the fixture creates, collects what the editors were asked, and the
 * fixture's reference members are aliases into it. Other document kinds come from a fake factory
 * scope whose strip holds the open pages.
 */
#include "FakeDocument.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/desktop/RecordingDesktop.h"
#include "shell/FormFactory.h"
#include "shell/commands/TFindDialog.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the editors of one test were asked and answer with.
struct EditorLog
{
    // Line count each editor reports; 5 by default, to match the five-line script of the
    // go-to-line tests.
    int lines = 5;
    // Counts findText calls made with the quiet flag set.
    int quietSearches = 0;
    // Line numbers passed to gotoLine, in call order.
    QList<int> wentTo;
    // Tags passed to refactor, in call order.
    QList<int> refactored;
    QStringList savedCopies;
    // Result pages each editor hands back; null until a test supplies a tab widget.
    QTabWidget *results = nullptr;
};

// An editor with a real text, selection and caret.
class TextEditor : public QWidget, public IEditorDocument
{
public:
    // Takes its text and file name from the creation arguments and keeps a reference to the test's
    // log, which must outlive the editor.
    TextEditor(const DocumentArgs &args, EditorLog &log)
        : m_log(log)
        , m_text(args.text)
        , m_fileName(args.fileName)
    {
        setWindowTitle(QStringLiteral("Editor"));
    }

    DocumentKind kind() const override { return DocumentKind::SqlEditor; }
    QWidget *widget() override { return this; }
    QString text() const override { return m_text; }
    void setText(const QString &text) override { m_text = text; }
    QString fileName() const override { return m_fileName; }
    // The selection spans start to start + length; a zero length counts as no selection.
    bool hasSelectedText() const override { return length > 0; }
    QString selectedText() const override { return m_text.mid(start, length); }
    // Replaces the selection and leaves the caret after the inserted text with nothing selected,
    // so the next find starts past it. In "a x a" with the first 'a' selected, replacing by "c"
    // gives "c x a" with start 1.
    void replaceSelectedText(const QString &text) override
    {
        m_text.replace(start, length, text);
        start += text.size();
        length = 0;
    }
    void focusEditor() override { ++focused; }
    // Counts saves. When saveAs is set, save adopts it as the file name, as if the user had picked
    // it.
    void save() override
    {
        ++saved;
        if (!saveAs.isEmpty())
            m_fileName = saveAs;
    }

    void refactor(int tag) override { m_log.refactored.append(tag); }
    void deleteKey(int) override {}
    QString selectWordAtCaret() override { return {}; }
    // Ignores the two other flags; only the quiet flag is counted before the plain forward search.
    bool findText(const QString &text, bool, bool, bool quiet) override
    {
        m_log.quietSearches += quiet ? 1 : 0;
        return find(text);
    }
    int lineCount() const override { return m_log.lines; }
    void gotoLine(int line) override { m_log.wentTo.append(line); }
    void saveCopy(const QString &fileName) override { m_log.savedCopies.append(fileName); }
    void pauseWatch(bool) override {}
    QTabWidget *resultPages() override { return m_log.results; }

    // Searches forward from the end of the current selection, case-sensitively, and selects the
    // match; a miss leaves the selection unchanged. In "a x a x", searching "x" from (0,0) selects
    // (2,1), and the next search, starting at index 3, selects (6,1).
    bool find(const QString &what)
    {
        const qsizetype at = m_text.indexOf(what, start + length);
        if (at < 0)
            return false;
        start = int(at);
        length = int(what.size());
        return true;
    }

    // Public so tests can read the selection directly.
    int start = 0;
    int length = 0;
    // Count of focusEditor calls.
    int focused = 0;
    int saved = 0;
    // File name that the next save adopts; empty keeps the current name.
    QString saveAs;

private:
    // Shared with the fixture and with every other editor of the same test.
    EditorLog &m_log;
    QString m_text;
    QString m_fileName;
};

class TabManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Every SQL editor the factory creates during a test is a TextEditor writing into this
        // fixture's log.
        FormFactory::registerCreator(DocumentKind::SqlEditor, [this](const DocumentArgs &args) -> IDocumentForm * {
            return new TextEditor(args, log);
        });
        // Records each prompt caption and returns the current answer. An empty optional plays the
        // cancelled prompt, as the Cancelled case uses.
        TestServices::get().answers.askText = [this](const QString &caption, const QString &, const QString &) {
            asked.append(caption);
            return answer;
        };
        // Records each call as "tag file", so a call without a file reads as "7 " with a trailing
        // space.
        TestServices::get().answers.versionControl = [this](const QString &file, int tag) {
            versionCommands.append(QStringLiteral("%1 %2").arg(tag).arg(file));
        };
    }

    // Removes the creator, whose lambda captures this fixture.
    void TearDown() override { FormFactory::unregisterCreator(DocumentKind::SqlEditor); }

    // The cast holds only because SetUp registered TextEditor as the SQL editor creator.
    TextEditor *openEditor(const QString &text, const QString &fileName = QString())
    {
        return static_cast<TextEditor *>(FormFactory::CreateNewSQLForm(text, {}, {}, fileName));
    }

    // Fakes the table, description and console kinds. Its strip holds the open pages, including
    // the plus page that GlobalExecSavesFirstAndNeedsAFileName counts.
    FakeFactoryScope scope{{DocumentKind::Table, DocumentKind::Description, DocumentKind::Console}};
    TempDir dir;
    std::optional<QString> answer;
    QStringList asked;
    static QStringList messages() { return TestServices::get().captionedMessages(); }
    QStringList versionCommands;
    EditorLog log;
    // Aliases into log, so a test can write lines = 1 or read wentTo directly.
    QList<int> &wentTo = log.wentTo;
    QList<int> &refactored = log.refactored;
    int &lines = log.lines;
    int &quietSearches = log.quietSearches;
};

// One prompt answer and the lines gotoLine should then receive.
struct GotoCase
{
    const char *name;
    std::optional<QString> answer;
    QList<int> wentTo;
};

class GotoLineTest : public TabManagerTest, public testing::WithParamInterface<GotoCase>
{
};

TEST_P(GotoLineTest, ClampsTheLineNumber)
{
    // Five lines, so the prompt shows the range 1 - 5.
    openEditor("a\nb\nc\nd\ne");
    answer = GetParam().answer;
    FormFactory::GotoLine();
    EXPECT_EQ(wentTo, GetParam().wentTo);
    EXPECT_EQ(asked, QStringList({"Enter line number (1 - 5)"}));
}

// "0" and "-4" give 0, "9" past the five lines gives -1, "abc" gives 1, " 3 " is trimmed to 3, and
// a cancelled prompt moves nowhere.
INSTANTIATE_TEST_SUITE_P(Cases, GotoLineTest,
                         testing::Values(GotoCase{"Zero", QString("0"), {0}}, GotoCase{"Negative", QString("-4"), {0}},
                                         GotoCase{"AboveTheEnd", QString("9"), {-1}},
                                         GotoCase{"NotANumber", QString("abc"), {1}},
                                         GotoCase{"Inside", QString(" 3 "), {3}},
                                         GotoCase{"Cancelled", std::nullopt, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TabManagerTest, GotoLineAsksNothingForOneLineOrWithoutAnEditor)
{
    // Neither with no editor nor with a one-line editor is there a choice, so there is no prompt
    // and no move.
    FormFactory::GotoLine();
    openEditor("select 1");
    lines = 1;
    FormFactory::GotoLine();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(wentTo.isEmpty());
}

TEST_F(TabManagerTest, FindNextButtonMovesTheSelectionToTheNextMatch)
{
    TextEditor *editor = openEditor("a x a x");
    FormFactory::FindWord();
    // Returned by reference from a static accessor, so it is hidden at the end rather than
    // destroyed.
    TFindDialog &dialog = TFindDialog::FindDlg();
    dialog.setFindText("x");
    // Each click continues from the previous selection: (2,1), then (6,1).
    const QList<std::pair<int, int>> expected{{2, 1}, {6, 1}};
    for (const auto &[start, length] : expected) {
        QTest::mouseClick(dialog.FindButton, Qt::LeftButton);
        EXPECT_EQ(std::pair(editor->start, editor->length), std::pair(start, length));
    }
    dialog.hide();
}

TEST_F(TabManagerTest, ReplaceAllCountsEveryMatch)
{
    TextEditor *editor = openEditor("a x a x a");
    TFindDialog &dialog = TFindDialog::ReplaceDlg();
    dialog.setFindText("a");
    dialog.setReplaceText("bb");
    dialog.setReplaceAll(true);
    FormFactory::ReplaceSQL();
    // "a x a x a" has three 'a', each replaced by "bb", and the count is reported as an info
    // message.
    EXPECT_EQ(editor->text(), "bb x bb x bb");
    EXPECT_EQ(messages(), QStringList({"Info: Replaced : 3"}));
    // Only the first search may ask to start again from the top.
    EXPECT_EQ(quietSearches, 3);
}

TEST_F(TabManagerTest, ReplaceOnceAndNotFoundReportNothing)
{
    TextEditor *editor = openEditor("a x a");
    TFindDialog &dialog = TFindDialog::ReplaceDlg();
    dialog.setFindText("a");
    dialog.setReplaceText("c");
    dialog.setReplaceAll(false);
    FormFactory::ReplaceSQL();
    // A single replace changes only the first match.
    EXPECT_EQ(editor->text(), "c x a");
    dialog.setFindText("zzz");
    dialog.setReplaceAll(true);
    FormFactory::ReplaceSQL();
    // A text without a match changes nothing and, like the single replace, shows no message.
    EXPECT_EQ(editor->text(), "c x a");
    EXPECT_TRUE(messages().isEmpty());
}

struct SvnCase
{
    const char *name;
    bool editor;
    QString file;
    int tag;
    QStringList commands;
    int saves;
};

class CommandSvnTest : public TabManagerTest, public testing::WithParamInterface<SvnCase>
{
};

TEST_P(CommandSvnTest, NeedsANamedFileBelowTagSeven)
{
    const SvnCase &c = GetParam();
    TextEditor *editor = nullptr;
    if (c.editor) {
        editor = openEditor("select 1");
        // The file name reaches the command only if the command saves, since save adopts saveAs.
        editor->saveAs = c.file;
    }
    FormFactory::CommandSVN(c.tag);
    EXPECT_EQ(versionCommands, c.commands);
    if (editor)
        EXPECT_EQ(editor->saved, c.saves);
}

// Tag 7 runs with no editor and no file. Tag 4 needs an editor, saves it first, and runs only if
// the save yields a file name. Tag 9 runs without saving.
INSTANTIATE_TEST_SUITE_P(Cases, CommandSvnTest,
                         testing::Values(SvnCase{"BrowserWithoutEditor", false, "", 7, {"7 "}, 0},
                                         SvnCase{"CommitWithoutEditor", false, "", 4, {}, 0},
                                         SvnCase{"CommitSavesFirst", true, "/tmp/a.sql", 4, {"4 /tmp/a.sql"}, 1},
                                         SvnCase{"CommitOfAnUnnamedScript", true, "", 4, {}, 1},
                                         SvnCase{"AboutDoesNotSave", true, "", 9, {"9 "}, 0}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(TabManagerTest, RoutinesNeedAnActiveEditor)
{
    FormFactory::Refactor(8);
    // With no page and with a description page, Refactor reaches no editor.
    FormFactory::CreateDescFormNote("text", "note");
    FormFactory::Refactor(8);
    EXPECT_TRUE(refactored.isEmpty());
    openEditor("select * from t");
    FormFactory::Refactor(8);
    EXPECT_EQ(refactored, QList<int>({8}));
}

TEST_F(TabManagerTest, ExportShowsNothingWithoutADataSet)
{
    int shown = 0;
    TestServices::get().answers.exportWizard = [&shown](TCustomADODataSet &) { ++shown; };
    // Neither with no page nor with a table page does the export wizard open.
    FormFactory::ImportExport(1);
    FormFactory::CreateNewTableForm("t", "db", "");
    FormFactory::ImportExport(1);
    EXPECT_EQ(shown, 0);
}

TEST_F(TabManagerTest, DdlScriptOnlyForATableWindow)
{
    QStringList scripted;
    TestServices::get().answers.ddlScript = [&scripted](const QString &table) {
        scripted.append(table);
        return QStringLiteral("CREATE TABLE ") + table;
    };
    FormFactory::CreateDescFormNote("text", "note");
    // Tag 4 scripts nothing for a description page. For a table page it asks for the table's
    // script and places it in an SQL editor.
    FormFactory::ImportExport(4);
    EXPECT_TRUE(scripted.isEmpty());
    FormFactory::CreateNewTableForm("orders", "db", "");
    FormFactory::ImportExport(4);
    EXPECT_EQ(scripted, QStringList({"orders"}));
    // GetSQLForm returns the editor holding the generated script.
    ASSERT_TRUE(FormFactory::GetSQLForm());
    EXPECT_EQ(FormFactory::GetSQLForm()->text(), "CREATE TABLE orders");
}

TEST_F(TabManagerTest, GlobalExecSavesFirstAndNeedsAFileName)
{
    TextEditor *editor = openEditor("select 1");
    // The editor is saved even though no file name results, and then no console page is added.
    FormFactory::GlobalExec();
    EXPECT_EQ(editor->saved, 1);
    EXPECT_EQ(scope.captions().size(), 2); // the editor and the plus page: no console

    // A quote, a dollar sign and parentheses in the name exercise the shell quoting.
    const QString file = dir.file("it's $(x).sql");
    editor->saveAs = file;
    QTabWidget results;
    log.results = &results;
    // Command prefix that the written script places before the quoted file path.
    Cfg::SetString("ExPro", "psql -f");
    FormFactory::GlobalExec();
    ASSERT_EQ(results.count(), 1);
    const QString script = DataDir::AddTrailingBackslash(DataDir::GetDataDir()) + "exec.cmd";
    // A console page in the editor's result tabs runs the script through sh, with its path in
    // single quotes.
    EXPECT_EQ(fake(FormFactory::documentAt(&results, 0))->text(), "sh '" + script + "'");
    QFile written(script);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString folder = QFileInfo(file).absolutePath();
    // Inside single quotes, each quote in the path is written as '\'' (close, escaped quote,
    // reopen), and $(x) stays literal, so "it's $(x).sql" becomes 'it'\''s $(x).sql'.
    EXPECT_EQ(QString::fromUtf8(written.readAll()),
              "cd '" + folder + "'\npsql -f '" + folder + "/it'\\''s $(x).sql'\n");
    // The written script must be readable neither by its group nor by others.
    EXPECT_EQ(QFileInfo(script).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
}

TEST_F(TabManagerTest, ConfigurationKeepsTheActiveTab)
{
    openEditor("a");
    openEditor("b");
    scope.strip.setCurrentIndex(0);
    QList<int> entries;
    int refresh = 0;
    // Switches the strip to page 1 while the options are open, so the test can see Configuration
    // put page 0 back.
    TestServices::get().answers.showOptions = [&](int entry) {
        entries.append(entry);
        scope.strip.setCurrentIndex(1);
    };
    TestServices::get().answers.setResultRefresh = [&refresh](int ms) { refresh = ms; };
    // Read as seconds: 7 becomes a 7000 ms result refresh.
    Cfg::SetInt("RRate", 7);
    FormFactory::Configuration(6);
    EXPECT_EQ(entries, QList<int>({6}));
    EXPECT_EQ(refresh, 7000);
    EXPECT_EQ(scope.strip.currentIndex(), 0);
}

TEST_F(TabManagerTest, ServiceThatCannotStartIsReported)
{
    RecordingDesktop desktop;
    // With result false the desktop reports failure, which the run turns into the error message
    // below.
    desktop.result = false;
    FormFactory::RunService(4);
    FormFactory::RunService(3);
    // Of the two services, only one goes through the desktop.
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.first().target, "ODBCManageDataSourcesQ5");
    EXPECT_EQ(messages(), QStringList({"Error: Error load program. Code : 2"}));
    // ServiceCommand returns an argument list; for 6, its second and third entries are "-e" and
    // "sqlite3".
    EXPECT_EQ(FormFactory::ServiceCommand(6).mid(1, 2), QStringList({"-e", "sqlite3"}));
}

TEST_F(TabManagerTest, CloudSaveJoinsTheFolderAndTheName)
{
    openEditor("select 1");
    Cfg::SetString("CloudStorePath", dir.path());
    answer = QStringLiteral("report.sql");
    FormFactory::SaveToCloud();
    // A name of only spaces counts as no name, so one copy is saved, joined to the cloud folder
    // with a slash.
    answer = QStringLiteral("  ");
    FormFactory::SaveToCloud();
    EXPECT_EQ(log.savedCopies, QStringList({dir.path() + "/report.sql"}));
}

} // namespace
