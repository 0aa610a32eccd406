/*
 * Implements the connection pane's commands on top of the connection store, the auto-connect list,
 * the connection files and the dialogs service. A command typically takes the selected node or
 * name from the pane, asks through dialogs(), checks the name with ConnectionName::validate and
 * the store, then changes the store. Afterwards it either edits the tree node or reloads the
 * pane's list. Deleting and renaming keep the auto-connect list in step. Failures reach the caller
 * as exceptions, as ConnectionError where they are raised here.
 */
#include "connections/commands/ConnectionCommands.h"

#include "connections/AutoConnectList.h"
#include "connections/ConnectionError.h"
#include "connections/ConnectionName.h"
#include "connections/ConnectionStore.h"
#include "connections/UdlFile.h"
#include "connections/connect/ConnectionDialogs.h"
#include "connections/tree/TConnectCenter.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/TADOConnection.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/services/IDialogs.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidgetItem>

#include <exception>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// The proposal in value on entry, the answer on return; false when cancelled.
bool askText(const QString &title, const QString &prompt, QString &value)
{
    // When the answer is empty, value is left untouched, so the caller keeps its proposal.
    const std::optional<QString> answer = dialogs().askText(title, prompt, value);
    if (answer)
        value = *answer;
    return answer.has_value();
}

FileDialogSetup udlFiles(const QString &defaultSuffix = QString())
{
    FileDialogSetup setup;
    setup.filter = ConnectionCommands::UdlFilter;
    setup.defaultSuffix = defaultSuffix;
    return setup;
}

void showExists()
{
    dialogs().message(translated("Connection is exists!"), translated("Rename connection"));
}

// True, after the box, when another stored connection has that name; the store ignores letter case.
bool storedElsewhere(const QString &name, const QString &own)
{
    // The connection's own name, as ConnectionName::same judges it, never counts as taken, so a
    // rename can keep the same name.
    if (ConnectionName::same(name, own) || FindConnection(name).isEmpty())
        return false;
    showExists();
    return true;
}

} // namespace

bool ConnectionCommands::CheckConnectionExists(TConnectCenter &pane, const QString &SearchText)
{
    // A hit in either the pane's tree or the store counts as taken.
    if (!pane.IsConnectionExist(SearchText) && FindConnection(SearchText).isEmpty())
        return false;
    showExists();
    return true;
}

void ConnectionCommands::CreateConnection(TConnectCenter &pane)
{
    QString name;
    // The list is refreshed on both paths, so the tree shows whatever was stored before an error,
    // and the error is rethrown unchanged.
    try {
        if (askText(translated("Enter template name"), translated("Example : Sample"), name)) {
            ConnectionName::validate(name);
            if (!CheckConnectionExists(pane, name))
                ShowCreateConnection(name);
        }
    } catch (...) {
        pane.RefreshConnectionListExecute();
        throw;
    }
    pane.RefreshConnectionListExecute();
}

void ConnectionCommands::DeleteConnection(TConnectCenter &pane)
{
    QTreeWidgetItem *node = pane.GetSelectedConnection();
    if (!node || !dialogs().confirmNoByDefault(translated("Delete selected connection?")))
        return;
    const QString name = node->text(0);
    ::DeleteConnection(name);
    // The result of the deletion is checked in the store itself. If the name is still there, the
    // error leaves the node and the auto-connect list untouched.
    if (!FindConnection(name).isEmpty())
        throw ConnectionError(translated("The connection \"%1\" could not be deleted.").arg(name));
    // A name left in the start-up list would fail at every start.
    if (IsConnectionAllowed(name))
        SaveAutoOpenDel(name);
    // The node goes last, so any error above keeps it in the tree.
    delete node;
}

void ConnectionCommands::RenameConnection(TConnectCenter &pane)
{
    QTreeWidgetItem *node = pane.GetSelectedConnection();
    if (!node)
        return;
    const QString oldName = node->text(0);
    QString newName = oldName;
    // Cancelling or keeping the exact same text changes nothing.
    if (!askText(translated("Rename"), translated("Enter new name"), newName) || newName == oldName)
        return;
    ConnectionName::validate(newName);
    // When the store refuses the rename, the node and the auto-connect list keep the old name.
    if (storedElsewhere(newName, oldName) || !::RenameConnection(oldName, newName))
        return;
    node->setText(0, newName);
    // The auto-connect entry moves to the new name only if the old name was in the list.
    if (IsConnectionAllowed(oldName)) {
        SaveAutoOpenDel(oldName);
        SaveAutoOpenAdd(newName);
    }
}

void ConnectionCommands::DublicateConnection(TConnectCenter &pane)
{
    const QString name = pane.GetSelectedConnectionName();
    if (name.isEmpty())
        return;
    // The proposed name is the original plus " (2)": "Sales" becomes "Sales (2)".
    QString copy = name + QStringLiteral(" (2)");
    if (!askText(translated("Duplicate"), translated("Enter name to duplicate"), copy))
        return;
    ConnectionName::validate(copy);
    if (ConnectionName::same(copy, name) || !FindConnection(copy).isEmpty()) {
        showExists();
        return;
    }
    ::CloneConnection(name, copy);
    pane.RefreshConnectionListExecute();
}

void ConnectionCommands::ImportConnection(TConnectCenter &pane)
{
    const QString file = dialogs().openFileName(udlFiles());
    // A cancelled dialog or a file that no longer exists does nothing.
    if (file.isEmpty() || !QFileInfo::exists(file))
        return;
    QString connectionString, name;
    ReadUdlFile(file, connectionString, name);
    // The file's contents are stored as a custom connection string under the name read from the
    // file.
    SaveCustomConnection(name, connectionString, QString());
    pane.RefreshConnectionListExecute();
}

void ConnectionCommands::ExportTOUDL(TConnectCenter &pane)
{
    const QString name = pane.GetSelectedConnectionName();
    if (name.isEmpty())
        return;
    const QString file = dialogs().saveFileName(udlFiles(QStringLiteral("udl")));
    if (!file.isEmpty())
        ExportConnectionToUdl(file, name);
}

void ConnectionCommands::ChangeLogin(TConnectCenter &pane)
{
    const QString name = pane.GetSelectedConnectionName();
    if (name.isEmpty())
        return;
    TConnectInfo info;
    // Only the stored user name is offered; the password is always asked for fresh.
    ReadConnection(ConnectionKey(name), info);
    QString user = info.Username, password;
    if (!dialogs().askLogin(user, password))
        return;
    // The pane's open connection is dropped before reopening under the new login.
    pane.DisconnectFormDBExecute();
    pane.OpenConnectionAs(name, user, password);
}

void ConnectionCommands::ChangeLoginX()
{
    TADOConnection *connection = FormFactory::GetConnection();
    if (!connection)
        return;
    QString user, password;
    if (!dialogs().askLogin(user, password))
        return;
    try {
        // The ADO string is turned into ODBC form and given the new login before reopening. Any
        // std::exception on the way becomes a ConnectionError, with its message on a line of its
        // own.
        const QString odbc = OdbcConnectionString::fromAdo(connection->connectionString());
        connection->close();
        // Kept in the string, so that the tab's later re-openings use the same login.
        connection->setConnectionString(OdbcConnectionString::withLogin(odbc, user, password));
        connection->open();
    } catch (const std::exception &e) {
        throw ConnectionError(translated("Database connection error.") + TextFiles::LineEnd +
                              QString::fromUtf8(e.what()));
    }
}

void ConnectionCommands::ConnectionPropertiesX()
{
    const QString name = FormFactory::GetConnectionName();
    if (!name.isEmpty())
        ShowConnectionProperties(name);
}

void ConnectionCommands::ConnectAfterStart(TConnectCenter &pane, QAction *action)
{
    const QString name = pane.GetSelectedConnectionName();
    if (!name.isEmpty()) {
        // The list decides, not the tick: the tick may be stale when the command comes from a key or menu.
        if (IsConnectionAllowed(name))
            SaveAutoOpenDel(name);
        else
            SaveAutoOpenAdd(name);
    }
    UpdateConnectAfterStartTick(pane, action);
}

void ConnectionCommands::UpdateConnectAfterStartTick(const TConnectCenter &pane, QAction *action)
{
    const QString name = pane.GetSelectedConnectionName();
    action->setChecked(!name.isEmpty() && IsConnectionAllowed(name));
}

void ConnectionCommands::ConnectAfterStartup(QAction *action)
{
    // A missing setting counts as off, so the first use turns it on.
    const bool on = !Cfg::GetBool(FormControl::ConnectAfterStartSetting, false);
    Cfg::SetBool(FormControl::ConnectAfterStartSetting, on);
    action->setChecked(on);
}

void ConnectionCommands::LoadData(TConnectCenter &pane)
{
    if (!Cfg::GetBool(SaveDataSetting, false))
        return;
    const QDir folder(DataDir::FindEntry(DataDir::GetDataDir(), DataEntry::Data));
    // Hidden files are included and taken in name order.
    const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.udl")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &file : files) {
        // One broken file is reported and the others are still taken over.
        SlotGuard::run([&] {
            QString connectionString, name;
            ReadUdlFile(file.filePath(), connectionString, name);
            // Letter case alone names the same stored connection, which must not be overwritten.
            if (!pane.IsConnectionExist(name) && FindConnection(name).isEmpty())
                SaveCustomConnection(name, connectionString, QString());
        });
    }
}
