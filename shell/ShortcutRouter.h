#pragma once

// Decides which command a key runs when a window and a child window inside it (the connection pane, an
// editor tab) both hold it. Qt treats two live actions with one shortcut as ambiguous and runs neither; here
// the child's own command wins while the focus is inside it, and the window's command runs otherwise.

#include <QObject>

class QAction;
class QKeyEvent;
class QWidget;
class TAForm;

class ShortcutRouter : public QObject
{
    Q_OBJECT

public:
    // Watches the application's key events; once, however often it is called.
    static void install();

    // The enabled action of a child window around focus (focus itself, or a parent below its top-level
    // window) that holds the key while the top-level window holds it too; nullptr when there is no such clash.
    static QAction *ownAction(QWidget *focus, const QKeyEvent *event);

    // An action of the program whose shortcut is the key and reaches focus: on focus or a parent, or in its
    // window; nullptr when none. Widgets with key bindings of their own (the syntax editor) give way to it.
    static QAction *commandFor(QWidget *focus, const QKeyEvent *event);
    static QKeySequence keyOf(const QKeyEvent *event);

    // Whether another command (another name) of the main window or of its tool windows holds the key already. A
    // key has one owner there and in the document tab in front: the command made first keeps it, and a later one
    // gets none. Document tabs are never in front together, so their commands do not count for one another.
    static bool heldElsewhere(const TAForm *main, const QKeySequence &key, const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
