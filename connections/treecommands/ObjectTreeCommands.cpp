/*
 * Supplies the object tree's commands and its pop-up menus. registerCommands installs the commands
 * table as main window handlers; the menu-only entries are reached through run, the built menus
 * and the pane host. install builds one QMenu per layout under the main window, replacing any
 * built before. It then wraps the pane's Host callbacks so that these menus and entries are tried
 * first and the earlier callbacks after. Statements quote names for the connection the pane holds
 * when each command runs.
 */
#include "connections/treecommands/ObjectTreeCommands.h"

#include "connections/schema/SchemaCategories.h"
#include "connections/services/ITableScripts.h"
#include "connections/tree/ConnectionPane.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/treecommands/ObjectTreeStatements.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/SelectionKind.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include <optional>

namespace {

using Statements = ObjectTreeStatements;

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// Built anew on each call, so a statement quotes for whatever connection the pane holds at that
// moment.
Statements::Quote quote()
{
    return Statements::Quote::of(connectionServices().paneConnection());
}

// The callers below go on only when a value is returned.
std::optional<QString> askText(const QString &caption, const QString &prompt)
{
    return dialogs().askText(caption, prompt, QString(), FormControl::MainForm());
}

bool confirmRun(const QString &statement)
{
    return dialogs().askQuestion(translated("Confirm"),
                                 translated("Run this statement now?") + QStringLiteral("\n\n") + statement,
                                 FormControl::MainForm());
}

void openStatement(const QString &statement)
{
    FormFactory::SQLUpdate(statement, QString(), false);
}

// "AutoSQL" runs what SQLUpdate opens: a drop runs only after a yes, and otherwise waits in its tab.
void openDrop(const QString &statement)
{
    const bool runsAtOnce = Cfg::GetBool(QStringLiteral("AutoSQL"), false);
    // The question is asked only when AutoSQL is on, since && skips confirmRun otherwise. With
    // AutoSQL on, answering no passes true and keeps the drop waiting in its tab, while a yes
    // passes false. With AutoSQL off, false is always passed.
    FormFactory::SQLUpdate(statement, QString(), runsAtOnce && !confirmRun(statement));
}

void dropObject(const char *word, const QString &group, const char *suffix = "")
{
    // word is the SQL object word, and group is the selection kind whose selected object is
    // dropped. suffix is extra text passed on, as DropTS does with " INCLUDING CONTENTS ".
    openDrop(Statements::DropObjectScript(QString::fromLatin1(word), group, QString::fromLatin1(suffix), quote()));
}

// The selected object of a kind as the windows that open it take a name.
QString selectedName(const QString &kind)
{
    return Statements::typedName(kind, quote());
}

void tableScript(int kind)
{
    // kind is the script number used by menuEntries: 0 select, 1 insert, 2 update, 3 delete, each
    // for the selected table.
    tableScripts().showTableScript(kind, selectedName(SelectionKind::Tables));
}

void runMainCommand(const QString &name)
{
    TAForm *main = FormControl::MainForm();
    // Does nothing when there is no main window, it has no action list, or no action has that
    // name.
    if (QAction *action = main && main->actLst ? main->actLst->action(name) : nullptr)
        action->trigger();
}

// The group the selected tree object belongs to, as the tree publishes its selection; empty for anything else.
QString selectedGroupKind()
{
    const TConnectCenter *center = ConnectionPane::current();
    const QString group = center ? center->selectedGroupCaption() : QString();
    // Only a null caption, such as the one given without a pane, short-cuts to empty; any other
    // caption is mapped to its selection kind by SchemaCategories.
    return group.isNull() ? QString() : SchemaCategories::selectionKind(group);
}

// "Show table" on a view node opens that view; on any other node the selected table.
QString shownName()
{
    return selectedName(selectedGroupKind() == SelectionKind::Views ? SelectionKind::Views : SelectionKind::Tables);
}

using Command = std::function<void()>;

const QHash<QString, Command> &commands()
{
    using namespace SelectionKind;
    // Handlers keyed by main window action name; registerCommands installs them, and run looks
    // here before menuEntries. The six source entries all call ViewObjSource, which chooses the
    // category from the selected node's kind.
    static const QHash<QString, Command> table{
        {"DropTable", [] { openDrop(Statements::DropTable(quote())); }},
        {"DropView", [] { dropObject("View", Views); }},
        {"DropFunc", [] { dropObject("FUNCTION", Functions); }},
        {"DropProc", [] { dropObject("PROCEDURE", Procedures); }},
        {"DropPack", [] { dropObject("PACKAGE", Packages); }},
        {"DropPackBody", [] { dropObject("PACKAGE BODY", PackageBodies); }},
        {"DropTr", [] { openDrop(Statements::DropTrigger(quote())); }},
        {"DropSQ", [] { dropObject("SEQUENCE", Sequences); }},
        {"DropSyn", [] { dropObject("SYNONYM", Synonyms); }},
        {"DropIndex", [] { openDrop(Statements::DropIndex(quote())); }},
        {"RoleDrop", [] { dropObject("ROLE", Roles); }},
        {"DropTS", [] { dropObject("TABLESPACE", Tablespaces, " INCLUDING CONTENTS "); }},
        {"DropUser", [] { openDrop(Statements::DropUser(quote())); }},
        {"DropSchema",
         [] {
             // The schema name is asked for rather than taken from the selection; the drop opens
             // only when a name comes back.
             if (const auto name = askText(translated("Drop schema"), translated("Enter schema name")))
                 openDrop(Statements::DropNamed(QStringLiteral("SCHEMA"), *name, QString(), quote()));
         }},
        {"DropType",
         [] {
             if (const auto name = askText(translated("Drop type"), translated("Enter type name")))
                 openDrop(Statements::DropType(*name, quote()));
         }},
        {"DropField", [] { openDrop(Statements::DropField(quote())); }},
        {"EnableTrigger", [] { openStatement(Statements::EnableTrigger(true, quote())); }},
        {"DisableTrigger", [] { openStatement(Statements::EnableTrigger(false, quote())); }},
        {"LockUser", [] { openStatement(Statements::AlterUser(QStringLiteral("ACCOUNT LOCK"), quote())); }},
        {"UnLockAccount", [] { openStatement(Statements::AlterUser(QStringLiteral("ACCOUNT UNLOCK"), quote())); }},
        {"UserExpire", [] { openStatement(Statements::AlterUser(QStringLiteral("PASSWORD EXPIRE"), quote())); }},
        {"RebuildIndex", [] { openStatement(Statements::RebuildIndex(quote())); }},
        {"TestFunction", [] { openStatement(Statements::TestFunction(quote())); }},
        {"Compile", [] { openStatement(ObjectTreeCommands::CompileStatement()); }},
        {"Showtable",
         [] { FormFactory::CreateNewTableForm(shownName(), FormFactory::GetLastConnection(), QString()); }},
        {"Form", [] { FormFactory::CreateForm(selectedName(Tables)); }},
        {"CalculateRows",
         [] {
             // Counts the rows of the selected table with CalculateRow, tryFast starting false,
             // and shows the number in a message box.
             bool tryFast = false;
             const qint64 rows = FormFactory::CalculateRow(selectedName(Tables), tryFast);
             dialogs().message(translated("Rows count"), translated("Rows : ") + QString::number(rows),
                               FormControl::MainForm());
         }},
        {"ViewSource", &ObjectTreeCommands::ViewObjSource},
        {"ViewPackageSource", &ObjectTreeCommands::ViewObjSource},
        {"ViewPackageBodySource", &ObjectTreeCommands::ViewObjSource},
        {"ProcedureSource", &ObjectTreeCommands::ViewObjSource},
        {"TriggerSource", &ObjectTreeCommands::ViewObjSource},
        {"FunctionSource", &ObjectTreeCommands::ViewObjSource},
    };
    return table;
}

// The entries of the menus that are not main window commands.
const QHash<QString, Command> &menuEntries()
{
    using namespace SelectionKind;
    // Entries that appear in the menus under their own caption rather than as main window
    // commands. run and the pane host's runCommand reach them, but registerCommands does not.
    static const QHash<QString, Command> table{
        {"GenerateSelectScript", [] { tableScript(0); }},
        {"GenerateInsertScript", [] { tableScript(1); }},
        {"GenerateUpdateScript", [] { tableScript(2); }},
        {"GenerateDeleteScript", [] { tableScript(3); }},
        {"OpenView",
         [] { FormFactory::CreateNewTableForm(selectedName(Views), FormFactory::GetLastConnection(), QString()); }},
        {"ShowSQLFilter", [] { runMainCommand(QStringLiteral("TreeFilter")); }},
        {"SelMenuItemClick",
         [] {
             FormFactory::SQLUpdate(Statements::SelectUserDefined(quote()), FormFactory::GetLastConnection(), false);
         }},
        {"CompileFunction", [] { openStatement(Statements::Compile(QStringLiteral("FUNCTION"), Functions, quote())); }},
        {"CompilePackage", [] { openStatement(Statements::Compile(QStringLiteral("PACKAGE"), Packages, quote())); }},
        {"CompilePackageBody",
         [] { openStatement(Statements::Compile(QStringLiteral("PACKAGE BODY"), PackageBodies, quote())); }},
    };
    return table;
}

// A main window command in a menu; its row is the main window's.
ActionSpec mainCommand(const char *name)
{
    // With only a name, buildMenu takes this row's caption and handler from the main window action
    // of that name.
    return {.name = QString::fromLatin1(name)};
}

// An entry of these menus that is no main window command.
ActionSpec entry(const char *name, const char *caption)
{
    // A caption marks the row as the menu's own entry; buildMenu translates the caption and looks
    // for its handler in menuEntries.
    return {.name = QString::fromLatin1(name), .caption = QString::fromUtf8(caption)};
}

const QHash<QString, QList<ActionSpec>> &layouts()
{
    // A separator row carries only the separator name; buildMenu gives it the menu place.
    const ActionSpec separator{.name = ActionTable::SeparatorName};
    // Keys are the menu object names the tree asks for through Host::objectMenu; menuNames hands
    // them out sorted.
    static const QHash<QString, QList<ActionSpec>> menus{
        {"TablesMenu",
         {mainCommand("NewTable"), mainCommand("AlterTable"), mainCommand("DropTable"), separator,
          mainCommand("GenerateDDLMenu"), mainCommand("CalculateRows"), separator,
          entry("GenerateSelectScript", "Generate \"select\" script"),
          entry("GenerateInsertScript", "Generate \"insert\" script"),
          entry("GenerateUpdateScript", "Generate \"update\" script"),
          entry("GenerateDeleteScript", "Generate \"delete\" script"), separator, mainCommand("Showtable"),
          mainCommand("Form")}},
        {"ViewMenu",
         {mainCommand("Showtable"), separator, mainCommand("CreateView"), mainCommand("DropView"), separator,
          entry("OpenView", "Open view"), separator, mainCommand("ViewSource")}},
        {"ProcMenu",
         {mainCommand("NewProc"), mainCommand("DropProc"), mainCommand("Compile"), separator,
          mainCommand("ViewSource")}},
        {"FuncMenu",
         {mainCommand("CreateFunction"), mainCommand("DropFunc"), entry("CompileFunction", "Compile function"),
          separator, mainCommand("TestFunction")}},
        {"PackMenu", {mainCommand("CreatePack"), mainCommand("DropPack"), entry("CompilePackage", "Compile package")}},
        {"PKBODYMenu",
         {mainCommand("CreatePackBody"), mainCommand("DropPackBody"),
          entry("CompilePackageBody", "Compile package's body")}},
        {"TriggerMenu",
         {mainCommand("CreateTr"), mainCommand("DropTr"), separator, mainCommand("EnableTrigger"),
          mainCommand("DisableTrigger")}},
        {"SeqMenu", {mainCommand("NewSQ"), mainCommand("DropSQ")}},
        {"TSMenu", {mainCommand("CreateTS"), mainCommand("DropTS")}},
        {"SynMenu", {mainCommand("CreateSyn"), mainCommand("DropSyn")}},
        {"IndexMenu", {mainCommand("CreateIndex"), mainCommand("DropIndex"), separator, mainCommand("RebuildIndex")}},
        {"RoleMenu", {mainCommand("RoleCreate"), mainCommand("RoleDrop")}},
        {"UserMenu",
         {entry("UsersList", "Users list"), entry("ShowSQLFilter", "Show SQL Filter"), separator,
          mainCommand("NewUser"), mainCommand("DropUser"), separator, mainCommand("ChangePassword"),
          mainCommand("LockUser"), mainCommand("UnLockAccount"), mainCommand("UserExpire")}},
        {"SourceMenu", {entry("SelMenuItemClick", "Select")}},
        {"ColumnMenu", {mainCommand("AddField"), mainCommand("DropField"), separator, mainCommand("CreateConstraint")}},
    };
    return menus;
}

// QPointer, so a menu deleted along with its main window parent reads as null here instead of
// dangling.
QHash<QString, QPointer<QMenu>> &builtMenus()
{
    static QHash<QString, QPointer<QMenu>> menus;
    return menus;
}

QMenu *buildMenu(TAForm &main, const QString &menuName)
{
    auto *menu = new QMenu(&main);
    menu->setObjectName(menuName);
    const QStringList here{QStringLiteral("menu")};
    QList<ActionSpec> rows;
    QStringList inactive;
    // row is a copy, so places, caption and handler can be set without changing the static layout.
    for (ActionSpec row : layouts().value(menuName)) {
        if (row.name == ActionTable::SeparatorName) {
            row.places = here;
        } else if (!row.caption.isEmpty()) {
            // The caption is translated when the menu is built, so the language in use at install
            // time is the one shown.
            row.caption = Translation::TranslateText(row.caption);
            const QString name = row.name;
            // An entry without a command stays in the menu, disabled.
            if (menuEntries().contains(name))
                row.handler = [name](QAction *) { ObjectTreeCommands::run(name); };
            else
                inactive.append(name);
        } else if (QAction *command = main.actLst->action(row.name)) {
            // The main window's own action is shared, so its caption, state and handler show in
            // this menu as they are.
            row.places = here;
            row.shared = command;
        } else {
            // A main window command missing from actLst is left out of the menu, whereas an own
            // entry without a handler stays in it, disabled.
            continue;
        }
        rows.append(row);
    }
    // The menu is the table's window: its own entries show in it in row order, as the shared ones do.
    auto *table = new ActionTable(menu);
    table->addPlace(QStringLiteral("menu"), menu);
    table->addAll(rows);
    // This runs after addAll because the actions exist only then; "UsersList" in UserMenu is such
    // an entry, since menuEntries has no handler for it.
    for (const QString &name : std::as_const(inactive))
        table->action(name)->setEnabled(false);
    // refresh of the main window's commands is called on every aboutToShow, before the menu
    // appears.
    if (MainCommands *commands = main.Commands)
        QObject::connect(menu, &QMenu::aboutToShow, commands, [commands] { commands->refresh(); });
    return menu;
}

} // namespace

QStringList ObjectTreeCommands::menuNames()
{
    QStringList names = layouts().keys();
    names.sort();
    return names;
}

void ObjectTreeCommands::registerCommands()
{
    // Each handler is copied into its lambda; only this table is registered, not menuEntries.
    for (auto it = commands().cbegin(); it != commands().cend(); ++it) {
        const Command command = it.value();
        MainCommands::setHandler(it.key(), [command](QAction *) { command(); });
    }
}

void ObjectTreeCommands::install(TAForm &main)
{
    // A second install deletes each menu built before and builds it again under this main window.
    // old is null when the menu was never built or was already deleted with its parent.
    for (const QString &name : menuNames()) {
        if (QMenu *old = builtMenus().value(name))
            delete old;
        builtMenus().insert(name, buildMenu(main, name));
    }
    TConnectCenter::Host &pane = TConnectCenter::host();
    // Captures the previous callback, so installs stack: this layer answers the menus it built and
    // hands any other name to next.
    pane.objectMenu = [next = pane.objectMenu](const QString &menuName) -> QMenu * {
        if (QMenu *own = menu(menuName))
            return own;
        return next ? next(menuName) : nullptr;
    };
    pane.runCommand = [next = pane.runCommand](const QString &name) {
        // Only menuEntries are answered here; names from the commands table, and unknown names, go
        // to the callback that was set before.
        if (const Command entry = menuEntries().value(name))
            entry();
        else if (next)
            next(name);
    };
}

QMenu *ObjectTreeCommands::menu(const QString &menuName)
{
    return builtMenus().value(menuName).data();
}

bool ObjectTreeCommands::run(const QString &name)
{
    // commands wins when a name appears in both tables; a name in neither gives an empty function,
    // and run returns false.
    const Command command = commands().value(name, menuEntries().value(name));
    if (!command)
        return false;
    command();
    return true;
}

void ObjectTreeCommands::ViewObjSource()
{
    TConnectCenter *center = ConnectionPane::current();
    QTreeWidgetItem *node = center ? center->currentNode() : nullptr;
    if (!node)
        return;
    // indexOfKind maps the node's kind, told by its images when it lacks the kind role, to a
    // category row whose sourceCategory may be null.
    const char *category =
        SchemaCategories::row(SchemaCategories::indexOfKind(TConnectCenter::kindOf(node))).sourceCategory;
    // Objects of other kinds are looked up among package bodies.
    center->ViewNodeSource(QString::fromLatin1(category ? category : "Package bodys"), node);
}

QString ObjectTreeCommands::CompileStatement()
{
    // A selected function, package or package body compiles as that kind; any other selection, or
    // none, compiles the selected procedure. For example, a node under the package group gives
    // PACKAGE with the package selection kind.
    const QString kind = selectedGroupKind();
    if (kind == SelectionKind::Functions)
        return Statements::Compile(QStringLiteral("FUNCTION"), kind, quote());
    if (kind == SelectionKind::Packages)
        return Statements::Compile(QStringLiteral("PACKAGE"), kind, quote());
    if (kind == SelectionKind::PackageBodies)
        return Statements::Compile(QStringLiteral("PACKAGE BODY"), kind, quote());
    return Statements::Compile(QStringLiteral("PROCEDURE"), SelectionKind::Procedures, quote());
}
