/*
 * Checks that each key on the main window reaches exactly one command, whichever widget holds the
 * focus: the SQL editor's text area, the connection pane's tree, or an unrelated line edit in the
 * bottom pane. SetUp builds the real main window with the pane as its tool window and opens one
 * SQL editor. It also swaps three main commands for handlers that append "main <name>" to ran, and
 * record does the same for chosen child actions. The test then focuses each target, clicks the key
 * and expects ran to hold one label. FormControl errors are collected so the test can require that
 * there are none.
 */
#include "connections/tree/TConnectCenter.h"
#include "foundation/settings/Cfg.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "tests/connections/TreeFixture.h"
#include "workbench/sqlform/TSQLForm.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <Qsci/qsciscintilla.h>

#include <memory>

namespace {

// The main window with an editor tab and the connection pane, both holding some of the window's keys.
class ShortcutRoutingTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        Cfg::Reset();
        // Messages reported through FormControl go into errors instead of reaching the usual
        // handler; TearDown puts the previous handler back.
        m_previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors.append(message); });
        // Registered here so that CreateNewSQLForm below can build a real editor; TearDown
        // unregisters the same kind.
        TSQLForm::registerCreator();
        main = std::make_unique<TAForm>();
        pane = new TConnectCenter;
        main->Pane->addTab(pane, "Connections");
        main->setToolWindow("ConnectCenter", pane);
        // A focus target that belongs to neither the editor nor the pane, for keys pressed
        // "elsewhere".
        elsewhere = new QLineEdit;
        main->BPane->addTab(elsewhere, "Other");
        editor = qobject_cast<TSQLForm *>(FormFactory::CreateNewSQLForm("select 1", {}, {}, {})->widget());
        // Each handler only logs its command's name, so the route a key takes can be seen without
        // the command doing its work; TearDown removes the same three names.
        for (const char *name : {"GLOBALEXECSQL", "RefDublicate", "LOADODBC"})
            MainCommands::setHandler(name, [this, name](QAction *) { ran.append(QStringLiteral("main ") + name); });
        main->show();
        main->activateWindow();
        // Window-wide shortcuts are matched only in the active window, so the routing checks would
        // mean nothing if activation failed.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }

    void TearDown() override
    {
        for (const char *name : {"GLOBALEXECSQL", "RefDublicate", "LOADODBC"})
            MainCommands::removeHandler(name);
        main.reset();
        FormFactory::reset();
        FormFactory::unregisterCreator(DocumentKind::SqlEditor);
        FormControl::setErrorHandler(m_previousHandler);
        Cfg::Reset();
        TreeFixture::TearDown();
    }

    // The child window's action only records that it ran.
    void record(QAction *action, const QString &label)
    {
        ASSERT_TRUE(action) << label.toStdString();
        // Removing every slot already connected keeps the action's own work from running; only the
        // label is recorded.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        // main is the context object, so this connection is dropped when the window is destroyed.
        QObject::connect(action, &QAction::triggered, main.get(), [this, label] { ran.append(label); });
    }

    std::unique_ptr<TAForm> main;
    TConnectCenter *pane = nullptr;
    TSQLForm *editor = nullptr;
    QLineEdit *elsewhere = nullptr;
    // Labels of the commands that ran, in order; the test clears it before each key.
    QStringList ran;
    QStringList errors;

private:
    FormControl::ErrorHandler m_previousHandler;
};

// One key press: a label for failure messages, where the focus goes, the key, and the single label
// expected afterwards.
struct RouteCase
{
    const char *label;
    // "editor", "pane" or "elsewhere".
    const char *focus;
    // Key and modifiers together, split again for QTest::keyClick.
    QKeyCombination key;
    const char *runs;
};

// A key has one command wherever the focus is: a window's command whose key the main window already holds gets
// none, and the main window's own command runs.
TEST_F(ShortcutRoutingTest, EveryKeyRunsItsOneCommandWhereverTheFocusIs)
{
    record(editor->findChild<QAction *>("CmdExec"), "editor CmdExec");
    record(editor->findChild<QAction *>("RefDublicate"), "editor RefDublicate");
    record(pane->action("DublicateConnection"), "pane DublicateConnection");
    record(pane->action("ConnectToDB"), "pane ConnectToDB");
    const RouteCase cases[] = {
        {"F6 in the editor", "editor", QKeyCombination(Qt::Key_F6), "main GLOBALEXECSQL"},
        {"F6 elsewhere", "elsewhere", QKeyCombination(Qt::Key_F6), "main GLOBALEXECSQL"},
        {"F6 in the pane", "pane", QKeyCombination(Qt::Key_F6), "main GLOBALEXECSQL"},
        {"Ctrl+Shift+D in the pane", "pane", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_D), "main RefDublicate"},
        {"Ctrl+Shift+D in the editor", "editor", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_D),
         "editor RefDublicate"},
        {"Ctrl+Shift+D elsewhere", "elsewhere", QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_D), "main RefDublicate"},
        // The main window's ODBC configurator leaves Ctrl+O to the pane's Connect.
        {"Ctrl+O in the pane", "pane", QKeyCombination(Qt::CTRL, Qt::Key_O), "pane ConnectToDB"},
    };
    for (const RouteCase &c : cases) {
        ran.clear();
        // The focus goes to the editor's Scintilla widget and to the pane's tree list, the widgets
        // a user types into, rather than to their containers.
        QWidget *target = QByteArray(c.focus) == "editor" ? static_cast<QWidget *>(editor->GSQL->scintilla())
                          : QByteArray(c.focus) == "pane" ? static_cast<QWidget *>(pane->ConnectLst)
                                                          : static_cast<QWidget *>(elsewhere);
        target->setFocus();
        // Lets the focus change take effect before it is checked.
        QApplication::processEvents();
        // Stops a focus that landed in the wrong place from being mistaken for a wrong route.
        ASSERT_EQ(QApplication::focusWidget(), target) << c.label;
        QTest::keyClick(target, c.key.key(), c.key.keyboardModifiers());
        // Exactly one entry: the key must neither be swallowed nor run two commands.
        EXPECT_EQ(ran, QStringList({c.runs})) << c.label;
    }
    // The ODBC command holds no key, and a tab in its text would show one in menus; this is why
    // Ctrl+O reaches the pane's Connect.
    QAction *odbc = main->actLst->action("LOADODBC");
    EXPECT_TRUE(odbc->shortcut().isEmpty());
    EXPECT_FALSE(odbc->text().contains(u'\t'));
    // The two child actions that never ran above have no key at all, rather than one that the main
    // window merely shadows.
    EXPECT_TRUE(editor->findChild<QAction *>("CmdExec")->shortcut().isEmpty());
    EXPECT_TRUE(pane->action("DublicateConnection")->shortcut().isEmpty());
    // Any message the error handler collected during routing fails the test and is printed.
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace
