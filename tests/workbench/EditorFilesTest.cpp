/*
 * Tests EditorFiles, the file side of an editor tab, through a Tab struct that owns a temporary
 * folder, a SyntaxEditor and the EditorFiles object, with each user-facing hook replaced by a
 * recorder. Questions, errors and the shown file name are captured, while answers and chosen paths
 * are set by each test before it acts. Several tests run tables of cases, each in a fresh Tab.
 * They cover outside changes to a watched file, Save and Save As, text coding on load and save,
 * the recent files list, new scripts, and hand-off to the desktop for mail and the folder view. A
 * last test opens a TSQLForm on a file to check the same behaviour inside a real tab.
 */
#include "workbench/files/EditorFiles.h"
#include "foundation/settings/Cfg.h"
#include "foundation/watch/TNotify.h"
#include "platform/desktop/RecordingDesktop.h"
#include "platform/files/FileError.h"
#include "tests/support/TempDir.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/files/RecentFiles.h"
#include "workbench/sqlform/TSQLForm.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QThread>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Upper bound in milliseconds for waiting on a watcher event; QuietTime is how long a test waits
// to be sure no question arrives.
constexpr int EventTimeout = 5000;
constexpr int QuietTime = 700;

// Another program rewriting the file in place with one write, as an editor keeping the size would.
void overwrite(const QString &file, const QByteArray &bytes)
{
    QThread::msleep(50); // past the file system's clock tick, so the write time moves
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The file is opened without truncation, so content of the same size replaces the bytes in
    // place.
    f.write(bytes);
}

// One editor tab's file side with recording hooks.
struct Tab
{
    // The recent files setting is cleared on construction and on destruction, so entries left by
    // one Tab do not show in the next.
    Tab()
    {
        Cfg::SetString(RecentFiles::LastFilesSetting, QString());
        files = new EditorFiles(&editor, &editor);
        EditorFiles::Hooks &h = files->hooks();
        // Each question is recorded and answered with the current value of answer, which tests
        // change between steps.
        h.confirm = [this](const QString &question) {
            questions.append(question);
            return answer;
        };
        h.chooseSaveFile = [this](const QString &) { return saveChoice; };
        h.chooseOpenFile = [this](const QString &) { return openChoice; };
        h.showError = [this](const QString &message) { errors.append(message); };
        h.mainCommand = [](const QString &) { return nullptr; };
        h.fileNameChanged = [this](const QString &name) { shownName = name; };
        script = dir.file("script.sql");
        put(script, "select 1");
    }
    ~Tab() { Cfg::SetString(RecentFiles::LastFilesSetting, QString()); }

    TempDir dir;
    SyntaxEditor editor;
    EditorFiles *files = nullptr;
    QString script;
    QStringList questions;
    QStringList errors;
    bool answer = true;
    QString saveChoice;
    QString openChoice;
    // A sentinel that shows whether fileNameChanged was ever called.
    QString shownName = "<never>";
};

// Mixes Tab into the gtest fixture, so single-case tests use its members directly.
class EditorFilesTest : public testing::Test, public Tab
{
};

TEST_F(EditorFilesTest, OutsideChangesAskToReloadOnlyWhenTheFileChanged)
{
    struct Case
    {
        const char *name;
        bool answer;
        std::function<void(Tab &t)> act;
        int questions;
        QString text;
        bool modified;
        // Default question text; only the unsaved-text case overrides it.
        QString question = "File script.sql is changed! Reload?";
    };
    // Waits up to EventTimeout for the confirm hook to record a question, since the watcher
    // reports outside changes through events.
    const auto waitForQuestion = [](Tab &t) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !t.questions.isEmpty(); }, EventTimeout));
    };
    // The expected counts show that only a real change of the watched file asks, that the tab's
    // own save and other files in the folder stay silent, and that deleting the folder stops the
    // watch and leaves the text marked modified.
    const Case cases[] = {
        {"same size, reloaded", true,
         [&](Tab &t) {
             overwrite(t.script, "select 2");
             waitForQuestion(t);
         },
         1, "select 2", false},
        {"same size, kept; later changes of other files do not ask", false,
         [&](Tab &t) {
             overwrite(t.script, "select 2");
             waitForQuestion(t);
             put(t.dir.file("other.sql"), "x");
             // Waiting QuietTime shows that no second question comes after the first was declined.
             QTest::qWait(QuietTime);
         },
         1, "select 1", false},
        {"another file of the folder", true,
         [](Tab &t) {
             put(t.dir.file("other.sql"), "x");
             QTest::qWait(QuietTime);
         },
         0, "select 1", false},
        {"own save", true,
         [](Tab &t) {
             t.editor.setText("select 99");
             t.files->Save();
             QTest::qWait(QuietTime);
         },
         0, "select 99", false},
        {"folder deleted", true,
         [](Tab &t) {
             QDir(t.dir.path()).removeRecursively();
             // Removing the folder shows up as the watch going inactive, not as a question.
             EXPECT_TRUE(QTest::qWaitFor([&] { return !t.files->PNotify()->Active(); }, EventTimeout));
         },
         0, "select 1", true},
        {"unsaved text: the question says so, and the text stays", false,
         [&](Tab &t) {
             t.editor.setText("select 7");
             overwrite(t.script, "select 2");
             waitForQuestion(t);
         },
         1, "select 7", true, "File script.sql is changed! Reload it and lose the unsaved text of this tab?"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Tab per case, so watches, answers and recorded questions never carry over.
        Tab t;
        t.answer = c.answer;
        // Loading the file starts the watch that each case relies on.
        t.files->ReloadFilename(t.script);
        ASSERT_TRUE(t.files->PNotify()->Active());
        c.act(t);
        EXPECT_EQ(t.questions.size(), c.questions);
        if (!t.questions.isEmpty()) {
            EXPECT_EQ(t.questions.first(), c.question);
        }
        EXPECT_EQ(t.editor.text(), c.text);
        EXPECT_EQ(t.editor.isModified(), c.modified);
    }
}

TEST_F(EditorFilesTest, SaveAsClearsTheMarkOnlyWhenTheFileWasWritten)
{
    struct Case
    {
        const char *name;
        QString choice;
        bool written;
    };
    const Case cases[] = {
        {"cancelled", "", false},
        {"written", "saved.sql", true},
        {"folder missing", "missing/saved.sql", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tab t;
        t.editor.setText("select 5");
        ASSERT_TRUE(t.editor.isModified());
        // An empty choice stands for a cancelled dialog and is passed on as a null string.
        t.saveChoice = c.choice.isEmpty() ? QString() : t.dir.file(c.choice);
        // A chosen path that cannot be written must throw FileError, while a cancel returns false
        // without throwing.
        const bool fails = !c.choice.isEmpty() && !c.written;
        if (fails)
            EXPECT_THROW(t.files->SaveAs(), FileError);
        else
            EXPECT_EQ(t.files->SaveAs(), c.written);
        EXPECT_EQ(t.editor.isModified(), !c.written);
        EXPECT_EQ(t.editor.text(), "select 5");
        // Only a written file becomes the tab's file and starts the watch; otherwise the name
        // stays empty.
        EXPECT_EQ(t.files->fileName(), c.written ? t.saveChoice : QString());
        EXPECT_EQ(t.files->PNotify()->Active(), c.written);
        if (c.written) {
            EXPECT_EQ(contents(t.saveChoice), "select 5");
            EXPECT_EQ(t.shownName, t.saveChoice);
        }
    }
}

TEST_F(EditorFilesTest, FailedSaveSaysSoAndKeepsTheText)
{
    files->ReloadFilename(script);
    editor.setText("select 6");
    QFile::remove(script);
    QDir(dir.path()).mkdir("script.sql"); // a folder where the file was: the write must fail
    // The failed save throws, yet the text, the modified mark and the watch all stay as before.
    EXPECT_THROW(files->Save(), FileError);
    EXPECT_EQ(editor.text(), "select 6");
    EXPECT_TRUE(editor.isModified());
    EXPECT_TRUE(files->PNotify()->Active());
}

TEST_F(EditorFilesTest, LoadKeepsTheCodingAndRemembersTheFile)
{
    put(script, "\xFF\xFE" + QByteArray("s\0e\0l\0\xE9\0", 8));
    openChoice = script;
    files->Load();
    EXPECT_EQ(editor.text(), QString::fromUtf8("sel\xC3\xA9"));
    EXPECT_FALSE(editor.isModified());
    EXPECT_EQ(files->coding(), TextCoding::Utf16LE);
    EXPECT_EQ(shownName, script);
    editor.appendLine("x");
    files->Save();
    // Saving keeps the coding found on load, so the file still starts with the same two bytes.
    EXPECT_TRUE(contents(script).startsWith("\xFF\xFE"));

    // Loading the same file a second time keeps a single entry in both the stored list and the
    // menu.
    files->Load(); // the same file again
    EXPECT_EQ(RecentFiles::lastFiles(), QStringList{script});
    ASSERT_EQ(files->LastFiles()->actions().size(), 1);
    EXPECT_EQ(files->LastFiles()->actions().first()->text(), "Open script.sql");

    const QString other = dir.file("other.sql");
    put(other, "select 7");
    openChoice = other;
    files->Load();
    ASSERT_EQ(files->LastFiles()->actions().size(), 2);
    files->LastFiles()->actions().first()->trigger();
    EXPECT_EQ(files->fileName(), script);
    EXPECT_EQ(RecentFiles::lastFiles(), (QStringList{other, script}));
}

TEST_F(EditorFilesTest, WindowsFileGivenALetterItLacksIsRewrittenInUtf8OnlyWhenTheUserSaysSo)
{
    const QByteArray original = "select 'caf\xE9'";
    put(script, original);
    openChoice = script;
    files->Load();
    ASSERT_EQ(files->coding(), TextCoding::Windows1252);

    editor.appendLine(QString::fromUtf8("-- \xE2\x82\xAC")); // the euro sign is in Windows-1252
    files->Save();
    EXPECT_TRUE(questions.isEmpty());
    // A letter that Windows-1252 can hold is saved in that coding without asking.
    EXPECT_EQ(contents(script), original + "\n-- \x80");

    editor.appendLine(QString::fromUtf8("-- \xD0\x96")); // a Cyrillic letter is not
    answer = false;
    // Declining the question leaves the file as it was and the tab still modified.
    files->Save();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().contains("Windows-1252"));
    EXPECT_EQ(contents(script), original + "\n-- \x80");
    EXPECT_TRUE(editor.isModified());

    saveChoice = dir.file("copy.sql");
    // Save As also writes nothing and returns false when the question is declined, even though a
    // path was chosen.
    EXPECT_FALSE(files->SaveAs());
    EXPECT_FALSE(QFile::exists(saveChoice));

    answer = true;
    files->Save();
    // Accepting rewrites the whole file in UTF-8, earlier lines included.
    EXPECT_EQ(contents(script), QByteArray("select 'caf\xC3\xA9'\n-- \xE2\x82\xAC\n-- \xD0\x96"));
    EXPECT_FALSE(editor.isModified());
}

TEST_F(EditorFilesTest, NewScriptForgetsTheFile)
{
    files->ReloadFilename(script);
    // A new script drops the file name and the watch, so the next Save asks for a path through
    // chooseSaveFile.
    files->NewFileInit();
    EXPECT_TRUE(editor.text().isEmpty());
    EXPECT_FALSE(editor.isModified());
    EXPECT_FALSE(files->hasFile());
    EXPECT_FALSE(files->PNotify()->Active());
    EXPECT_EQ(shownName, QString());
    saveChoice = dir.file("new.sql");
    editor.setText(QString::fromUtf8("select '\xE2\x82\xAC'"));
    files->Save();
    // The new file is written as UTF-8 with no leading mark.
    EXPECT_EQ(contents(saveChoice), "select '\xE2\x82\xAC'");
}

TEST_F(EditorFilesTest, MailAndFolderGoThroughTheDesktop)
{
    struct Case
    {
        const char *name;
        bool withFile;
        bool desktopResult;
        int mails;
        int errors;
    };
    // Without a file, saving before mailing asks for a path, and the empty saveChoice cancels it,
    // so nothing is mailed.
    const Case cases[] = {
        {"saved script is mailed", true, true, 1, 0},
        {"save cancelled: nothing is mailed", false, true, 0, 0},
        {"mail program refuses", true, false, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tab t;
        // The recording desktop keeps each call, and its result decides whether the call counts as
        // successful.
        RecordingDesktop desktop;
        desktop.result = c.desktopResult;
        if (c.withFile)
            t.files->ReloadFilename(t.script);
        t.editor.setText("say \"hi\"\nbye");
        t.files->SendMail();
        ASSERT_EQ(desktop.calls.size(), c.mails);
        if (c.mails) {
            EXPECT_EQ(desktop.calls[0].kind, RecordingDesktop::Kind::OpenUrl);
            const QUrl url = QUrl::fromEncoded(desktop.calls[0].target.toLatin1());
            // The body travels in the Body query item, with line ends turned into CR LF.
            EXPECT_EQ(QUrlQuery(url).queryItemValue("Body", QUrl::FullyDecoded), "say \"hi\"\r\nbye");
            EXPECT_EQ(contents(t.script), "say \"hi\"\nbye") << "the script is saved first";
        }
        EXPECT_EQ(t.errors.size(), c.errors);
        if (c.errors) {
            // A refused mail call is reported with code 0.
            EXPECT_EQ(t.errors.first(), "Send message failed ! Code : 0");
        }

        desktop.calls.clear();
        // The folder view is asked for only when the tab has a file, and it receives the file's
        // own path.
        t.files->Showinexplorer();
        ASSERT_EQ(desktop.calls.size(), c.withFile ? 1 : 0);
        if (c.withFile) {
            EXPECT_EQ(desktop.calls[0].kind, RecordingDesktop::Kind::ExploreFolder);
            EXPECT_EQ(desktop.calls[0].target, t.script);
        }
    }
}

} // namespace

namespace {

// A file with a UTF-8 byte-order mark opens with coding Utf8Bom; the mark is not part of the text,
// and the CR LF ending is kept.
TEST(EditorFilesInTab, TabOpenedOnAFileKeepsItsCodingAndWatchesIt)
{
    TempDir dir;
    const QString script = dir.file("tab.sql");
    put(script, "\xEF\xBB\xBF"
                "select 1\r\n");
    DocumentArgs args;
    args.fileName = script;
    std::unique_ptr<IDocumentForm> document(TSQLForm::create(args));
    auto *form = dynamic_cast<TSQLForm *>(document.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->fileName(), script);
    EXPECT_EQ(form->text(), "select 1\r\n");
    EXPECT_EQ(form->files()->coding(), TextCoding::Utf8Bom);
    EXPECT_TRUE(form->files()->PNotify()->Active());
    EXPECT_TRUE(form->action("ReloadFile")->isEnabled());

    // A new script clears the file name, which disables showing it in the folder view.
    form->NewSQLExecute();
    EXPECT_TRUE(form->fileName().isEmpty());
    EXPECT_FALSE(form->action("Showinexplorer")->isEnabled());
    // Cleared so this test leaves no recent files setting behind.
    Cfg::SetString(RecentFiles::LastFilesSetting, QString());
}

} // namespace
