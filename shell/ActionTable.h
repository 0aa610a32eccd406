#pragma once

// One window's command list: every command with its name, caption, hint, shortcut, icon, tag, handler and
// where it shows (menu path, the window's toolbar, pop-up menus). Menus and bars are filled from it, and it keeps
// shortcuts unique: a shortcut already held by an earlier command of the list or of the main window goes to no
// other command.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QWidget;

// A command's place in a menu with its order key: the path names a menu of the main window's bar ("File",
// "File/New"), a pop-up menu, "" the bar itself, or a place the window registers. Keys order everything under
// one menu, submenus included, so a submenu sits at its lowest key; the order of rows stays free to decide
// which of two commands keeps a shared key.
struct MenuPlace
{
    QString path;
    int order = 0;
};

struct ActionSpec
{
    // Every member has an initialiser, so rows name only the members they set.
    QString name{};
    QString caption{};
    QString hint{};
    QKeySequence shortcut{};
    int icon = -1;
    int tag = 0;
    std::function<void(QAction *action)> handler{};
    // The menus that show the command, each at its order key; a row named "-" is a separator there.
    QList<MenuPlace> menus{};
    bool checkable = false;
    // The window's places that show the command, in row order: names the window registers with
    // ActionTable::addPlace ("toolbar", "popup"), a submenu of a place after a slash ("popup/Refactor/Select").
    QStringList places{};
    Qt::ShortcutContext shortcutContext = Qt::WindowShortcut;
    bool visible = true;
    // Another table's command shown in this window's places instead of one of its own (the main window's Copy
    // in an editor's menu); the table neither owns nor lists it.
    QAction *shared = nullptr;
    // A standard picture of the style (QStyle::StandardPixmap) where the command has no picture of its own.
    int styleIcon = -1;

    // A separator in those places.
    static ActionSpec separator(const QStringList &places);
    // A command of a window's toolbar: caption and hint in the user's language, run without its action.
    static ActionSpec command(const char *name, const char *caption, std::function<void()> run,
                              const char *hint = nullptr, const QKeySequence &shortcut = {});
};

class ActionTable : public QObject
{
    Q_OBJECT

public:
    // A separator row: ActionSpec::separator(places), or {.name = SeparatorName, .menus = ...}.
    static inline const QString SeparatorName = QStringLiteral("-");

    // One menu place of a row, kept for a window that builds its menus from several tables.
    struct MenuItem
    {
        QString name; // SeparatorName for a separator
        MenuPlace place;
        bool visible = true;
    };

    explicit ActionTable(QWidget *window);

    // Creates the command on the window and shows it in its places; its handler runs inside the slot guard.
    QAction *add(const ActionSpec &entry);
    void addAll(const QList<ActionSpec> &rows);
    // A widget of the window that shows commands (a toolbar, a menu, a navigator, a view with an actions context
    // menu): it gets the commands of the rows naming it, those added already included. Rows naming it among their
    // places come in row order; rows naming it among their menus come at their order keys.
    void addPlace(const QString &name, QWidget *place);
    QAction *action(const QString &name) const;
    QList<QAction *> actions() const { return m_actions; }
    // The menu places of every row added, separators included, in row order.
    QList<MenuItem> menuItems() const { return m_menuItems; }

private:
    struct Ordered
    {
        MenuPlace place;
        QAction *action; // nullptr: a separator
        bool visible;
    };

    struct Placed
    {
        QStringList places{};
        QAction *action; // nullptr: a separator
    };

    void show(const QString &place, QAction *action);
    void showAt(const MenuPlace &place, QAction *action, bool visible);
    QWidget *placeWidget(const QString &place);

    QWidget *m_window;
    QHash<QString, QWidget *> m_places;
    QList<Placed> m_placed;
    QList<QAction *> m_actions;
    QHash<QString, QAction *> m_byName;
    QList<MenuItem> m_menuItems;
    QList<Ordered> m_ordered;
    // The order keys of the entries placed at keys, per widget.
    QHash<QWidget *, QList<std::pair<int, QAction *>>> m_keys;
};
