/*
 * Builds the default callbacks the connection dialogs use and keeps one shared copy of them.
 * defaults() fills each entry with a modal Qt box, with a call on the connection pane's current
 * center, or with a command from the main form's action list. instance() builds that copy on its
 * first call, and reset() overwrites every entry with fresh defaults, dropping any entry that was
 * replaced in between.
 */
#include "connections/connect/ConnectDialogHost.h"

#include "connections/tree/ConnectionPane.h"
#include "connections/tree/TConnectCenter.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/TAForm.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {

ConnectDialogHost defaults()
{
    ConnectDialogHost host;
    host.message = [](const QString &text) {
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
    };
    host.confirm = [](const QString &question) {
        return QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    host.askText = [](const QString &title, const QString &prompt, QString &value) {
        bool ok = false;
        const QString answer =
            QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, value, &ok);
        // value changes only on OK, so a cancelled question leaves the caller's text as it was.
        if (ok)
            value = answer;
        return ok;
    };
    host.openFile = [](QWidget *parent, const QString &filter) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    };
    host.connectionExists = [](const QString &name) {
        TConnectCenter *center = ConnectionPane::current();
        // With no current pane the name counts as free and no box is shown; the box appears only
        // when the name is taken.
        if (!center || !center->IsConnectionExist(name))
            return false;
        QMessageBox::information(QApplication::activeWindow(),
                                 Translation::TranslateText(QStringLiteral("Connection is exists!")),
                                 Translation::TranslateText(QStringLiteral("Rename connection")));
        return true;
    };
    host.refreshConnections = [] {
        if (TConnectCenter *center = ConnectionPane::current())
            center->refillConnections();
    };
    host.connect = [](const QString &name) {
        TConnectCenter *center = ConnectionPane::current();
        if (!center)
            return;
        // Refilling comes first, so a connection saved just before already has a node to select
        // and open.
        center->refillConnections();
        center->SelectConnectionByName(name);
        center->OpenConnection(name);
    };
    host.openSchema = [](const QString &schema) {
        if (TConnectCenter *center = ConnectionPane::current())
            center->OpenSchema(schema);
    };
    host.runCommand = [](const QString &commandName) {
        TAForm *main = FormControl::MainForm();
        // A missing main form or action list is treated like an unknown command name and gives
        // false.
        QAction *action = main && main->actLst ? main->actLst->action(commandName) : nullptr;
        if (!action)
            return false;
        action->trigger();
        return true;
    };
    return host;
}

} // namespace

ConnectDialogHost &ConnectDialogHost::instance()
{
    // A function-local static: it is built from defaults() on the first call only, and later calls
    // return the same object.
    static ConnectDialogHost host = defaults();
    return host;
}

void ConnectDialogHost::reset()
{
    // Assignment replaces every entry, including any that were set by hand after the first call.
    instance() = defaults();
}
