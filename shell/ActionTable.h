#pragma once

// One window's command list: every command with its name, caption, hint, shortcut, icon, tag, handler and
// menu path. Menus are built from it, and it keeps shortcuts unique: a shortcut already held by an earlier
// command of the list or of the main window goes to no other command.

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenuBar;
class QWidget;

struct ActionSpec
{
    QString name;
    QString caption;
    QString hint;
    QKeySequence shortcut;
    int icon = -1;
    int tag = 0;
    std::function<void(QAction *action)> handler;
    // "File", "File/New": the menu that shows the command; "" none; "@bar" directly on the menu bar.
    QString menuPath;
    bool checkable = false;

    // A command of a window's toolbar: caption and hint in the user's language, run without its action.
    static ActionSpec command(const char *name, const char *caption, std::function<void()> run,
                              const char *hint = nullptr, const QKeySequence &shortcut = {});
};

class ActionTable : public QObject
{
    Q_OBJECT

public:
    static inline const QString OnBar = QStringLiteral("@bar");
    // A separator in a menu: add({SeparatorName, ..., menuPath}).
    static inline const QString SeparatorName = QStringLiteral("-");

    explicit ActionTable(QWidget *window);

    // Creates the command on the window; its handler runs inside the slot guard.
    QAction *add(const ActionSpec &entry);
    QAction *action(const QString &name) const;
    QList<QAction *> actions() const { return m_actions; }
    // Menus in the order their paths first appear, entries in table order.
    void buildMenus(QMenuBar *bar) const;

private:
    struct MenuEntry
    {
        QString path;
        QAction *action; // nullptr: a separator
    };

    QWidget *m_window;
    QList<QAction *> m_actions;
    QHash<QString, QAction *> m_byName;
    QList<MenuEntry> m_entries;
};
