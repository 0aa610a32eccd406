/*
 * Maps the main window's command names to the object dialogs and keeps one instance of each in a
 * static hash keyed by a fixed dialog name. The instance function creates a dialog under the main
 * form on first request and reuses it after that; the QPointer slot empties if the dialog is
 * deleted, so the next request builds a new one. prepare picks the dialog and sets what the
 * command decides (the procedure kind, grant or revoke, the selected user), and run shows it
 * modally. GenerateDDLMenu skips the dialogs and sends the selected table's DDL to an editor.
 * reset deletes every instance.
 */
#include "connections/dialogs/ObjectDialogs.h"

#include "connections/dialogs/ObjectDialog.h"
#include "connections/dialogs/TFIndex.h"
#include "connections/dialogs/TFTYPE.h"
#include "connections/dialogs/TGrantFormA.h"
#include "connections/dialogs/TProcForm.h"
#include "connections/dialogs/TPwdForm.h"
#include "connections/dialogs/TRoleForm.h"
#include "connections/dialogs/TSQForm.h"
#include "connections/dialogs/TSchemaForm.h"
#include "connections/dialogs/TSpaceForm.h"
#include "connections/dialogs/TSynCForm.h"
#include "connections/dialogs/TTrigForm.h"
#include "connections/dialogs/TUForm.h"
#include "connections/tree/ConnectionPane.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/tree/TreeSelection.h"
#include "connections/wizards/TWzdDDLForm.h"
#include "connections/wizards/TWzdKey.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/SelectionKind.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"

#include <QAction>
#include <QHash>
#include <QPointer>

namespace {

// Keys are dialog names, not command names. The six procedure commands share "ProcForm" and grant
// and revoke share "GrantFormA", so each group reuses one window.
QHash<QString, QPointer<QDialog>> &instances()
{
    static QHash<QString, QPointer<QDialog>> dialogs;
    return dialogs;
}

// A key must always be asked for with the same Dialog type, because the slot holds a QDialog
// pointer that is cast back without a check.
template <typename Dialog> Dialog *instance(const QString &key)
{
    QPointer<QDialog> &slot = instances()[key];
    if (!slot) {
        auto *dialog = new Dialog(FormControl::MainForm());
        dialog->setWindowFlag(Qt::Dialog);
        slot = dialog;
    }
    return static_cast<Dialog *>(slot.data());
}

TWzdDDLForm *ddlWizard()
{
    // Both callbacks are set again on every call, so the wizard reaches whichever connection pane
    // is current when it runs them, not the one current at creation.
    TWzdDDLForm *wizard = instance<TWzdDDLForm>(QStringLiteral("WzdDDLForm"));
    wizard->sourceTree = []() -> const QTreeWidget * {
        TConnectCenter *center = ConnectionPane::current();
        return center ? center->ConnectLst : nullptr;
    };
    wizard->connectionFor = [](const QString &name) -> TADOConnection * {
        TConnectCenter *center = ConnectionPane::current();
        // A connection is returned only once the pane exists and PrepareConnection accepts the
        // name; otherwise the result is nullptr.
        if (!center || !center->PrepareConnection(name))
            return nullptr;
        return &center->browser().connection();
    };
    return wizard;
}

// The table selected in the tree, owner and name quoted part by part as it was listed, so that a dot inside
// a name stays inside it; its caption when the tree did not list it.
QString selectedTable()
{
    QString owner, name;
    TConnectCenter *center = ConnectionPane::current();
    // Falls back to the stored selected-object name when there is no pane, its connection is
    // closed, or the tree selection cannot be split into owner and name.
    if (!center || !center->browser().connection().connected() ||
        !TreeSelection::parts(SelectionKind::Tables, owner, name))
        return DataDir::GetSelectedObject(SelectionKind::Tables);
    return center->browser().quotedName(owner, name);
}

const QHash<QString, int> &procedureKinds()
{
    // The procedure form is shared by six commands, and this value tells it which kind to build;
    // for example, CreateView sets 2.
    static const QHash<QString, int> kinds{{"NewProc", 0},    {"CreateFunction", 1},
                                           {"CreateView", 2}, {"CreateMaterializedView", 3},
                                           {"CreatePack", 4}, {"CreatePackBody", 5}};
    return kinds;
}

} // namespace

QList<ActionSpec> ObjectDialogs::commands()
{
    const auto open = [](QAction *action) { run(action->objectName()); };
    const auto key = [](int combination) { return QKeySequence(combination); };
    // Captions and hints are taken as Latin-1 literals as they stand, without translation, and
    // every entry opens its dialog through run by the action's object name.
    const auto entry = [&](const char *name, const char *caption, const char *hint, QKeySequence shortcut) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = QString::fromLatin1(caption),
                          .hint = QString::fromLatin1(hint),
                          .shortcut = shortcut,
                          .handler = open};
    };
    // In the order of the command list, so that the first of two commands with one shortcut keeps it.
    return {
        entry("NewUser", "Create user", "Creates a database user", key(Qt::CTRL | Qt::ALT | Qt::Key_5)),
        entry("CreateTS", "Create tablespace", "Creates a table space", key(Qt::ALT | Qt::Key_5)),
        entry("ChangePassword", "Change password", "Changes the password of the selected user", {}),
        entry("NewSQ", "Create sequence", "Creates a sequence", key(Qt::ALT | Qt::Key_2)),
        entry("CreateTr", "Create trigger", "Creates a trigger", key(Qt::ALT | Qt::Key_6)),
        entry("NewProc", "Create procedure", "Creates a stored procedure", key(Qt::ALT | Qt::Key_1)),
        entry("CreateView", "Create view", "Creates a view", key(Qt::ALT | Qt::Key_4)),
        entry("CreateConstraint", "Manage constraints", "Adds or drops a constraint",
              key(Qt::SHIFT | Qt::ALT | Qt::Key_7)),
        entry("CreateType", "Create type", "Creates a data type", key(Qt::ALT | Qt::Key_7)),
        entry("CreateFunction", "Create function", "Creates a function", key(Qt::ALT | Qt::Key_8)),
        entry("CreSchema", "Create schema", "Creates a schema", key(Qt::ALT | Qt::Key_9)),
        entry("CreateIndex", "Create index", "Creates an index", key(Qt::CTRL | Qt::ALT | Qt::Key_1)),
        entry("CreatePack", "Create package", "Creates a package", key(Qt::CTRL | Qt::ALT | Qt::Key_3)),
        entry("CreatePackBody", "Create package body", "Creates a package body", key(Qt::CTRL | Qt::ALT | Qt::Key_4)),
        entry("CreateSyn", "Create synonym", "Creates a synonym", key(Qt::CTRL | Qt::ALT | Qt::Key_2)),
        entry("RoleCreate", "Create role", "Creates a role", key(Qt::ALT | Qt::Key_0)),
        entry("GrantRole", "Grant privileges", "Grants a role or privilege", {}),
        entry("RevokeRole", "&Revoke privileges", "Revokes a role or privilege", {}),
        entry("CreateMaterializedView", "Create materialized view", "Creates a materialized view", {}),
        entry("GenerateDDL", "Generate DDL", "Writes the CREATE TABLE script of the ticked tables", {}),
        entry("GenerateDDLMenu", "Generate DDL", "Writes the CREATE TABLE script of the selected table", {}),
    };
}

QDialog *ObjectDialogs::prepare(const QString &commandName)
{
    // Procedure kinds are checked first. The kind is written into the shared form each time, so a
    // later command of another kind overwrites it before the form is shown.
    if (procedureKinds().contains(commandName)) {
        TProcForm *form = instance<TProcForm>(QStringLiteral("ProcForm"));
        form->setProcType(procedureKinds().value(commandName));
        return form;
    }
    if (commandName == QLatin1String("GrantRole") || commandName == QLatin1String("RevokeRole")) {
        TGrantFormA *form = instance<TGrantFormA>(QStringLiteral("GrantFormA"));
        // Tag 1 means grant and 2 means revoke on the one form that serves both.
        form->Tag = commandName == QLatin1String("GrantRole") ? 1 : 2;
        return form;
    }
    if (commandName == QLatin1String("ChangePassword")) {
        TPwdForm *form = instance<TPwdForm>(QStringLiteral("PwdForm"));
        // The user is read from the current selection every time prepare runs, not once when the
        // form is created.
        form->setUser(DataDir::GetSelectedObject(QStringLiteral("Users")));
        return form;
    }
    // GenerateDDLMenu never reaches this point, because run handles it before calling prepare.
    if (commandName == QLatin1String("GenerateDDL"))
        return ddlWizard();
    // The remaining commands need no setup, so each one maps to a factory. The hash is built once
    // and lives for the whole run.
    static const QHash<QString, std::function<QDialog *()>> plain{
        {"NewSQ", [] { return instance<TSQForm>(QStringLiteral("SQForm")); }},
        {"CreateTS", [] { return instance<TSpaceForm>(QStringLiteral("SpaceForm")); }},
        {"CreateTr", [] { return instance<TTrigForm>(QStringLiteral("TrigForm")); }},
        {"CreateType", [] { return instance<TFTYPE>(QStringLiteral("FTYPE")); }},
        {"CreSchema", [] { return instance<TSchemaForm>(QStringLiteral("SchemaForm")); }},
        {"RoleCreate", [] { return instance<TRoleForm>(QStringLiteral("RoleForm")); }},
        {"CreateIndex", [] { return instance<TFIndex>(QStringLiteral("FIndex")); }},
        {"CreateSyn", [] { return instance<TSynCForm>(QStringLiteral("SynCForm")); }},
        {"NewUser", [] { return instance<TUForm>(QStringLiteral("UForm")); }},
        {"CreateConstraint", [] { return instance<TWzdKey>(QStringLiteral("WzdKey")); }},
    };
    const auto it = plain.constFind(commandName);
    // An unknown name gives nullptr, which makes run return false so the caller can pass the name
    // on.
    return it == plain.cend() ? nullptr : (*it)();
}

bool ObjectDialogs::run(const QString &commandName)
{
    if (commandName == QLatin1String("GenerateDDLMenu")) {
        // Reports the command as handled even when no table is selected and nothing is generated.
        GenerateDDLForTable(selectedTable());
        return true;
    }
    QDialog *dialog = prepare(commandName);
    if (!dialog)
        return false;
    // exec blocks until the dialog closes; the instance stays alive afterwards and keeps its
    // inputs.
    dialog->exec();
    return true;
}

void ObjectDialogs::GenerateDDLForTable(const QString &tableName)
{
    TConnectCenter *center = ConnectionPane::current();
    // Nothing happens when no table name is given or no connection pane is current.
    if (tableName.isEmpty() || !center)
        return;
    FormFactory::SQLUpdate(center->browser().tableDdl(tableName), QString(), false);
}

void ObjectDialogs::reset()
{
    // A slot whose dialog was already deleted holds null, and deleting null does nothing. Clearing
    // the hash afterwards drops every key, so the next request builds a fresh dialog.
    for (const QPointer<QDialog> &dialog : std::as_const(instances()))
        delete dialog.data();
    instances().clear();
}
