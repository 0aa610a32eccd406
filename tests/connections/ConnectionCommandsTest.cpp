/*
 * Checks the connection pane's management commands against the connection store, the tree and the
 * startup list. These cover rename, clone, delete, create, .udl export and import, connect to all,
 * disconnect, the two startup toggles, the dialog commands and the take-over of data-folder files.
 * The fixture stores two SQLite connections, Sample and Other, and routes every prompt through
 * TestServices answers. Each answer logs its question in asked and returns what answerText,
 * answerYes, chosenFile or login holds. Tests read results through stored(), roots() and boxes(),
 * and CommandEffect runs one action per CommandCase on Sample and compares all three.
 */
#include "connections/commands/ConnectionCommands.h"
#include "connections/AutoConnectList.h"
#include "connections/ConnectionStore.h"
#include "connections/UdlFile.h"
#include "connections/connect/ConnectionDialogs.h"
#include "connections/connect/TConnectData.h"
#include "connections/tree/TConnectCenter.h"
#include "foundation/settings/DataEntry.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "tests/connections/TreeFixture.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The pane on two stored SQLite connections, with every question and dialog answered by the test.
class ConnectionCommands_ : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        storeSqlite("Sample");
        storeSqlite("Other", "other.db");
        answerPrompts();
        // The handler is swapped in before the pane is built, so errors raised while the pane is
        // created are counted too, as the data take-over test needs.
        m_previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
        createPane();
    }

    void TearDown() override
    {
        m_pane.reset();
        FormControl::setErrorHandler(m_previousHandler);
        TreeFixture::TearDown();
    }

    // The old pane goes first. Tests rebuild the pane after changing settings it reads when it is
    // built, such as ConnectAfterStartSetting and SaveDataSetting.
    void createPane()
    {
        m_pane.reset();
        m_pane = std::make_unique<TConnectCenter>();
        m_pane->resize(400, 600);
        m_pane->show();
    }

    void answerPrompts()
    {
        TestServices::Answers &answers = TestServices::get().answers;
        // Logs "title | prompt | value", for example "Rename | Enter new name | Sample". It
        // returns answerText, where nullopt acts as a cancel.
        answers.askText = [this](const QString &title, const QString &prompt, const QString &value) {
            asked.append(title + " | " + prompt + " | " + value);
            return answerText;
        };
        answers.confirm = [this](const QString &question) {
            asked.append(question);
            return answerYes;
        };
        // Both file answers return chosenFile, which stays empty unless a test sets it; the save
        // answer also logs the default suffix.
        answers.openFileName = [this](const FileDialogSetup &setup) {
            asked.append(setup.filter);
            return chosenFile;
        };
        answers.saveFileName = [this](const FileDialogSetup &setup) {
            asked.append(setup.filter + " | " + setup.defaultSuffix);
            return chosenFile;
        };
        // Logs the user name the prompt was offered before answering from login.
        answers.askLogin = [this](QString &user, QString &password) {
            asked.append("login " + user);
            if (!login)
                return false;
            user = login->first;
            password = login->second;
            return true;
        };
        // Both dialogs report acceptance; DialogCommandsRefreshTheList replaces the wizard answer
        // with one that also stores a connection.
        answers.showConnectionWizard = [] { return true; };
        answers.showODBCDialog = [] { return true; };
    }

    QTreeWidget *tree() const { return m_pane->ConnectLst; }

    // Exact caption match; nullptr lets a test assert that a connection left the tree.
    QTreeWidgetItem *root(const QString &name) const
    {
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (tree()->topLevelItem(i)->text(0) == name)
                return tree()->topLevelItem(i);
        }
        return nullptr;
    }

    // Sorted, so the expected lists do not depend on the tree's order.
    QStringList roots() const
    {
        QStringList names;
        for (int i = 0; i < tree()->topLevelItemCount(); ++i)
            names.append(tree()->topLevelItem(i)->text(0));
        names.sort();
        return names;
    }

    static QStringList stored()
    {
        QStringList names;
        ListConnections(names);
        names.sort();
        return names;
    }

    static QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &captionStart)
    {
        for (int i = 0; node && i < node->childCount(); ++i) {
            if (node->child(i)->text(0).startsWith(captionStart))
                return node->child(i);
        }
        return nullptr;
    }

    // Selects nothing when the name is not in the tree, since root() then returns nullptr.
    void select(const QString &name) { tree()->setCurrentItem(root(name)); }
    void trigger(const char *action) { m_pane->action(action)->trigger(); }

    std::unique_ptr<TConnectCenter> m_pane;
    std::optional<QString> answerText;
    bool answerYes = true;
    QString chosenFile;
    std::optional<std::pair<QString, QString>> login;
    QStringList asked;
    QStringList errors;

    // The message boxes shown, as "caption | text".
    static QStringList boxes()
    {
        QStringList shown;
        for (const auto &[caption, text] : std::as_const(TestServices::get().messages))
            shown.append(caption + " | " + text);
        return shown;
    }
    // The connection dialogs opened, in order.
    static QStringList dialogCalls()
    {
        QStringList opened;
        for (const QString &call : std::as_const(TestServices::get().calls)) {
            if (call.startsWith("showConnection") || call.startsWith("showCreateConnection") ||
                call.startsWith("showODBCDialog"))
                opened.append(call);
        }
        return opened;
    }

private:
    FormControl::ErrorHandler m_previousHandler;
};

// A box with caption "Connection is exists!" and text "Rename connection", in the "caption | text"
// form that boxes() produces.
const QString ExistsBox = "Connection is exists! | Rename connection";

// answer feeds the name prompt (nullopt cancels) and yes feeds the confirm. stored and roots are
// the expected sorted names, boxes the expected message boxes, and errors the expected count of
// reported errors.
struct CommandCase
{
    const char *label;
    const char *action;
    std::optional<QString> answer;
    bool yes;
    QStringList stored;
    QStringList roots;
    QStringList boxes;
    int errors;
};

class CommandEffect : public ConnectionCommands_, public testing::WithParamInterface<CommandCase>
{
};

TEST_P(CommandEffect, OnTheStoreAndTheTree)
{
    const CommandCase &c = GetParam();
    answerText = c.answer;
    answerYes = c.yes;
    select("Sample");
    trigger(c.action);
    EXPECT_EQ(stored(), c.stored);
    EXPECT_EQ(roots(), c.roots);
    EXPECT_EQ(boxes(), c.boxes);
    EXPECT_EQ(errors.size(), c.errors) << errors.join("\n").toStdString();
}

// Name clashes ignore letter case: "other", "OTHER" and "sample" all count as taken and show
// ExistsBox. Renaming Sample to "SAMPLE" is allowed because only its own case changes. An empty
// name changes nothing and reports one error, while a cancel reports nothing.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandEffect,
    testing::Values(
        CommandCase{"Rename", "RenameConnection", "Renamed", true, {"Other", "Renamed"}, {"Other", "Renamed"}, {}, 0},
        CommandCase{
            "RenameLetterCase", "RenameConnection", "SAMPLE", true, {"Other", "SAMPLE"}, {"Other", "SAMPLE"}, {}, 0},
        CommandCase{"RenameToAnotherConnection",
                    "RenameConnection",
                    "other",
                    true,
                    {"Other", "Sample"},
                    {"Other", "Sample"},
                    {ExistsBox},
                    0},
        CommandCase{"RenameToEmptyName", "RenameConnection", "", true, {"Other", "Sample"}, {"Other", "Sample"}, {}, 1},
        CommandCase{
            "RenameCancelled", "RenameConnection", std::nullopt, true, {"Other", "Sample"}, {"Other", "Sample"}, {}, 0},
        CommandCase{"Clone",
                    "DublicateConnection",
                    "Sample (2)",
                    true,
                    {"Other", "Sample", "Sample (2)"},
                    {"Other", "Sample", "Sample (2)"},
                    {},
                    0},
        CommandCase{"CloneToExistingName",
                    "DublicateConnection",
                    "OTHER",
                    true,
                    {"Other", "Sample"},
                    {"Other", "Sample"},
                    {ExistsBox},
                    0},
        CommandCase{"CloneToItself",
                    "DublicateConnection",
                    "sample",
                    true,
                    {"Other", "Sample"},
                    {"Other", "Sample"},
                    {ExistsBox},
                    0},
        CommandCase{
            "CloneToEmptyName", "DublicateConnection", "", true, {"Other", "Sample"}, {"Other", "Sample"}, {}, 1},
        CommandCase{"Delete", "DeleteConnection", std::nullopt, true, {"Other"}, {"Other"}, {}, 0},
        CommandCase{
            "DeleteDeclined", "DeleteConnection", std::nullopt, false, {"Other", "Sample"}, {"Other", "Sample"}, {}, 0},
        CommandCase{"CreateTakenName",
                    "CreateConnection",
                    "sample",
                    true,
                    {"Other", "Sample"},
                    {"Other", "Sample"},
                    {ExistsBox},
                    0},
        CommandCase{"CreateEmptyName", "CreateConnection", "", true, {"Other", "Sample"}, {"Other", "Sample"}, {}, 1}),
    [](const testing::TestParamInfo<CommandCase> &info) { return std::string(info.param.label); });

// Each prompt falls back to its default answer: the text prompts cancel, the delete is declined
// and no file is chosen. So only the questions are recorded and no dialog opens.
TEST_F(ConnectionCommands_, QuestionsAndProposals)
{
    select("Sample");
    trigger("RenameConnection");
    trigger("DublicateConnection");
    answerYes = false;
    trigger("DeleteConnection");
    trigger("CreateConnection");
    trigger("ExportTOUDL");
    trigger("ImportConnection");
    EXPECT_EQ(asked,
              QStringList({"Rename | Enter new name | Sample", "Duplicate | Enter name to duplicate | Sample (2)",
                           "Delete selected connection?", "Enter template name | Example : Sample | ",
                           "*.udl (*.udl) | udl", "*.udl (*.udl)"}));
    EXPECT_TRUE(TestServices::get().calls.contains("confirmNoByDefault: Delete selected connection?"))
        << "Enter alone deletes nothing";
    EXPECT_TRUE(dialogCalls().isEmpty());
}

TEST_F(ConnectionCommands_, CreateOpensThePropertiesDialogForAFreeName)
{
    answerText = QString("Fresh");
    trigger("CreateConnection");
    // A free name opens the create dialog and is handed to the shared TConnectData instance.
    EXPECT_EQ(dialogCalls(), QStringList({"showCreateConnection"}));
    EXPECT_EQ(TConnectData::instance().ConnectName, "Fresh");
    // Any node of the tree counts, a table too.
    m_pane->OpenConnection("Sample");
    answerText = QString("parent");
    trigger("CreateConnection");
    EXPECT_EQ(dialogCalls(), QStringList({"showCreateConnection"}));
    // The taken name shows the box, and the list still holds the first dialog only.
    EXPECT_EQ(boxes(), QStringList({ExistsBox}));
}

TEST_F(ConnectionCommands_, RenameAndDeleteCarryTheStartupList)
{
    // The startup list is stored as names after ";" separators.
    WriteAutoConnectList(";Sample;Other");
    select("Sample");
    answerText = QString("Renamed");
    trigger("RenameConnection");
    // Renaming rewrites the connection's entry; deleting Other below removes its entry.
    EXPECT_EQ(SplitAutoConnectList(ReadAutoConnectList()), QStringList({"Other", "Renamed"}));
    select("Other");
    trigger("DeleteConnection");
    EXPECT_EQ(SplitAutoConnectList(ReadAutoConnectList()), QStringList({"Renamed"}));
}

// Exporting to a .udl file, deleting the connection and importing the file brings back Sample. It
// comes back as a custom connection whose string equals the one before export, with no schema, and
// it still connects.
TEST_F(ConnectionCommands_, ExportedFileImportsAsTheSameConnection)
{
    const QString before = GetConnectionString("Sample");
    select("Sample");
    chosenFile = m_dir.file("sample.udl");
    trigger("ExportTOUDL");
    ASSERT_TRUE(QFile::exists(chosenFile));
    trigger("DeleteConnection");
    ASSERT_FALSE(root("Sample"));
    trigger("ImportConnection");
    ASSERT_TRUE(root("Sample"));
    TConnectInfo info;
    ASSERT_TRUE(ReadConnection(ConnectionKey("Sample"), info));
    EXPECT_TRUE(info.Bcustom);
    EXPECT_EQ(info.Udl, before);
    EXPECT_TRUE(info.Schema.isEmpty());
    select("Sample");
    trigger("ConnectToDB");
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(m_pane->Selected->connected());
}

// A file with only a section line and a comment reports one error and stores nothing. A missing
// file adds no error, so the count stays at one.
TEST_F(ConnectionCommands_, ImportOfAShortFileFailsAndStoresNothing)
{
    chosenFile = m_dir.file("short.udl");
    put(chosenFile, "[Short]\r\n;comment\r\n");
    trigger("ImportConnection");
    EXPECT_EQ(errors.size(), 1);
    EXPECT_EQ(stored(), QStringList({"Other", "Sample"}));
    chosenFile = m_dir.file("missing.udl");
    trigger("ImportConnection");
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(ConnectionCommands_, ConnectToAllReportsTheBrokenOneAndGoesOn)
{
    // An unknown ODBC driver makes this connection fail. It is stored after the pane was built, so
    // the list is reloaded.
    SaveCustomConnection("Broken", "Driver={No Such Driver};Database=x", "");
    m_pane->RefreshConnectionListExecute();
    trigger("ConnectToAll");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Database connection error.")) << errors[0].toStdString();
    // The other two connections still open and show their two tables, so one failure does not stop
    // the rest.
    EXPECT_TRUE(child(root("Sample"), "Tables (2)"));
    EXPECT_TRUE(child(root("Other"), "Tables (2)"));
}

// With a group selected, disconnect removes the connection node's children and moves the selection
// up to that node. The test also expects the connection object to still report connected.
TEST_F(ConnectionCommands_, DisconnectDropsTheGroupsOnly)
{
    m_pane->OpenConnection("Sample");
    tree()->setCurrentItem(child(root("Sample"), "Tables"));
    trigger("DisconnectFormDB");
    EXPECT_EQ(root("Sample")->childCount(), 0);
    EXPECT_EQ(tree()->currentItem(), root("Sample"));
    EXPECT_TRUE(m_pane->Selected->connected());
}

TEST_F(ConnectionCommands_, AutoconnectTickFollowsTheListWithoutLetterCase)
{
    QAction *autoConnect = m_pane->action("ConnectAfterStart");
    WriteAutoConnectList(";sample");
    select("Sample");
    // The tick is refreshed when the menu is about to show, so that signal is emitted by hand. The
    // entry ";sample" ticks Sample because the match ignores letter case.
    emit m_pane->ConMnu->aboutToShow();
    EXPECT_TRUE(autoConnect->isChecked());
    // Each trigger flips Sample's membership in the startup list, and the tick follows.
    autoConnect->trigger();
    EXPECT_FALSE(IsConnectionAllowed("Sample"));
    EXPECT_FALSE(autoConnect->isChecked());
    autoConnect->trigger();
    EXPECT_TRUE(IsConnectionAllowed("Sample"));
    EXPECT_TRUE(autoConnect->isChecked());
    select("Other");
    emit m_pane->ConMnu->aboutToShow();
    EXPECT_FALSE(autoConnect->isChecked());
}

TEST_F(ConnectionCommands_, ConnectOnStartupInvertsTheSetting)
{
    // The pane reads this setting when it is built, so it is rebuilt after the write.
    Cfg::SetBool(FormControl::ConnectAfterStartSetting, true);
    createPane();
    QAction *onStartup = m_pane->action("ConnectAfterStartup");
    EXPECT_TRUE(onStartup->isChecked());
    onStartup->trigger();
    // Each GetBool default is the opposite of the expected value, so a missing key would fail the
    // check.
    EXPECT_FALSE(Cfg::GetBool(FormControl::ConnectAfterStartSetting, true));
    EXPECT_FALSE(onStartup->isChecked());
    onStartup->trigger();
    EXPECT_TRUE(Cfg::GetBool(FormControl::ConnectAfterStartSetting, false));
    EXPECT_TRUE(onStartup->isChecked());
}

TEST_F(ConnectionCommands_, DialogCommandsRefreshTheList)
{
    // The wizard answer stores a new connection. FromWizard showing up in the tree afterwards
    // proves the command reloads the list.
    TestServices::get().answers.showConnectionWizard = [this] {
        SaveCustomConnection("FromWizard", TestDatabases::sqliteOdbcString(m_dir.file("w.db")), "");
        return true;
    };
    trigger("ConnectionWizard");
    EXPECT_TRUE(root("FromWizard"));
    trigger("CreateODBCconnection");
    select("Other");
    trigger("ConnectionProperties");
    EXPECT_EQ(dialogCalls(),
              QStringList({"showConnectionWizard", "showODBCDialog", "showConnectionProperties: Other"}));
}

// The data folder holds four entries: a good Fresh.udl, a sample.udl whose name clashes with the
// stored Sample, a file with only a section line, and a directory named like a .udl file.
TEST_F(ConnectionCommands_, LoadDataTakesOverNewConnectionFiles)
{
    const QString data = DataDir::GetDataDir() + DataEntry::Data + "/";
    QDir().mkpath(data);
    WriteUdlFile(data + "Fresh.udl", TestDatabases::sqliteOdbcString(m_dir.file("fresh.db")), "Fresh");
    WriteUdlFile(data + "sample.udl", "Driver={No Such Driver}", "sample");
    put(data + "broken.udl", "[Broken]\r\n");
    QDir().mkpath(data + "folder.udl");
    const QString sampleBefore = GetConnectionString("Sample");

    Cfg::SetBool(ConnectionCommands::SaveDataSetting, false);
    createPane();
    // With the setting off, the folder is left alone.
    EXPECT_EQ(stored(), QStringList({"Other", "Sample"}));

    Cfg::SetBool(ConnectionCommands::SaveDataSetting, true);
    createPane();
    // With it on, only Fresh is added, Sample keeps its old string, and exactly one error is
    // reported.
    EXPECT_EQ(stored(), QStringList({"Fresh", "Other", "Sample"}));
    EXPECT_EQ(GetConnectionString("Sample"), sampleBefore);
    EXPECT_EQ(errors.size(), 1);
    // The tree was filled before the take-over.
    EXPECT_FALSE(root("Fresh"));
}

} // namespace
