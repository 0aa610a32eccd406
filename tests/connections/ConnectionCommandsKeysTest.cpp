/*
 * Drives the connection pane through its actions, keys and mouse, and checks which commands,
 * dialogs and login questions each input reaches. The PaneKeys fixture stores one SQLite
 * connection named Sample and answers the login prompt from its optional login pair. It collects
 * error messages through a FormControl handler it swaps in, and shows the pane with the tree
 * focused; TearDown undoes these steps in reverse. Table tests compare action captions, hints,
 * shortcuts and menu order with fixed lists, and KeyRouting sends one key press per KeyCase to the
 * tree. PostgresLogin adds a stored server connection named Pg for the tests that need a live
 * database.
 */
#include "connections/ConnectionStore.h"
#include "connections/commands/TPasswordDlg.h"
#include "connections/connect/ConnectionDialogs.h"
#include "connections/tree/TConnectCenter.h"
#include "shell/FormControl.h"
#include "tests/connections/TreeFixture.h"
#include "tests/shell/FakeDocument.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace {

class PaneKeys : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        // Sample is stored before the pane is built, so sample() finds it as the first top-level
        // item.
        storeSqlite("Sample");
        // The prompt reports a cancel while login is empty; otherwise it fills in both fields from
        // the pair. Tests set login before triggering a command that asks.
        TestServices::get().answers.askLogin = [this](QString &user, QString &password) {
            if (!login)
                return false;
            user = login->first;
            password = login->second;
            return true;
        };
        // Errors land in the errors list instead of being shown, and the handler that was there
        // before is kept so TearDown can put it back.
        m_previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
        m_pane = std::make_unique<TConnectCenter>();
        m_pane->resize(400, 600);
        m_pane->show();
        m_pane->activateWindow();
        // Action shortcuts and keyboard focus only take effect in the active window, so the test
        // stops here if the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pane.get()));
        tree()->setFocus();
    }

    void TearDown() override
    {
        // The pane goes first, so anything it reports while closing still reaches this fixture's
        // errors list.
        m_pane.reset();
        FormControl::setErrorHandler(m_previousHandler);
        TreeFixture::TearDown();
    }

    QTreeWidget *tree() const { return m_pane->ConnectLst; }
    QTreeWidgetItem *sample() const { return tree()->topLevelItem(0); }

    // Returns the first direct child whose caption starts with captionStart, so "Tables" matches
    // "Tables (2)". A null node or no match gives nullptr.
    static QTreeWidgetItem *child(QTreeWidgetItem *node, const QString &captionStart)
    {
        for (int i = 0; node && i < node->childCount(); ++i) {
            if (node->child(i)->text(0).startsWith(captionStart))
                return node->child(i);
        }
        return nullptr;
    }

    // Separators become "-", so a toolbar or menu layout compares as one string list.
    static QStringList captions(const QList<QAction *> &actions)
    {
        QStringList result;
        for (const QAction *action : actions)
            result.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return result;
    }

    std::unique_ptr<TConnectCenter> m_pane;
    // Empty means the login prompt is answered with a cancel.
    std::optional<std::pair<QString, QString>> login;
    // The login questions and connection dialogs, in order.
    static QStringList calls()
    {
        QStringList asked;
        // Other recorded calls are dropped; each kept entry holds its argument after the colon, as
        // in "showConnectionProperties: Sample".
        for (const QString &call : std::as_const(TestServices::get().calls)) {
            if (call.startsWith("askLogin") || call.startsWith("showConnectionProperties") ||
                call.startsWith("showODBCDialog"))
                asked.append(call);
        }
        return asked;
    }
    QStringList errors;

private:
    FormControl::ErrorHandler m_previousHandler;
};

// One expected action: the object name that m_pane->action looks up, its caption, status tip and
// shortcut text. An empty hint or shortcut means the action has none.
struct ActionRow
{
    const char *name;
    const char *caption;
    const char *hint;
    const char *shortcut;
};

TEST_F(PaneKeys, ActionTableCaptionsHintsAndShortcuts)
{
    const ActionRow rows[] = {
        {"ConnectToDB", "Connect", "Connect to database", "Ctrl+O"},
        {"DisconnectFormDB", "Disconnect", "Disconnect from database", "Ctrl+D"},
        {"ConnectToAll", "Connect to All", "", ""},
        {"ChangeLogin", "Connect with another login", "Change login", "Ctrl+Alt+O"},
        {"ConnectAfterStart", "Autoconnect after startup", "", ""},
        {"ConnectAfterStartup", "Connect on startup", "Connect on startup", ""},
        {"ConnectionWizard", "Connection Wizard", "Create a new connection", "Ctrl+Alt+W"},
        {"CreateConnection", "Create connection", "Create connection", "Ctrl+Alt+N"},
        // The key belongs to "Connect with another login"; this one only shows it.
        {"CreateODBCconnection", "Create ODBC connection", "Create a new ODBC connection", ""},
        {"DeleteConnection", "Delete connection", "Delete connection", "Ctrl+Alt+D"},
        {"ImportConnection", "Import connection", "Import ...", "Ctrl+Alt+I"},
        {"ExportTOUDL", "Export connection", "Export ...", "Ctrl+Alt+E"},
        {"RenameConnection", "Rename connection", "Rename connection", "Shift+Ctrl+F2"},
        {"DublicateConnection", "Clone connection", "Create copy of this connection", "Shift+Ctrl+D"},
        {"RefreshConnectionList", "Refresh connection list", "Refresh connection list", "Ctrl+F5"},
        {"ConnectDescription", "Connection information", "Gets connection description", "Shift+Ctrl+F1"},
        {"ConnectionProperties", "Connection properties", "Shows connection properties", "Alt+Return"},
        {"ConnectionPropertiesX", "Properties", "", ""},
        {"ChangeLoginX", "Connect with another login", "Change login", ""},
        {"CopyText", "CopyText", "Copy text", ""},
        {"treeExpand", "Expand tree", "Expand tree", ""},
        {"treeColapse", "Colapse tree", "Colapse tree", ""},
        {"NewObject", "New", "", ""},
        {"UpdateItem", "Update", "", ""},
        {"CalculateRec", "Records count", "Get records count", ""},
        {"InvertFilterAct", "Invert filter", "Invert filter", ""},
    };
    for (const ActionRow &row : rows) {
        // The trace names the failing row, since every row is checked in the same loop.
        SCOPED_TRACE(row.name);
        QAction *action = m_pane->action(row.name);
        ASSERT_TRUE(action);
        EXPECT_EQ(action->text(), row.caption);
        EXPECT_EQ(action->statusTip(), row.hint);
        // An empty string gives an empty QKeySequence, so rows without a shortcut assert that the
        // action has none.
        EXPECT_EQ(action->shortcut(), QKeySequence(QString(row.shortcut)));
    }
}

// Only actions added to the pane widget itself are examined. owners remembers the first caption
// for each key, so a clash reports both actions.
TEST_F(PaneKeys, NoTwoLiveActionsShareAShortcut)
{
    QHash<QKeySequence, QString> owners;
    for (const QAction *action : m_pane->actions()) {
        for (const QKeySequence &key : action->shortcuts()) {
            EXPECT_FALSE(owners.contains(key)) << key.toString().toStdString() << " on " << action->text().toStdString()
                                               << " and " << owners.value(key).toStdString();
            owners.insert(key, action->text());
        }
    }
}

TEST_F(PaneKeys, ToolBarAndConnectionMenuOrder)
{
    // Each separator shows up as "-", so the test also pins the grouping, not just the order.
    EXPECT_EQ(captions(m_pane->toolBar->actions()),
              QStringList({"Connect", "Disconnect", "-", "Connection properties", "-", "Create connection",
                           "Delete connection", "Create ODBC connection", "Connection Wizard", "-", "Expand tree",
                           "Colapse tree", "-", "CopyText"}));
    EXPECT_EQ(captions(m_pane->ConMnu->actions()), QStringList({"Connect",
                                                                "Disconnect",
                                                                "-",
                                                                "Connect to All",
                                                                "Connect with another login",
                                                                "-",
                                                                "Autoconnect after startup",
                                                                "-",
                                                                "Connection Wizard",
                                                                "Create connection",
                                                                "Create ODBC connection",
                                                                "-",
                                                                "Delete connection",
                                                                "-",
                                                                "Import connection",
                                                                "Export connection",
                                                                "-",
                                                                "Rename connection",
                                                                "Clone connection",
                                                                "-",
                                                                "Refresh connection list",
                                                                "-",
                                                                "Connection information",
                                                                "-",
                                                                "Schema builder",
                                                                "Connection properties",
                                                                "-",
                                                                "Expand tree",
                                                                "Colapse tree",
                                                                "-",
                                                                "ODBC configurator"}));
}

// The menu passes these two entries to the host by name instead of handling them in the pane.
TEST_F(PaneKeys, MainCommandsOfTheMenuGoToTheHost)
{
    QStringList commands;
    // The hook lives on the host that TConnectCenter::host() returns, not on this pane, so it is
    // cleared again below to keep it out of other tests.
    TConnectCenter::host().runCommand = [&commands](const QString &name) { commands.append(name); };
    for (QAction *action : m_pane->ConMnu->actions()) {
        if (action->text() == "Schema builder" || action->text() == "ODBC configurator")
            action->trigger();
    }
    TConnectCenter::host().runCommand = nullptr;
    // Menu order decides the order of the names: Schema builder comes before ODBC configurator.
    EXPECT_EQ(commands, QStringList({"TreeFilter", "LOADODBC"}));
}

// One key press to route: the node to select, the key with its modifiers, the expected calls()
// list, and whether the connection ends up with children.
struct KeyCase
{
    const char *label;
    // Caption of the node to select; "" the connection.
    const char *node;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QStringList calls;
    // Checked only when node is empty, by whether the connection node has children after the key.
    bool connects;
};

class KeyRouting : public PaneKeys, public testing::WithParamInterface<KeyCase>
{
};

TEST_P(KeyRouting, OnTheTree)
{
    const KeyCase &c = GetParam();
    // A non-empty caption selects a group. Groups only exist once the connection is open, so it is
    // opened first.
    if (*c.node) {
        m_pane->OpenConnection("Sample");
        tree()->setCurrentItem(child(sample(), c.node));
        ASSERT_TRUE(tree()->currentItem());
    } else {
        tree()->setCurrentItem(sample());
    }
    QTest::keyClick(tree(), c.key, c.modifiers);
    EXPECT_EQ(calls(), c.calls);
    // A key on a group must leave that group current; on the connection node, the key's effect
    // shows in whether children appeared.
    if (*c.node)
        EXPECT_TRUE(tree()->currentItem()->text(0).startsWith(c.node));
    else
        EXPECT_EQ(sample()->childCount() > 0, c.connects);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}

// Ctrl+Enter on the Views group still reports Sample's properties, since Sample is the connection
// the group belongs to. Plain Enter and Space on a group do nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRouting,
    testing::Values(
        KeyCase{"EnterConnects", "", Qt::Key_Return, Qt::NoModifier, {}, true},
        KeyCase{"EnterOnAGroupDoesNothing", "Tables", Qt::Key_Return, Qt::NoModifier, {}, false},
        KeyCase{"SpaceShowsProperties", "", Qt::Key_Space, Qt::NoModifier, {"showConnectionProperties: Sample"}, false},
        KeyCase{"SpaceOnAGroupDoesNothing", "Tables", Qt::Key_Space, Qt::NoModifier, {}, false},
        KeyCase{"CtrlEnterShowsTheConnectionsProperties",
                "Views",
                Qt::Key_Return,
                Qt::ControlModifier,
                {"showConnectionProperties: Sample"},
                false},
        KeyCase{"AltEnterShowsProperties",
                "",
                Qt::Key_Return,
                Qt::AltModifier,
                {"showConnectionProperties: Sample"},
                false},
        KeyCase{
            "CtrlAltOChangesTheLogin", "", Qt::Key_O, Qt::ControlModifier | Qt::AltModifier, {"askLogin: "}, false}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.label); });

// A double click on the connection node opens its properties dialog; it does not connect.
TEST_F(PaneKeys, DoubleClickShowsProperties)
{
    const QRect rect = tree()->visualItemRect(sample());
    // The view takes a double click only on the item that the press before it hit.
    QTest::mousePress(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(calls(), QStringList({"showConnectionProperties: Sample"}));
}

TEST_F(PaneKeys, PasswordDialogAsksUserAndMaskedPassword)
{
    TPasswordDlg dialog;
    // The password field must be masked, and OK must be the default button so Enter accepts.
    EXPECT_EQ(dialog.Password->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.OKBtn->isDefault());
    // A zero-delay timer runs once ask() enters its event loop; it types the password and clicks
    // OK.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::keyClicks(dialog.Password, "secret");
        dialog.OKBtn->click();
    });
    QString user = "ann", password = "old";
    ASSERT_TRUE(dialog.ask(user, password));
    // The user name passed in stays unchanged; only the password is replaced by what was typed.
    EXPECT_EQ(user, "ann");
    EXPECT_EQ(password, "secret");
    // Cancel makes ask() return false and leaves password holding its earlier value.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.CancelBtn->click(); });
    EXPECT_FALSE(dialog.ask(user, password));
    EXPECT_EQ(password, "secret");
}

class PostgresLogin : public PaneKeys
{
protected:
    // Saves a Pg connection whose address is host and port joined by a colon (for example
    // "localhost:5432"). It then reloads the list, since the pane was built before this connection
    // existed, and selects the Pg node.
    void storePostgres(const TestDatabases::PgServer &server, const QString &password)
    {
        SaveConnection("Pg", QString("%1:%2").arg(server.host).arg(server.port), server.user, password, PgProvider, 0,
                       "POSTGRESQL.scm", server.database, false, "", "");
        m_pane->RefreshConnectionListExecute();
        for (int i = 0; i < tree()->topLevelItemCount(); ++i) {
            if (tree()->topLevelItem(i)->text(0) == "Pg")
                tree()->setCurrentItem(tree()->topLevelItem(i));
        }
    }
};

// The stored wrong password fails with exactly one error. ChangeLogin then asks with the stored
// user as default and connects with the right pair. A second wrong pair adds one more error.
// Neither error text may contain the password.
TEST_F(PostgresLogin, AnotherLoginOpensWhatTheStoredOneCannot)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    storePostgres(server, "wrong password");
    m_pane->action("ConnectToDB")->trigger();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Database connection error."));
    EXPECT_FALSE(errors[0].contains("wrong password"));

    login = std::make_pair(server.user, server.password);
    m_pane->action("ChangeLogin")->trigger();
    // The prompt is offered the stored user name, which is recorded after the colon.
    EXPECT_EQ(calls(), QStringList({"askLogin: " + server.user}));
    EXPECT_EQ(errors.size(), 1) << errors.join("\n").toStdString();
    QTreeWidgetItem *pg = tree()->currentItem();
    ASSERT_TRUE(pg);
    EXPECT_TRUE(child(pg, "Tables"));
    // Tables appearing under Pg shows that the login from the prompt was the one used.
    EXPECT_TRUE(m_pane->Selected->connected());

    login = std::make_pair(server.user, QString("still wrong"));
    m_pane->action("ChangeLogin")->trigger();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[1].startsWith("Database connection error."));
    EXPECT_FALSE(errors[1].contains("still wrong"));
}

// A document tab with a connection of its own.
class ConnectedDocument : public FakeDocument
{
public:
    using FakeDocument::FakeDocument;
    // Returns the tab's own connection, so the pane's "X" commands act on this document instead of
    // on the selected tree node.
    TADOConnection *connection() override { return &own; }
    TADOConnection own;
};

// A creator registered for SQL editors makes CreateNewSQLForm return a ConnectedDocument the test
// can reach. Its connection string carries a wrong password, so only the login asked for by
// ChangeLoginX can open it.
TEST_F(PostgresLogin, AnotherLoginForTheActiveTabsConnection)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    FakeFactoryScope scope({});
    ConnectedDocument *document = nullptr;
    FormFactory::registerCreator(DocumentKind::SqlEditor, [&document](const DocumentArgs &args) {
        document = new ConnectedDocument(DocumentKind::SqlEditor, args);
        return document;
    });
    FormFactory::CreateNewSQLForm("select 1", "Pg", "", "");
    ASSERT_TRUE(document);
    // Only the password part of the working ODBC string is replaced.
    document->own.setConnectionString(
        TestDatabases::postgresOdbcString(server).replace(server.password, "wrong password"));

    login = std::make_pair(server.user, server.password);
    m_pane->action("ChangeLoginX")->trigger();
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_TRUE(document->own.connected());

    m_pane->action("ConnectionPropertiesX")->trigger();
    // The login prompt was offered an empty user name here, and ConnectionPropertiesX showed the
    // properties of Pg, the tab's connection.
    EXPECT_EQ(calls(), QStringList({"askLogin: ", "showConnectionProperties: Pg"}));
    // Unregistering keeps this creator out of later tests.
    FormFactory::unregisterCreator(DocumentKind::SqlEditor);
}

} // namespace
