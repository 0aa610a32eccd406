/*
 * Drives the snippet panel TPatternForm against a temporary data folder. SetUp writes a small tree
 * of template files and hooks the error handler and the TestServices prompt, confirm and message
 * answers, so dialogs return the fixture's answer and yes fields and record what was asked. It
 * also registers the SQL editor creator with a tab strip and shows the panel in a window. Tests
 * then find nodes by nodePath, click or call the panel's commands, and check files on disk, opened
 * editors and recorded prompts. TearDown fails the test on any reported error and resets the
 * global settings; separate tests cover snapshot names per locale and the one-time install of
 * starter files.
 */
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/files/FileError.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"
#include "workbench/completion/CompletionList.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/snippets/SnippetFiles.h"
#include "workbench/snippets/TPatternForm.h"
#include "workbench/sqlform/TSQLForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <memory>

namespace {

class SnippetTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Points the folders at the temporary directory; DataDir::Reset in TearDown undoes this
        // for later tests.
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        Cfg::Reset();
        // Earlier tests of the binary may have left it on; the snippet must only open, not run.
        Cfg::SetBool("AutoSQL", false);
        data = DataDir::AddTrailingBackslash(DataDir::GetDataDir());
        templates = data + "templates/";
        // Folders named Templates sit at different depths and in different case (Templates,
        // Oracle/Templates, Misc/templates), which gives the level and GetTemplates tests cases to
        // tell apart; %author% is left for the insert test to expand.
        writeTemplate("top.sql", "level zero");
        writeTemplate("Templates/Top rows.sql", "select * from t -- %author%");
        writeTemplate("Templates/deep/two.sql", "level two");
        writeTemplate("Oracle/Templates/inner.sql", "inner");
        writeTemplate("Misc/templates/lower.sql", "lower");

        // The old handler is kept so TearDown can put it back; messages collected here fail the
        // test there.
        previousErrors =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
        TestServices::Answers &answers = TestServices::get().answers;
        // Each prompt is recorded as caption|prompt|value and answered with the answer field,
        // where nullopt stands for a cancelled dialog.
        answers.askText = [this](const QString &caption, const QString &prompt, const QString &value) {
            asked.append(caption + "|" + prompt + "|" + value);
            return answer;
        };
        answers.confirm = [this](const QString &question) {
            asked.append(question);
            return yes;
        };
        answers.message = [this](const QString &, const QString &text) { messages.append(text); };

        // Inserting a snippet opens a SQL editor through FormFactory, which needs the creator
        // registered and a tab widget to hold its page.
        TSQLForm::registerCreator();
        strip = std::make_unique<QTabWidget>();
        FormFactory::setPageBin(strip.get());
        // Makes macro expansion predictable: %author% becomes Ann, as the LevelOne insert case
        // expects.
        TestServices::get().answers.expandMacros = [](QString text) { return text.replace("%author%", "Ann"); };

        window = std::make_unique<QWidget>();
        panel = new TPatternForm(window.get());
        auto *layout = new QVBoxLayout(window.get());
        layout->addWidget(panel);
        window->resize(600, 500);
        window->show();
        // The first test reads the tree with no reload call, so the files written above must
        // already be listed once the window is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // Checked before the handler is restored, and the join puts every message into the failure
        // output.
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        FormControl::setErrorHandler(previousErrors);
        // The window, which owns the panel, goes first, then the factory's documents, then the
        // strip that held their pages.
        window.reset();
        FormFactory::reset();
        strip.reset();
        Cfg::Reset();
        DataDir::Reset();
    }

    void writeTemplate(const QString &path, const QByteArray &text)
    {
        // mkpath creates any missing parents, such as Templates/deep for Templates/deep/two.sql.
        QDir().mkpath(QFileInfo(templates + path).absolutePath());
        put(templates + path, text);
    }

    // Walks the whole tree depth first and returns the first node whose slash-joined path matches,
    // or nullptr. Tests also use the result as a yes/no check that a node exists.
    QTreeWidgetItem *node(const QString &path) const
    {
        for (QTreeWidgetItemIterator it(panel->CodeTree); *it; ++it) {
            if (TPatternForm::nodePath(*it) == path)
                return *it;
        }
        return nullptr;
    }

    // Lists every node's path in tree order, which the first test compares as a whole.
    QStringList paths() const
    {
        QStringList list;
        for (QTreeWidgetItemIterator it(panel->CodeTree); *it; ++it)
            list.append(TPatternForm::nodePath(*it));
        return list;
    }

    // A click first makes the node current, then a double click at the same point fires the
    // panel's action. Scrolling first keeps the item's rectangle inside the viewport.
    void doubleClick(const QString &path)
    {
        QTreeWidgetItem *item = node(path);
        ASSERT_TRUE(item) << path.toStdString();
        panel->CodeTree->scrollToItem(item);
        const QRect rect = panel->CodeTree->visualItemRect(item);
        QTest::mouseClick(panel->CodeTree->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(panel->CodeTree->viewport(), Qt::LeftButton, {}, rect.center());
    }

    TempDir m_dir;
    QString data;
    QString templates;
    std::unique_ptr<QTabWidget> strip;
    std::unique_ptr<QWidget> window;
    TPatternForm *panel = nullptr;
    // nullopt makes askText report a cancelled dialog.
    std::optional<QString> answer;
    // Returned by every confirm prompt.
    bool yes = true;
    QStringList asked;
    QStringList messages;
    QStringList errors;
    FormControl::ErrorHandler previousErrors;
};

TEST_F(SnippetTest, ShowingReadsTheFolderAsATree)
{
    // Each child follows its folder, and "deep" comes before "Top rows.sql", so the order is not a
    // plain case-sensitive sort.
    EXPECT_EQ(paths(), (QStringList{"Misc", "Misc/templates", "Misc/templates/lower.sql", "Oracle", "Oracle/Templates",
                                    "Oracle/Templates/inner.sql", "Templates", "Templates/deep",
                                    "Templates/deep/two.sql", "Templates/Top rows.sql", "top.sql"}));
    EXPECT_EQ(node("Templates")->data(0, TPatternForm::ImageRole).toInt(), TPatternForm::FolderImage);
    EXPECT_EQ(node("top.sql")->data(0, TPatternForm::ImageRole).toInt(), TPatternForm::FileImage);
    EXPECT_TRUE(node("Templates/deep")->isExpanded());
}

TEST_F(SnippetTest, CompletionGetsEveryNodeUnderAFolderNamedTemplates)
{
    // Only direct children of folders named exactly Templates are returned: lower.sql under
    // Misc/templates and deep/two.sql are absent, and Oracle's inner.sql comes first.
    EXPECT_EQ(panel->GetTemplates(), (QStringList{"inner.sql", "deep", "Top rows.sql"}));
}

// One double-click case: the node, the preview text expected, and the text the new editor should
// hold.
struct InsertCase
{
    const char *name;
    const char *path;
    const char *preview;
    // Empty: no editor opens.
    const char *inserted;
};

class SnippetInsertTest : public SnippetTest, public testing::WithParamInterface<InsertCase>
{
};

// Any file shows its raw text as a preview, but only a file directly inside Templates opens an
// editor, with its macros expanded; a folder shows no preview.
TEST_P(SnippetInsertTest, DoubleClickPreviewsAndInsertsOnlyLevelOne)
{
    const InsertCase &c = GetParam();
    doubleClick(QString::fromUtf8(c.path));
    EXPECT_EQ(panel->CodeView->text(), QString::fromUtf8(c.preview));
    const QString inserted = QString::fromUtf8(c.inserted);
    if (inserted.isEmpty()) {
        // Nothing opened means the factory holds no document at all.
        EXPECT_EQ(FormFactory::documents().size(), 0);
        return;
    }
    ASSERT_EQ(FormFactory::documents().size(), 1);
    IDocumentForm *editor = FormFactory::GetSQLForm();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), inserted);
}

INSTANTIATE_TEST_SUITE_P(Levels, SnippetInsertTest,
                         testing::Values(InsertCase{"LevelOne", "Templates/Top rows.sql", "select * from t -- %author%",
                                                    "select * from t -- Ann"},
                                         InsertCase{"LevelZero", "top.sql", "level zero", ""},
                                         InsertCase{"LevelTwo", "Templates/deep/two.sql", "level two", ""},
                                         InsertCase{"FolderAtLevelOneKeepsThePreview", "Templates/deep", "", ""}),
                         [](const testing::TestParamInfo<InsertCase> &info) { return std::string(info.param.name); });

TEST_F(SnippetTest, DeleteRemovesFilesOnlyWhenConfirmed)
{
    // A folder is neither deleted nor asked about.
    panel->CodeTree->setCurrentItem(node("Templates"));
    panel->DeleteTemplateExecute();
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(node("Templates"));

    // A refused confirmation keeps the file on disk.
    yes = false;
    panel->CodeTree->setCurrentItem(node("top.sql"));
    panel->DeleteTemplateExecute();
    EXPECT_EQ(asked, QStringList{"Delete selected?"});
    EXPECT_TRUE(QFileInfo::exists(templates + "top.sql"));

    yes = true;
    // top.sql is still current, so this confirmed delete removes both the file and its node.
    panel->DeleteTemplateExecute();
    EXPECT_FALSE(QFileInfo::exists(templates + "top.sql"));
    EXPECT_FALSE(node("top.sql"));
}

// answer is what the prompt returns (nullopt cancels); asks tells whether a prompt is expected.
struct RenameCase
{
    const char *name;
    const char *path;
    std::optional<QString> answer;
    bool asks;
    // The node that exists afterwards.
    const char *after;
};

class SnippetRenameTest : public SnippetTest, public testing::WithParamInterface<RenameCase>
{
};

// Only files are renamed. A folder asks nothing, and a cancel or a name with a path part leaves
// the node where it was; non-ASCII letters are accepted.
TEST_P(SnippetRenameTest, RenameKeepsTheFolder)
{
    const RenameCase &c = GetParam();
    answer = c.answer;
    panel->CodeTree->setCurrentItem(node(QString::fromUtf8(c.path)));
    panel->RenameTemplateExecute();
    EXPECT_EQ(!asked.isEmpty(), c.asks);
    EXPECT_TRUE(node(QString::fromUtf8(c.after))) << paths().join(',').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Names, SnippetRenameTest,
                         testing::Values(RenameCase{"File", "Templates/Top rows.sql", "Überblick.sql", true,
                                                    "Templates/Überblick.sql"},
                                         RenameCase{"Folder", "Templates/deep", "other", false, "Templates/deep"},
                                         RenameCase{"Cancelled", "top.sql", std::nullopt, true, "top.sql"},
                                         RenameCase{"NotAFileName", "top.sql", "../away.sql", true, "top.sql"}),
                         [](const testing::TestParamInfo<RenameCase> &info) { return std::string(info.param.name); });

// Stores the open editor's text rather than a template file: each name gets the next fileN.sql in
// the data folder and a Name:file line with CRLF endings in Modules.lst.
TEST_F(SnippetTest, NewTemplateStoresTheEditorAsAModule)
{
    FormFactory::CreateNewSQLForm("select 'Grüße'", QString(), QString(), QString());
    answer = "Greeting";
    panel->NewTemplateExecute();
    answer = "Second";
    panel->NewTemplateExecute();
    EXPECT_EQ(asked.first(), "New item|Enter name|");
    // The literal is split after \x9f because a following "e" would otherwise be read as part of
    // that hex escape.
    EXPECT_EQ(contents(data + "file0.sql"), QByteArray("select 'Gr\xc3\xbc\xc3\x9f"
                                                       "e'"));
    EXPECT_TRUE(QFileInfo::exists(data + "file1.sql"));
    EXPECT_EQ(contents(data + "Modules.lst"), QByteArray("Greeting:file0.sql\r\nSecond:file1.sql\r\n"));
}

TEST_F(SnippetTest, CancelledNewTemplateWritesNothingButReloads)
{
    // Written after the tree was shown, so finding late.sql afterwards shows that the cancelled
    // command still reloaded.
    writeTemplate("late.sql", "added after showing");
    answer = std::nullopt;
    panel->NewTemplateExecute();
    EXPECT_FALSE(QFileInfo::exists(data + "Modules.lst"));
    EXPECT_FALSE(QFileInfo::exists(data + "file0.sql"));
    EXPECT_TRUE(node("late.sql"));
}

TEST_F(SnippetTest, SnapshotStoresTheScriptAndReadsBackTheSameText)
{
    // CRLF line ends and characters outside Latin-1 check that the stored bytes are the script's
    // UTF-8, unchanged.
    const QString script = QString::fromUtf8("select 'Grüße', '日本' from dual\r\n-- ½ € done");
    answer = "mine.snp";
    panel->CreateNewSnapshot(script);
    ASSERT_EQ(asked.size(), 1);
    // The prompt offers a default name starting with snapshot_, and the file lands in the "User
    // defined" folder under templates.
    EXPECT_TRUE(asked.first().startsWith("Add template|Enter file name:|snapshot_"));
    EXPECT_EQ(messages, QStringList{"Snapshot mine.snp created! "});
    const QString file = templates + "User defined/mine.snp";
    EXPECT_EQ(contents(file), script.toUtf8());

    panel->ReloadExecute();
    // The uppercase search finds mine.snp, so Find ignores case.
    panel->Find("MINE");
    EXPECT_EQ(panel->CodeTree->currentItem(), node("User defined/mine.snp"));
    // The preview shows the stored CRLF line ends as LF.
    EXPECT_EQ(panel->CodeView->text(), QString(script).replace("\r\n", "\n"));
}

TEST_F(SnippetTest, SnapshotOfNothingOrCancelledWritesNothing)
{
    // An empty script asks nothing at all.
    panel->CreateNewSnapshot(QString());
    EXPECT_TRUE(asked.isEmpty());
    answer = std::nullopt;
    panel->CreateNewSnapshot("select 1");
    EXPECT_FALSE(QFileInfo::exists(templates + "User defined"));
    // A name that leaves the folder throws FileError and writes nothing outside it.
    answer = "../outside.snp";
    EXPECT_THROW(panel->CreateNewSnapshot("select 1"), FileError);
    EXPECT_FALSE(QFileInfo::exists(templates + "outside.snp"));
}

struct NameCase
{
    const char *name;
    const char *locale;
};

class SnapshotNameTest : public testing::TestWithParam<NameCase>
{
};

TEST_P(SnapshotNameTest, DefaultNameIsAFileName)
{
    // A 12-hour locale may show 14:05:07 as 2_05_07, hence the either-or check at the end.
    const QDateTime when(QDate(2024, 3, 9), QTime(14, 5, 7));
    const QString name = SnippetFiles::snapshotName(when, QLocale(QString::fromLatin1(GetParam().locale)));
    EXPECT_TRUE(name.startsWith("snapshot_")) << name.toStdString();
    EXPECT_TRUE(name.endsWith(".snp"));
    // Whatever the locale's separators, the part before ".snp" must hold no slash, backslash,
    // colon or dot.
    for (const QChar c : {u'/', u'\\', u':', u'.'})
        EXPECT_FALSE(name.chopped(4).contains(c)) << name.toStdString();
    EXPECT_TRUE(name.contains("14_05_07") || name.contains("2_05_07")) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Locales, SnapshotNameTest,
                         testing::Values(NameCase{"German", "de_DE"}, NameCase{"American", "en_US"},
                                         NameCase{"British", "en_GB"}),
                         [](const testing::TestParamInfo<NameCase> &info) { return std::string(info.param.name); });

// While the tree has focus, the window's own Ctrl+N action must not fire; the panel takes Ctrl+N
// as New and F2 as Rename.
TEST_F(SnippetTest, PanelKeysWinOverTheWindowsShortcuts)
{
    int windowNew = 0;
    auto *newScript = new QAction(window.get());
    newScript->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    QObject::connect(newScript, &QAction::triggered, [&] { ++windowNew; });
    window->addAction(newScript);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    panel->CodeTree->setFocus();
    panel->CodeTree->setCurrentItem(node("top.sql"));

    QTest::keyClick(panel->CodeTree, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(windowNew, 0);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), "New item|Enter name|");

    // The new template reloaded the tree.
    panel->CodeTree->setCurrentItem(node("top.sql"));
    QTest::keyClick(panel->CodeTree, Qt::Key_F2);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.last(), "Rename|Enter new name|top.sql");
}

} // namespace

namespace {

// A fresh data folder gets the starter snippets and the completion word list; what the user changed stays.
TEST(ShippedStarterFiles, AFreshDataFolderGetsSnippetsAndWordsOnce)
{
    TempDir dir;
    DataDir::SetFolders({QString(), dir.path(), dir.path()});
    const QString data = DataDir::AddTrailingBackslash(DataDir::GetDataDir());
    SnippetFiles::installShipped();
    CompletionList::installShipped();
    const QStringList snippets = QDir(data + "templates/Templates").entryList(QDir::Files);
    // At least five snippets; the exact set is not fixed here.
    EXPECT_GE(snippets.size(), 5) << snippets.join(',').toStdString();
    EXPECT_TRUE(snippets.contains("Select rows.sql"));
    EXPECT_TRUE(SnippetFiles::readSnippet(data + "templates/Templates/Select rows.sql").first().startsWith("SELECT"));
    // InitForm fills TemplatesList from the installed word list.
    CompletionList words;
    words.InitForm();
    EXPECT_TRUE(words.TemplatesList.contains("COALESCE"));

    QFile::remove(data + "templates/Templates/Select rows.sql");
    // Template.lst is the word list InitForm reads, as its single entry "mine" below shows; the
    // second install must not overwrite it.
    put(data + "Template.lst", "mine\r\n");
    SnippetFiles::installShipped();
    CompletionList::installShipped();
    EXPECT_FALSE(QFileInfo::exists(data + "templates/Templates/Select rows.sql"));
    words.InitForm();
    EXPECT_EQ(words.TemplatesList, QStringList{"mine"});
    DataDir::Reset();
}

} // namespace
