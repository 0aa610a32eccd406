/*
 * Runs the real main window with a language window and an Options dialog on a temporary data
 * folder and registry, loading JSON language files that each test writes. A language file maps
 * keys such as form captions, button captions, menu indices and message keys to texts; ChangeLang
 * applies one to every open window, the menu bar and the Translation messages. Error reports reach
 * failures through the FormControl handler, and text prompts go through the services hook, which
 * records caption and prompt and returns answer. Tests cover listing files, applying one, ignoring
 * files that hold no language, generating a file from the texts in force, and refusing generated
 * names outside the folder.
 */
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/MessagesTable.h"
#include "foundation/text/TextPairs.h"
#include "foundation/text/Translation.h"
#include "platform/registry/Registry.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/OptionsDefaults.h"
#include "shell/TAForm.h"
#include "shell/languages/LanguageFiles.h"
#include "shell/languages/TLangForm.h"
#include "shell/options/TaCfgForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>

#include <QTableView>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// The real main window, the language window beside it and the Options dialog; dialogs answer through the
// factory's host.
class LanguageTest : public testing::Test
{
protected:
    // Storage is redirected before Cfg::Reset and before any window is built, so every setting and
    // registry value the windows read comes from the temporary folder.
    void SetUp() override
    {
        // Kept so TearDown can put the caller's registry location back.
        m_savedRegistry = qgetenv("TEVRANDI_REGISTRY");
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_dir.file("registry.db")));
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        Cfg::Reset();
        // The previous handler is saved so TearDown restores it; until then any error text is
        // collected instead of shown.
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { failures.append(message); });
        TestServices::get().answers.askText = [this](const QString &caption, const QString &prompt, const QString &) {
            asked.append(caption + u'|' + prompt);
            return answer;
        };
        // The language window and the Options dialog are given the main window as their parent and
        // are not deleted on their own here.
        main = std::make_unique<TAForm>();
        lang = new TLangForm(main.get());
        options = new TaCfgForm(main.get());
        // Read after SetFolders, so it lies inside the temporary folder; created because tests
        // write language files there.
        folder = DataDir::GetLanguagesDir();
        QDir().mkpath(folder);
    }

    void TearDown() override
    {
        // The windows go first, while this test's error handler is still installed, so anything
        // reported as they close lands in failures.
        main.reset();
        FormControl::setErrorHandler(previousHandler);
        qputenv("TEVRANDI_REGISTRY", m_savedRegistry);
        Cfg::Reset();
        DataDir::Reset();
    }

    // Writes the JSON into the languages folder and returns the full path that ChangeLang expects.
    QString language(const QString &name, const QByteArray &json) const
    {
        put(folder + name, json);
        return folder + name;
    }

    // What a user sees of the three windows.
    QStringList shown() const
    {
        // Six texts: the language window's title and set button, the Options title, the first menu
        // bar entry and the Close and Count messages.
        return {lang->windowTitle(),
                lang->SetButton->text(),
                options->windowTitle(),
                main->ActionMenuBar->actions().first()->text(),
                Translation::TranslateText("Close"),
                Translation::TranslateText("Count")};
    }

    TempDir m_dir;
    QString folder;
    std::unique_ptr<TAForm> main;
    TLangForm *lang = nullptr;
    TaCfgForm *options = nullptr;
    std::optional<QString> answer;
    QStringList asked;
    static QStringList messages() { return TestServices::get().messageTexts(); }
    QStringList failures;
    FormControl::ErrorHandler previousHandler;

private:
    QByteArray m_savedRegistry;
};

const QByteArray german = R"({"LangForm.Caption":"Sprachsteuerung","LangForm.SetButton.Caption":"Sprache setzen",)"
                          R"("aCfgForm.Caption":"Einstellungen","ActionMenu.0":"Datei","Close":"Schlie\u00DFen",)"
                          R"("unknown.key":"x"})";

TEST_F(LanguageTest, ListShowsTheLanguageFilesWhenShown)
{
    // Only files ending ".lng" are listed, so notes.txt and the subfolder never appear.
    language("German.lng", german);
    put(folder + "notes.txt", "{}");
    QDir().mkpath(folder + "old");
    // FillList reads the folder once, so Polish.lng added afterwards is missing until show()
    // refreshes the list, which then holds both files in name order.
    lang->FillList();
    language("Polish.lng", "{}");
    EXPECT_EQ(lang->LangList->count(), 1);
    lang->show();
    QStringList rows;
    for (int i = 0; i < lang->LangList->count(); ++i)
        rows.append(lang->LangList->item(i)->text());
    EXPECT_EQ(rows, QStringList({"German.lng", "Polish.lng"}));
}

// Each key shows on one line, whole: the key column is as wide as its longest key.
TEST_F(LanguageTest, MessageKeysNeitherWrapNorCut)
{
    lang->resize(500, 600);
    lang->show();
    QTableView *table = lang->KeyVal;
    EXPECT_FALSE(table->wordWrap());
    const QFontMetrics metrics(table->font());
    const MessagesTable *messages = Translation::messagesTable();
    ASSERT_TRUE(messages);
    // Measured with the table's own font over every message key, so the check holds whatever the
    // longest key is.
    int longest = 0;
    for (int row = 0; row < messages->rowCount(); ++row)
        longest = std::max(longest, metrics.horizontalAdvance(messages->key(row)));
    EXPECT_GE(table->columnWidth(MessagesTable::KeyColumn), longest);
}

// Selecting German and pressing the set button translates all three windows and the messages;
// "Count" has no German text and keeps "Count :".
TEST_F(LanguageTest, SetLanguageTranslatesEveryOpenWindowTheMenuAndTheMessages)
{
    language("German.lng", german);
    lang->FillList();
    lang->LangList->setCurrentRow(0);
    lang->SetButton->click();
    EXPECT_EQ(shown(), QStringList({"Sprachsteuerung", "Sprache setzen", "Einstellungen", "Datei",
                                    QString::fromUtf8("Schließen"), "Count :"}));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// With LangSelect stored as 1 and German the only file, merely constructing a second Options
// dialog applies German through the changeLanguage hook; the installed language window is deleted
// at the end.
TEST_F(LanguageTest, OptionsDialogAppliesTheStoredLanguageWhenCreated)
{
    TLangForm::install(main.get());
    TestServices::get().answers.changeLanguage = [](const QString &file) { TLangForm::LangForm()->ChangeLang(file); };
    language("German.lng", german);
    Cfg::SetInt(OptionsDefaults::LangSelect, 1);
    auto *second = new TaCfgForm(main.get());
    EXPECT_EQ(second->windowTitle(), "Einstellungen");
    EXPECT_EQ(main->ActionMenuBar->actions().first()->text(), "Datei");
    delete TLangForm::LangForm();
}

// file names the language file to write with content; nullptr means the default language, which
// has no file.
struct NoChangeCase
{
    const char *name;
    const char *file; // nullptr: no file at all
    QByteArray content;
};

class LanguageNoChangeTest : public LanguageTest, public testing::WithParamInterface<NoChangeCase>
{
};

// German is applied first so any change would show; every file in the table must leave all six
// texts as they were and raise no error.
TEST_P(LanguageNoChangeTest, FileThatIsNoLanguageChangesNothing)
{
    const NoChangeCase &c = GetParam();
    lang->ChangeLang(language("German.lng", german));
    const QStringList before = shown();
    const QString file = c.file ? language(c.file, c.content) : folder + LanguageFiles::DefaultLanguage;
    lang->ChangeLang(file);
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

// Rows: the default language path, truncated JSON, a JSON array instead of an object, an empty
// file, and an object whose only text is empty.
INSTANTIATE_TEST_SUITE_P(Files, LanguageNoChangeTest,
                         testing::Values(NoChangeCase{"DefaultHasNoFile", nullptr, {}},
                                         NoChangeCase{"Malformed", "bad.lng", R"({"LangForm.Caption": )"},
                                         NoChangeCase{"Array", "array.lng", R"(["LangForm.Caption"])"},
                                         NoChangeCase{"Empty", "empty.lng", ""},
                                         NoChangeCase{"EmptyTexts", "blank.lng", R"({"LangForm.Caption":""})"}),
                         [](const auto &info) { return std::string(info.param.name); });

// The file is built from the texts in force, not the defaults: the title and the Close message are
// changed first and must come out as written.
TEST_F(LanguageTest, GenerateWritesEveryTextInForceAsOneAsciiLine)
{
    lang->messages().setText(lang->messages().findKey("Close"), QString::fromUtf8("Schließen"));
    lang->setWindowTitle(QString::fromUtf8("Sprach/steuerung ✓"));
    answer = "Test";
    lang->GenerateEmptyFileExecute();
    EXPECT_EQ(asked, QStringList({"New language|Enter new language name:"}));

    const QByteArray bytes = contents(folder + "Test.lng");
    ASSERT_TRUE(bytes.endsWith("}\r\n"));
    EXPECT_EQ(bytes.count('\n'), 1);
    for (const char byte : bytes)
        ASSERT_TRUE(byte > 0) << "not ASCII";
    EXPECT_TRUE(bytes.contains(R"(Sprach\/steuerung \u2713)"));

    const TextPairs written = TextPairs::fromJson(QString::fromLatin1(bytes));
    // The single status message reports how many pairs were written.
    EXPECT_EQ(messages(), QStringList({QStringLiteral("Count : %1").arg(written.count())}));
    for (const auto &[key, text] : lang->messages().rows())
        EXPECT_TRUE(written.contains(key)) << key.toStdString();
    for (const char *key :
         {"LangForm.Caption", "LangForm.GenerateButton.Caption", "aCfgForm.Caption", "AForm.Caption", "ActionMenu.0"})
        EXPECT_TRUE(written.contains(key)) << key;
    EXPECT_EQ(written.text("Close"), QString::fromUtf8("Schließen"));
    // The list is refreshed after writing, so Test.lng now shows.
    EXPECT_EQ(lang->LangList->count(), 1);

    // Read back, the file is the texts in force: nothing visible changes, and the non-ASCII texts come back.
    const QStringList before = shown();
    // Reading the file back with the same texts in force changes nothing; after the title and
    // Close text are reset, a second read restores them, and the lower-case key "close" still
    // finds the Close text.
    lang->ChangeLang(folder + "Test.lng");
    EXPECT_EQ(shown(), before);
    lang->setWindowTitle("Language control");
    lang->messages().setText(lang->messages().findKey("Close"), "Close");
    lang->ChangeLang(folder + "Test.lng");
    EXPECT_EQ(lang->windowTitle(), QString::fromUtf8("Sprach/steuerung ✓"));
    EXPECT_EQ(Translation::TranslateText("close"), QString::fromUtf8("Schließen"));
}

// Generating over an existing file replaces it instead of merging, so the old key is gone.
TEST_F(LanguageTest, GenerateReplacesAnExistingFile)
{
    language("Test.lng", R"({"old":"text"})");
    answer = "Test";
    lang->GenerateEmptyFileExecute();
    EXPECT_FALSE(TextPairs::fromJson(QString::fromLatin1(contents(folder + "Test.lng"))).contains("old"));
}

// answer is what the prompt returns, nullopt standing for cancel; error marks names that must
// throw runtime_error.
struct RefusedNameCase
{
    const char *name;
    std::optional<QString> answer;
    bool error;
};

class RefusedNameTest : public LanguageTest, public testing::WithParamInterface<RefusedNameCase>
{
};

// In every row the folder keeps only German.lng, no .lng file lands in the parent folder and no
// message is shown.
TEST_P(RefusedNameTest, NothingIsWrittenForACancelOrANameOutsideTheFolder)
{
    const RefusedNameCase &c = GetParam();
    answer = c.answer;
    language("German.lng", german);
    if (c.error)
        EXPECT_THROW(lang->GenerateEmptyFileExecute(), std::runtime_error);
    else
        lang->GenerateEmptyFileExecute();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"German.lng"}));
    EXPECT_EQ(QDir(m_dir.path()).entryList({"*.lng"}, QDir::Files), QStringList());
    EXPECT_TRUE(messages().isEmpty());
    // The list is refreshed all the same when the user cancels.
    if (!c.error) {
        EXPECT_EQ(lang->LangList->count(), 1);
    }
}

// A blank name is treated like a cancel; names with "/", "\" or ".." throw before anything is
// written.
INSTANTIATE_TEST_SUITE_P(Names, RefusedNameTest,
                         testing::Values(RefusedNameCase{"Cancel", std::nullopt, false},
                                         RefusedNameCase{"Blank", QString("  "), false},
                                         RefusedNameCase{"ParentFolder", QString("../../evil"), true},
                                         RefusedNameCase{"SubFolder", QString("a/b"), true},
                                         RefusedNameCase{"Backslash", QString("..\\evil"), true},
                                         RefusedNameCase{"DotDot", QString(".."), true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The appended "CLOSE" row repeats the "Close" key in another case; the table keeps both (default
// rows + 1), the file's text goes to the first, and TranslateText answers with it.
TEST_F(LanguageTest, MessagesTableKeepsDuplicateKeysAndAnswersWithTheFirst)
{
    MessagesTable &table = lang->messages();
    QList<std::pair<QString, QString>> rows = table.rows();
    rows.append(std::pair<QString, QString>("CLOSE", "second"));
    table.setRows(rows);
    lang->ChangeLang(language("Dup.lng", R"({"Close":"Zu"})"));
    EXPECT_EQ(table.rowCount(), MessagesTable::defaultRows().size() + 1);
    EXPECT_EQ(Translation::TranslateText("Close"), "Zu");
}

} // namespace
