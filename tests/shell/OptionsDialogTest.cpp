/*
 * Tests the options dialog TaCfgForm against the Cfg settings store. Each test gets its own
 * registry file and data folders, and the fixture undoes both afterwards. Two helpers find a
 * control by its object name and convert between its state and the text the store keeps, so a test
 * can compare a control with a stored value directly. Parameterised suites drive single controls,
 * tree entries, searches, cloud storages and OS types. Other tests cover Ok, Close, Restore, the
 * Enter key, the auto-connect list, ".udl" copies, colour schemas and the language list.
 * Cfg::Reset sits between a write and a read, so the read starts from fresh Cfg state.
 */
#include "connections/AutoConnectList.h"
#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "connections/UdlFile.h"
#include "foundation/controls/TColorSelector.h"
#include "foundation/controls/TGradient.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/StoredSecrets.h"
#include "shell/FormFactory.h"
#include "shell/OptionsDefaults.h"
#include "shell/options/OptionsColors.h"
#include "shell/options/OptionsRoutines.h"
#include "shell/options/TaCfgForm.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using O = OptionsDefaults;

// The control's value in the form the store keeps it.
QString controlValue(const TaCfgForm &form, const QString &key)
{
    // The settings key must equal the control's object name. With no such control the target is
    // null, every cast fails, and the result is "<no control>".
    QObject *target = form.findChild<QObject *>(key);
    if (const auto *box = qobject_cast<QCheckBox *>(target))
        return box->isChecked() ? "TRUE" : "FALSE";
    if (const auto *edit = qobject_cast<QLineEdit *>(target))
        return edit->text();
    if (const auto *memo = qobject_cast<QPlainTextEdit *>(target))
        return memo->toPlainText();
    if (const auto *spin = qobject_cast<QSpinBox *>(target))
        return QString::number(spin->value());
    // An editable combo stores its text and a fixed list stores its position, so a fixed combo on
    // its third item gives "2".
    if (const auto *combo = qobject_cast<QComboBox *>(target))
        return combo->isEditable() ? combo->currentText() : QString::number(combo->currentIndex());
    // A radio group reports the position of its checked button in findChildren order.
    if (const auto *group = qobject_cast<QGroupBox *>(target)) {
        const QList<QRadioButton *> radios = group->findChildren<QRadioButton *>();
        for (int i = 0; i < radios.size(); ++i) {
            if (radios.at(i)->isChecked())
                return QString::number(i);
        }
        // No checked button gives "-1", which the style test expects for an out-of-range stored
        // index.
        return "-1";
    }
    return "<no control>";
}

// The inverse of controlValue, with the same text forms. A radio group checks the button at the
// given findChildren position. An unknown key fails the test but lets it continue.
void setControl(TaCfgForm &form, const QString &key, const QString &value)
{
    QObject *target = form.findChild<QObject *>(key);
    if (auto *box = qobject_cast<QCheckBox *>(target))
        box->setChecked(value == "TRUE");
    else if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->setText(value);
    else if (auto *memo = qobject_cast<QPlainTextEdit *>(target))
        memo->setPlainText(value);
    else if (auto *spin = qobject_cast<QSpinBox *>(target))
        spin->setValue(value.toInt());
    else if (auto *combo = qobject_cast<QComboBox *>(target))
        combo->isEditable() ? combo->setCurrentText(value) : combo->setCurrentIndex(value.toInt());
    else if (auto *group = qobject_cast<QGroupBox *>(target))
        group->findChildren<QRadioButton *>().at(value.toInt())->setChecked(true);
    else
        ADD_FAILURE() << "no control " << key.toStdString();
}

// Redirects the registry and data folders into a temporary directory for each test and wires the
// dialog's connection services to the real connection store.
class OptionsDialogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The previous value is kept so TearDown can put it back for later tests.
        m_savedRegistry = qgetenv("TEVRANDI_REGISTRY");
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_dir.file("registry.db")));
        // Only the second and third folders point at the temporary directory; the first is left
        // empty.
        DataDir::SetFolders({QString(), m_dir.path(), m_dir.path()});
        // Drops Cfg state from earlier tests before any test reads a setting.
        Cfg::Reset();
        // The connection store behind the start-up list and the ".udl" copies.
        TestServices::Answers &answers = TestServices::get().answers;
        // These answers route the dialog's service calls to the real connection functions, so the
        // list shows the connections a test saves with SaveCustomConnection.
        answers.fillConnectionList = [](QListWidget *list) { FillConnectionListView(list, QString()); };
        answers.checkConnection = [](QListWidget *list, const QString &name) { CheckList(list, name); };
        answers.readAutoConnectList = [] { return ReadAutoConnectList(); };
        answers.writeAutoConnectList = [](const QString &plainList) { WriteAutoConnectList(plainList); };
        answers.exportUdl = [](const QString &file, const QString &name) { ExportConnectionToUdl(file, name); };
    }

    void TearDown() override
    {
        // The dialog is destroyed first, while the registry variable still points at this test's
        // store.
        form.reset();
        qputenv("TEVRANDI_REGISTRY", m_savedRegistry);
        Cfg::Reset();
        DataDir::Reset();
    }

    // Assigning to the unique_ptr destroys any dialog from an earlier open() before the new one is
    // shown.
    TaCfgForm &open()
    {
        form = std::make_unique<TaCfgForm>();
        form->show();
        return *form;
    }

    void reopen()
    {
        // Destroying the form and resetting Cfg makes the new dialog load only what its
        // predecessor stored.
        form.reset();
        Cfg::Reset();
        open();
    }

    // Captions of the checked connection items, in list order.
    QStringList ticked() const
    {
        QStringList names;
        for (int i = 0; i < form->connectionList()->count(); ++i) {
            if (form->connectionList()->item(i)->checkState() == Qt::Checked)
                names.append(form->connectionList()->item(i)->text());
        }
        return names;
    }

    static QList<std::pair<QString, QString>> stored() { return Cfg::ReadStoredSettings(QString()); }

    TempDir m_dir;
    std::unique_ptr<TaCfgForm> form;

private:
    QByteArray m_savedRegistry;
};

// Lists filled from the data folder or the editors' analyser, and the style in use: not fixed by the table.
bool dependsOnLists(const QString &key)
{
    return QStringList{O::SkinList, O::FormatNames, O::Lexer, O::ColorSchema, O::GridSchema, O::CmdSchema}.contains(
        key);
}

TEST_F(OptionsDialogTest, ReadersAndTheDialogStartFromTheSameDefaults)
{
    // Defaults are written before the dialog opens. A missing key would read back as "reader's
    // own" and fail the comparison.
    O::PrimeDefaults();
    open();
    for (const O::Setting &setting : O::table()) {
        EXPECT_EQ(Cfg::GetString(setting.key, "reader's own"), O::defaultText(setting.key))
            << setting.key.toStdString();
        if (!dependsOnLists(setting.key)) {
            EXPECT_EQ(controlValue(*form, setting.key), O::defaultText(setting.key)) << setting.key.toStdString();
        }
    }
}

// key is both the control's object name and the stored setting's name; value is in controlValue's
// text form.
struct ControlCase
{
    const char *key;
    QString value;
};

class OptionsControlTest : public OptionsDialogTest, public testing::WithParamInterface<ControlCase>
{
};

TEST_P(OptionsControlTest, OkStoresTheControlUnderItsName)
{
    open();
    setControl(*form, GetParam().key, GetParam().value);
    // Ok must hide the dialog. Cfg::Reset then makes the read come from the store, and "<absent>"
    // marks a value Ok did not write.
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    Cfg::Reset();
    EXPECT_EQ(Cfg::GetString(GetParam().key, "<absent>"), GetParam().value);
}

TEST_P(OptionsControlTest, ShowingLoadsTheStoredValue)
{
    // The reverse direction: a value stored before the dialog opens must appear in its control.
    Cfg::SetString(GetParam().key, GetParam().value);
    Cfg::Reset();
    open();
    EXPECT_EQ(controlValue(*form, GetParam().key), GetParam().value);
}

// The key becomes the test name, so each key must be a unique valid gtest name.
INSTANTIATE_TEST_SUITE_P(
    Controls, OptionsControlTest,
    testing::Values(ControlCase{"ShowScreen", "FALSE"}, ControlCase{"MaxWindow", "TRUE"},
                    ControlCase{"Website", "https://example.net/start"}, ControlCase{"WarningCode", "FALSE"},
                    ControlCase{"LangSelect", "0"}, ControlCase{"EnterExec", "TRUE"}, ControlCase{"SysType", "2"},
                    ControlCase{"RRate", "60000"}, ControlCase{"ClkEvent", "3"}, ControlCase{"AutoSQL", "TRUE"},
                    ControlCase{"GridColor", "4"}, ControlCase{"DisableColorHi", "TRUE"}, ControlCase{"CmdColor", "3"},
                    ControlCase{"ISearch", "https://search.example/?q="}, ControlCase{"ExPro", "/usr/bin/true"},
                    ControlCase{"cmd", "xterm"}, ControlCase{"SaveData", "TRUE"}, ControlCase{"Author", "Ann Lee"},
                    ControlCase{"CopyText", "-- header\n-- by %author%"}, ControlCase{"ComText", "-- changed"},
                    ControlCase{"vcversion", "2"}, ControlCase{"InitDirectory", "/opt/git"},
                    ControlCase{"CloudStorageName", "3"}, ControlCase{"CloudStorePath", "/home/a/Mega/"},
                    ControlCase{"RSym", "|"}, ControlCase{"EndSym", "TRUE"}, ControlCase{"LastSym", "."},
                    ControlCase{"ExcelGroup", "1"}, ControlCase{"HideFL", "TRUE"}),
    [](const testing::TestParamInfo<ControlCase> &info) { return info.param.key; });

// After Ok with unchanged controls, every stored name must be a table key, the search setting or
// the auto-connect setting, compared without regard to case.
TEST_F(OptionsDialogTest, OkWritesOnlyTheDialogsSettings)
{
    open();
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QStringList known{O::AllSearch, AutoConnectSetting};
    for (const O::Setting &setting : O::table())
        known.append(setting.key);
    const auto settings = stored();
    EXPECT_FALSE(settings.isEmpty());
    for (const auto &[name, value] : settings)
        EXPECT_TRUE(known.contains(name, Qt::CaseInsensitive)) << name.toStdString();
}

// The store is snapshotted before the dialog opens. Three edits followed by Close must leave it
// identical.
TEST_F(OptionsDialogTest, CloseWritesNothing)
{
    Cfg::SetString(O::Author, "Ann");
    const auto before = stored();
    open();
    setControl(*form, O::Author, "Bob");
    setControl(*form, O::AutoSQL, "TRUE");
    setControl(*form, O::CopyText, "-- other");
    QTest::mouseClick(form->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(stored(), before);
}

// Return in a single-line edit acts like Ok. ReadStoredSetting confirms the value reached the
// store.
TEST_F(OptionsDialogTest, EnterInALineSavesAndCloses)
{
    open();
    auto *author = form->findChild<QLineEdit *>(O::Author);
    setControl(*form, O::Author, "Ann");
    QTest::keyClick(author, Qt::Key_Return);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(Cfg::ReadStoredSetting(O::Author, "<absent>"), "Ann");
}

// In the multi-line header, Return inserts a line break at the cursor, so "--" becomes "--\n" and
// the dialog stays open.
TEST_F(OptionsDialogTest, EnterInATextBoxStartsANewLine)
{
    open();
    auto *header = form->findChild<QPlainTextEdit *>(O::CopyText);
    header->setPlainText("--");
    header->moveCursor(QTextCursor::End);
    QTest::keyClick(header, Qt::Key_Return);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(header->toPlainText(), "--\n");
}

// Restore reloads the controls from the store, replacing the unsaved "Bob" with the stored "Ann".
TEST_F(OptionsDialogTest, RestoreTakesTheStoredValuesBack)
{
    Cfg::SetString(O::Author, "Ann");
    open();
    setControl(*form, O::Author, "Bob");
    QTest::mouseClick(form->restoreButton(), Qt::LeftButton);
    EXPECT_EQ(controlValue(*form, O::Author), "Ann");
}

// Three connections are listed, none ticked at first. CheckList matches captions exactly, so
// "gamma" ticks nothing.
TEST_F(OptionsDialogTest, AutoConnectListRoundTrip)
{
    for (const char *name : {"Alpha", "Beta", "Gamma"})
        SaveCustomConnection(name, "DSN=none", QString());
    open();
    ASSERT_EQ(form->connectionList()->count(), 3);
    EXPECT_TRUE(ticked().isEmpty());
    form->CheckList("Alpha");
    form->CheckList("gamma"); // exact captions only
    form->CheckList("Gamma");
    QTest::mouseClick(form->okButton(), Qt::LeftButton);

    // The stored list is encrypted: the raw text lacks "Alpha" and decrypts to "Alpha;Gamma".
    const QString raw = Cfg::GetString(AutoConnectSetting);
    EXPECT_FALSE(raw.contains("Alpha"));
    EXPECT_EQ(StoredSecrets::DecryptValue(raw), "Alpha;Gamma");
    // IsConnectionAllowed matches names without regard to case, so "ALPHA" passes while the
    // unticked Beta does not.
    EXPECT_TRUE(IsConnectionAllowed("ALPHA"));
    EXPECT_FALSE(IsConnectionAllowed("Beta"));

    reopen();
    EXPECT_EQ(ticked(), QStringList({"Alpha", "Gamma"}));
    // Removing "alpha" drops Alpha despite the case difference, leaving only Gamma ticked after
    // reopening.
    SaveAutoOpenDel("alpha");
    reopen();
    EXPECT_EQ(ticked(), QStringList({"Gamma"}));

    // Row 2 is Gamma. Unticking the last entry makes Ok store an empty string rather than remove
    // the setting.
    form->connectionList()->item(2)->setCheckState(Qt::Unchecked);
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    EXPECT_EQ(Cfg::GetString(AutoConnectSetting, "<absent>"), "");
    EXPECT_FALSE(IsConnectionAllowed("Gamma"));
}

// With SaveData off, closing the dialog removes the ".udl" files from the folder and keeps other
// files.
TEST_F(OptionsDialogTest, DeactivationRefreshesTheUdlCopies)
{
    SaveCustomConnection("Alpha", "DSN=alpha", QString());
    SaveCustomConnection("Beta", "DSN=beta", QString());
    const QString folder = OptionsRoutines::UdlFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    put(folder + "Old.udl", "[Old]\r\n");
    put(folder + "notes.txt", "kept");

    open();
    QTest::mouseClick(form->closeButton(), Qt::LeftButton);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"notes.txt"}));

    // With SaveData on, closing writes one ".udl" per saved connection, containing its connection
    // string.
    Cfg::SetBool(O::SaveData, true);
    open();
    QTest::mouseClick(form->closeButton(), Qt::LeftButton);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"Alpha.udl", "Beta.udl", "notes.txt"}));
    EXPECT_TRUE(contents(folder + "Beta.udl").contains("DSN=beta"));
}

struct EntryCase
{
    const char *name;
    int entry;
    // The caption expected in the title band and on the current page.
    QString page; // the caption in view
};

class OptionsEntryTest : public OptionsDialogTest, public testing::WithParamInterface<EntryCase>
{
};

TEST_P(OptionsEntryTest, TreeEntryShowsItsPage)
{
    open();
    // Starting from General makes the expected page predictable for entries that do not switch
    // pages.
    form->SetIndex(TaCfgForm::EntryGeneral);
    form->SetIndex(GetParam().entry);
    EXPECT_EQ(form->Index(), GetParam().entry);
    EXPECT_EQ(form->titleBand()->Caption(), GetParam().page);
    EXPECT_EQ(TaCfgForm::PageCaptions().at(form->currentPage()), GetParam().page);
}

// Entry 5 (Design) is a group that keeps the current page, so General stays in view.
INSTANTIATE_TEST_SUITE_P(Entries, OptionsEntryTest,
                         testing::Values(EntryCase{"Rules", 2, "Rules"}, EntryCase{"Export", 4, "Export"},
                                         EntryCase{"DesignGroupKeepsThePage", 5, "General"},
                                         EntryCase{"Editor", 6, "SQL Editor"}, EntryCase{"Grid", 7, "Data grid"},
                                         EntryCase{"Copyrights", 9, "Copyright"},
                                         EntryCase{"SourceControl", 10, "Source control"}),
                         [](const testing::TestParamInfo<EntryCase> &info) { return info.param.name; });

// showInstalled runs a modal loop, so the checks run from a zero-delay timer inside it. The timer
// records the page and clicks Close to end the loop.
TEST_F(OptionsDialogTest, MainWindowCommandShowsTheDialogModally)
{
    QWidget main;
    TaCfgForm::install(&main);
    ASSERT_TRUE(TaCfgForm::installed());
    // Entry -1 keeps the page last shown: General at first, then "Data grid" after the grid entry.
    for (const auto &[entry, page] :
         {std::pair{-1, QString("General")}, std::pair{TaCfgForm::EntryGrid, QString("Data grid")},
          std::pair{-1, QString("Data grid")}}) {
        QString shown;
        QTimer::singleShot(0, [&shown] {
            TaCfgForm *dialog = TaCfgForm::aCfgForm();
            shown = dialog->isModal() && dialog->isVisible() ? TaCfgForm::PageCaptions().at(dialog->currentPage())
                                                             : QString("not shown");
            dialog->closeButton()->click();
        });
        TaCfgForm::showInstalled(entry);
        EXPECT_EQ(shown, page) << entry;
    }
}

TEST_F(OptionsDialogTest, TreeListsElevenEntries)
{
    open();
    EXPECT_EQ(TaCfgForm::EntryTexts(), QStringList({"Detail", "General", "Rules", "Paths", "Export", "Design", "Editor",
                                                    "Grid", "Source", "Copyrights", "Source control"}));
    // Eleven entries but three top-level items, so the others are nested beneath them.
    EXPECT_EQ(form->tree()->topLevelItemCount(), 3);
}

struct SearchCase
{
    const char *name;
    QString text;
    bool found;
    QString page;
};

class OptionsSearchTest : public OptionsDialogTest, public testing::WithParamInterface<SearchCase>
{
};

// SearchPages reports whether any page matched and leaves the last matching page current. Matching
// ignores case ("PATH"), and an empty or unmatched text leaves General in view.
TEST_P(OptionsSearchTest, SearchEndsOnTheLastMatchingPage)
{
    open();
    form->SetIndex(TaCfgForm::EntryGeneral);
    EXPECT_EQ(form->SearchPages(GetParam().text), GetParam().found);
    EXPECT_EQ(TaCfgForm::PageCaptions().at(form->currentPage()), GetParam().page);
}

INSTANTIATE_TEST_SUITE_P(Searches, OptionsSearchTest,
                         testing::Values(SearchCase{"OnePage", "autosizing FIELDS", true, "Rules"},
                                         SearchCase{"SeveralPages", "PATH", true, "Source control"},
                                         SearchCase{"Nowhere", "no such caption", false, "General"},
                                         SearchCase{"Empty", "", false, "General"}),
                         [](const testing::TestParamInfo<SearchCase> &info) { return info.param.name; });

TEST_F(OptionsDialogTest, GitDirectoryShowsOnlyForGit)
{
    open();
    auto *system = form->findChild<QComboBox *>(O::vcversion);
    for (int item = 0; item < system->count(); ++item) {
        system->setCurrentIndex(item);
        // The Git directory edit is visible only for item 2 of the version-control combo.
        EXPECT_EQ(!form->gitDirectoryEdit()->isHidden(), item == 2) << item;
    }
}

struct CloudCase
{
    const char *name;
    int storage;
    QString folder;
};

class OptionsCloudTest : public OptionsDialogTest, public testing::WithParamInterface<CloudCase>
{
};

TEST_P(OptionsCloudTest, ChoosingAStorageFillsItsFolder)
{
    open();
    auto *storage = form->findChild<QComboBox *>(O::CloudStorageName);
    storage->setCurrentIndex(GetParam().storage);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand to trigger the
    // folder fill.
    emit storage->activated(GetParam().storage);
    EXPECT_EQ(controlValue(*form, O::CloudStorePath), DataDir::GetUserProfileDir() + GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Storages, OptionsCloudTest,
                         testing::Values(CloudCase{"OneDrive", 0, "SkyDrive/"}, CloudCase{"Dropbox", 1, "Dropbox/"},
                                         CloudCase{"GoogleDrive", 2, "Google Drive/"}, CloudCase{"Mega", 3, "Mega/"},
                                         CloudCase{"Other", 4, "Google Drive/"}),
                         [](const testing::TestParamInfo<CloudCase> &info) { return info.param.name; });

// Loading a stored storage choice must not replace the stored path with the storage's usual
// folder.
TEST_F(OptionsDialogTest, LoadingTheStoredStorageKeepsTheStoredPath)
{
    Cfg::SetInt(O::CloudStorageName, 1);
    Cfg::SetString(O::CloudStorePath, "/data/cloud/");
    open();
    EXPECT_EQ(controlValue(*form, O::CloudStorePath), "/data/cloud/");
}

TEST_F(OptionsDialogTest, StyleIndexBeyondTheListLeavesNoStyleChosen)
{
    Cfg::SetInt(O::SkinList, 500);
    open();
    EXPECT_EQ(controlValue(*form, O::SkinList), "-1");
}

// The style list combines ".qss" files in the skins folder with Qt's built-in styles; switching to
// a missing sheet fails.
TEST_F(OptionsDialogTest, StyleListHoldsQtStylesAndStyleSheets)
{
    ASSERT_TRUE(QDir().mkpath(OptionsRoutines::SkinsFolder()));
    put(OptionsRoutines::SkinsFolder() + "Dark.qss", "QWidget { color: white; }");
    const QStringList styles = OptionsRoutines::StyleList();
    EXPECT_TRUE(styles.contains("Dark.qss"));
    EXPECT_TRUE(styles.contains("Fusion", Qt::CaseInsensitive));
    EXPECT_FALSE(OptionsRoutines::SwitchStyle("Missing.qss"));
}

struct OsTypeCase
{
    int sysType;
    bool build64;
    bool expected;
};

class OsTypeTest : public testing::TestWithParam<OsTypeCase>
{
};

TEST_P(OsTypeTest, SystemTypeChoosesTheToolsPlatform)
{
    EXPECT_EQ(OptionsRoutines::GetOsType(GetParam().sysType, GetParam().build64), GetParam().expected);
}

// Type 0 follows the build (true for 64-bit), 1 gives false, and 2 and 7 give true.
INSTANTIATE_TEST_SUITE_P(Types, OsTypeTest,
                         testing::Values(OsTypeCase{0, true, true}, OsTypeCase{0, false, false},
                                         OsTypeCase{1, true, false}, OsTypeCase{2, false, true},
                                         OsTypeCase{7, false, true}));

TEST_F(OptionsDialogTest, GridColourSelectorStoresTheChosenItemAtOnce)
{
    open();
    // Item 1 of the grid colour combo selects the "Second row color" entry for the selector.
    form->findChild<QComboBox *>(O::GridColor)->setCurrentIndex(1);
    form->gridSelector()->setSelectedColor(0x123456);
    // The selector's signal stores the colour at once, and the read after Cfg::Reset shows it
    // needs no Ok.
    emit form->gridSelector()->OnAfterSelectColor(form->gridSelector());
    Cfg::Reset();
    EXPECT_EQ(Cfg::GetInt("Second row color", 0), 0x123456);
}

// Grid and console schemas are saved, several live values are zeroed, and loading the schemas must
// bring back the saved values and font.
TEST_F(OptionsDialogTest, ColourSchemasGiveBackWhatWasSaved)
{
    Cfg::SetInt("First row color", 0x010203);
    Cfg::SetInt("Second row color", 0x040506);
    Cfg::SetInt("Selected row color", 0x070809);
    Cfg::SetInt("Found items", 0x0A0B0C);
    OptionsColors::SaveGridSchema("Mine");
    for (const char *item : {"Input", "Output", "Background", "Error"})
        OptionsColors::SetConsoleColor(item, int(qHash(QByteArray(item)) & 0xFFFFFF));
    FontSpec font;
    font.name = "Monospace";
    font.size = 13;
    font.style = FontSpec::Bold;
    OptionsColors::SaveConsoleSchema("Night", font);

    Cfg::SetInt("First row color", 0);
    Cfg::SetInt("Selected row color", 0);
    OptionsColors::SetConsoleColor("Input", 0);
    OptionsColors::SetConsoleColor("Background", 0);
    OptionsColors::LoadGridSchema("Mine");
    EXPECT_EQ(Cfg::GetInt("First row color", 0), 0x010203);
    EXPECT_EQ(Cfg::GetInt("Selected row color", 0), 0x070809);
    EXPECT_EQ(OptionsColors::LoadConsoleSchema("Night", FontSpec()), font);
    for (const char *item : {"Input", "Output", "Background", "Error"})
        EXPECT_EQ(OptionsColors::ConsoleColor(item), int(qHash(QByteArray(item)) & 0xFFFFFF)) << item;
    EXPECT_EQ(OptionsColors::SchemaNames(OptionsColors::GridSchemaRoot), QStringList({"Mine"}));
    // After the only grid schema is deleted, no grid schema names remain.
    OptionsColors::DeleteSchema(OptionsColors::GridSchemaRoot, "Mine");
    EXPECT_TRUE(OptionsColors::SchemaNames(OptionsColors::GridSchemaRoot).isEmpty());
}

} // namespace

namespace {

// The dialog rereads the languages folder each time it is shown.
class OptionsLanguageListTest : public OptionsDialogTest
{
};

// A language file generated while the program runs is offered the next time the dialog shows.
TEST_F(OptionsLanguageListTest, ANewLanguageFileIsListedWithoutARestart)
{
    TaCfgForm &dialog = open();
    auto *list = dialog.findChild<QComboBox *>(OptionsDefaults::LangSelect);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->findText("Deutsch.lng"), -1);
    // The file is written while the dialog is hidden; showing it again must list the new file.
    dialog.hide();
    QDir().mkpath(DataDir::GetLanguagesDir());
    put(DataDir::AddTrailingBackslash(DataDir::GetLanguagesDir()) + "Deutsch.lng", "{}");
    dialog.show();
    EXPECT_GE(list->findText("Deutsch.lng"), 0);
}

} // namespace
