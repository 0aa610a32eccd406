/*
 * Builds a main window's actions from the fixed command list and its menus from MainMenus'
 * layouts, then gives each action a handler that looks up the command by name only when it runs.
 * Handlers set from outside sit in process-wide tables keyed by lower-case name and take
 * precedence over the instance's built-in ones. Every live instance is listed, so that setting or
 * removing such a handler refreshes them all. States are refreshed on construction, on each tab
 * change and on each menu opening, which first refills menus with the connection pane's commands
 * once that pane exists.
 */
#include "shell/commands/MainCommands.h"

#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commands/BuiltInCommands.h"
#include "shell/commands/MainCommandList.h"
#include "shell/commands/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>

#include <algorithm>

namespace {

// One table for the whole process, shared by every MainCommands and created on first use.
QHash<QString, MainCommands::Handler> &externalHandlers()
{
    static QHash<QString, MainCommands::Handler> handlers;
    return handlers;
}

QHash<QString, MainCommands::Update> &externalUpdates()
{
    static QHash<QString, MainCommands::Update> updates;
    return updates;
}

// QPointer reads null once its object is gone, and refreshLive skips such entries.
QList<QPointer<MainCommands>> &liveTables()
{
    static QList<QPointer<MainCommands>> tables;
    return tables;
}

void refreshLive()
{
    for (const QPointer<MainCommands> &table : std::as_const(liveTables())) {
        if (table)
            table->refresh();
    }
}

// Keys that the connection pane's commands hold: its Database menu lists them before the main window's.
bool heldByPane(const QKeySequence &key)
{
    return key == QKeySequence(Qt::CTRL | Qt::Key_O);
}

// "Tools/Export" becomes "Tools_ExportMenu".
QString menuObjectName(const QString &path)
{
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('_')) + QStringLiteral("Menu");
}

} // namespace

void MainCommands::setHandler(const QString &name, Handler handler, Update update)
{
    // The update is replaced or removed together with the handler, so an earlier update never
    // outlives its registration.
    externalHandlers().insert(name.toLower(), std::move(handler));
    if (update)
        externalUpdates().insert(name.toLower(), std::move(update));
    else
        externalUpdates().remove(name.toLower());
    refreshLive();
}

void MainCommands::removeHandler(const QString &name)
{
    externalHandlers().remove(name.toLower());
    externalUpdates().remove(name.toLower());
    refreshLive();
}

bool MainCommands::hasHandler(const QString &name)
{
    return externalHandlers().contains(name.toLower());
}

MainCommands::MainCommands(TAForm &main)
    : QObject(&main)
    , m_main(main)
{
    setObjectName(QStringLiteral("MainCommands"));
    main.actLst = new ActionTable(&main);
    // Each row is copied, so the shared list keeps its rows without handlers.
    for (ActionSpec def : MainCommandList::all()) {
        const QString name = def.name;
        // Only the name is captured. Lookup happens in run, so a handler set later takes effect
        // without rebuilding the action.
        def.handler = [this, name](QAction *action) { run(name, action); };
        // Ctrl+O is cleared from the main window's action so that the pane's command keeps it.
        if (heldByPane(def.shortcut))
            def.shortcut = {};
        main.actLst->add(def);
    }
    main.actLst->addAll(MainCommandList::separators());

    const QList<ActionTable::MenuItem> items = main.actLst->menuItems();
    for (const MenuLayout &layout : MainMenus::bar(items)) {
        if (layout.title.isEmpty()) {
            // Commands directly on the bar, after the menus.
            for (const QString &name : layout.entries) {
                // Any entry that action() does not resolve is added to the bar as a separator.
                if (QAction *command = action(name))
                    main.ActionMenuBar->addAction(command);
                else
                    main.ActionMenuBar->addSeparator();
            }
            continue;
        }
        // The ampersand makes the title's first letter the menu's mnemonic.
        QMenu *barMenu = main.ActionMenuBar->addMenu(QLatin1Char('&') + layout.title);
        barMenu->setObjectName(menuObjectName(layout.title));
        m_menus.insert(layout.title, barMenu);
        fill(barMenu, layout.entries, layout.title);
    }
    for (const MenuLayout &layout : MainMenus::popups(items)) {
        auto *popupMenu = new QMenu(&main);
        popupMenu->setObjectName(layout.title);
        m_popups.insert(layout.title, popupMenu);
        fill(popupMenu, layout.entries, layout.title);
    }

    // Built-ins are registered after the menus exist, and the refresh at the end enables those
    // that have a handler.
    BuiltInCommands::addFileCommands(*this, main);
    BuiltInCommands::addEditCommands(*this, main);
    BuiltInCommands::addViewCommands(*this, main);
    BuiltInCommands::addToolsCommands(*this, main);
    BuiltInCommands::addWindowsCommands(*this, main);
    BuiltInCommands::addHelpCommands(*this, main);

    connect(main.PageBin, &QTabWidget::currentChanged, this, [this] { refresh(); });
    liveTables().append(this);
    refresh();
}

MainCommands::~MainCommands()
{
    // Null pointers left by other destroyed tables are cleared at the same time.
    liveTables().removeAll(QPointer<MainCommands>(this));
    liveTables().removeAll(QPointer<MainCommands>());
}

void MainCommands::fill(QMenu *target, const QStringList &entries, const QString &path)
{
    // Open menus and their paths are kept as parallel stacks: ">" pushes and "<" pops. For
    // ">Export, A, <, B" under "File", A goes into "File/Export" and B into "File".
    QList<QMenu *> stack{target};
    QStringList paths{path};
    for (const QString &entry : entries) {
        QMenu *current = stack.last();
        if (entry == QLatin1String("-")) {
            current->addSeparator();
        } else if (entry == QLatin1String("@-")) {
            current->addSeparator()->setVisible(false);
        } else if (entry.startsWith(QLatin1Char('>'))) {
            const QString title = entry.mid(1);
            QMenu *sub = current->addMenu(title);
            paths.append(paths.last() + QLatin1Char('/') + title);
            sub->setObjectName(menuObjectName(paths.last()));
            m_menus.insert(paths.last(), sub);
            stack.append(sub);
        } else if (entry == QLatin1String("<")) {
            stack.removeLast();
            paths.removeLast();
        } else if (entry.startsWith(MainMenus::PanePrefix)) {
            if (QAction *command = paneCommand(entry))
                current->addAction(command);
        } else if (QAction *command = action(entry)) {
            current->addAction(command);
        }
    }
    // Command states are brought up to date whenever a menu opens; the pane is made after the main window, and
    // its commands join the menus once it exists.
    if (!target->property("tevrandiRefresh").toBool()) {
        target->setProperty("tevrandiRefresh", true);
        connect(target, &QMenu::aboutToShow, this, [this] { refillPaneMenus(); });
        connect(target, &QMenu::aboutToShow, this, [this] { refresh(); });
    }
}

QList<ActionTable::MenuItem> MainCommands::paneItems() const
{
    QWidget *pane = m_main.toolWindow(QStringLiteral("ConnectCenter"));
    const auto *table = pane ? pane->findChild<ActionTable *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!table)
        return {};
    // Only the pane's places in the main window's menus; its own bar and menus are its own.
    QStringList menus = MainMenus::PopupNames;
    for (const MenuLayout &layout : MainMenus::bar())
        menus.append(layout.title);
    QList<ActionTable::MenuItem> items;
    for (ActionTable::MenuItem item : table->menuItems()) {
        // Only the first segment of the path counts, so "Tools/Export" is kept for the bar menu
        // "Tools".
        if (!menus.contains(item.place.path.section(QLatin1Char('/'), 0, 0)))
            continue;
        // Separators keep their name so the layout still turns them into "-" or "@-".
        if (item.name != ActionTable::SeparatorName)
            item.name.prepend(MainMenus::PanePrefix);
        items.append(item);
    }
    return items;
}

void MainCommands::refillPaneMenus()
{
    const QList<ActionTable::MenuItem> pane = paneItems();
    // Until the pane exists the menus keep the main window's entries alone.
    if (pane.isEmpty())
        return;
    const QList<ActionTable::MenuItem> items = m_main.actLst->menuItems() + pane;
    for (const MenuLayout &layout : MainMenus::bar(items) + MainMenus::popups(items)) {
        // Pop-ups are looked up first, then bar menus. The untitled layout of direct bar commands
        // finds no menu and is skipped.
        QMenu *target = m_popups.value(layout.title, m_menus.value(layout.title));
        const bool hasPaneCommand =
            std::any_of(layout.entries.cbegin(), layout.entries.cend(),
                        [](const QString &entry) { return entry.startsWith(MainMenus::PanePrefix); });
        if (!target || !hasPaneCommand)
            continue;
        // Only menus that hold a pane command are rebuilt, on every menu opening. fill stores
        // fresh submenus under their paths in m_menus.
        target->clear();
        fill(target, layout.entries, layout.title);
    }
}

QAction *MainCommands::paneCommand(const QString &name) const
{
    QWidget *pane = m_main.toolWindow(QStringLiteral("ConnectCenter"));
    if (!pane)
        return nullptr;
    const QString commandName = name.mid(MainMenus::PanePrefix.size());
    // Returns the first direct child action with that object name.
    for (QAction *candidate : pane->findChildren<QAction *>(commandName, Qt::FindDirectChildrenOnly))
        return candidate;
    return nullptr;
}

void MainCommands::setBuiltIn(const QString &name, Handler handler, Update update)
{
    // A second registration of the same name replaces the first.
    m_builtIn.insert(name.toLower(), {std::move(handler), std::move(update)});
}

const MainCommands::Entry *MainCommands::entryFor(const QString &name) const
{
    // The external entry is copied into this per-thread object. The returned pointer shows that
    // copy only until the next external lookup on the same thread.
    static thread_local Entry external;
    const QString key = name.toLower();
    const auto found = externalHandlers().constFind(key);
    // An empty function counts as no handler, so the built-in one is used instead.
    if (found != externalHandlers().cend() && *found) {
        external = {*found, externalUpdates().value(key)};
        return &external;
    }
    const auto own = m_builtIn.constFind(key);
    // A built-in entry with an empty handler also counts as no handler.
    return own != m_builtIn.cend() && own->handler ? &*own : nullptr;
}

void MainCommands::run(const QString &name, QAction *action)
{
    const Entry *entry = entryFor(name);
    if (!entry)
        return;
    // A copy: the handler may replace the registration while it runs.
    const Handler handler = entry->handler;
    handler(action);
}

void MainCommands::refresh()
{
    for (const ActionSpec &command : MainCommandList::all()) {
        QAction *current = action(command.name);
        if (!current)
            continue;
        const Entry *entry = entryFor(current->objectName());
        current->setEnabled(entry != nullptr);
        if (entry && entry->update) {
            // Copied for the same reason as in run, since an update may change the registrations.
            const Update update = entry->update;
            update(current);
        }
    }
}

QMenu *MainCommands::popup(const QString &name) const
{
    return m_popups.value(name);
}

QMenu *MainCommands::menu(const QString &title) const
{
    return m_menus.value(title);
}

QAction *MainCommands::action(const QString &name) const
{
    return m_main.actLst ? m_main.actLst->action(name) : nullptr;
}
