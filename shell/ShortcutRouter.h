#pragma once

// Decides which command a key runs when a window and a child window inside it (the connection pane, an
// editor tab) both hold it. Qt treats two live actions with one shortcut as ambiguous and runs neither; here
// the child's own command wins while the focus is inside it, and the window's command runs otherwise.

#include <QObject>

class QAction;
class QKeyEvent;
class QWidget;

class ShortcutRouter : public QObject
{
    Q_OBJECT

public:
    // Watches the application's key events; once, however often it is called.
    static void install();

    // The enabled action of a child window around focus (focus itself, or a parent below its top-level
    // window) that holds the key while the top-level window holds it too; nullptr when there is no such clash.
    static QAction *ownAction(QWidget *focus, const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
