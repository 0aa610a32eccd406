#pragma once

// The main window's command list: every command in its fixed order with its caption, hint, shortcut and Tag.
// Where two commands name one shortcut, the first one listed keeps it (ActionTable shows it in the other's
// caption only).

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStyle>

struct MainCommand
{
    enum Flag : unsigned {
        None = 0,
        Checkable = 1,
        // In its menu, but not shown.
        Hidden = 2,
        // Shown only once something fills it (recent files, reports).
        HiddenUntilFilled = 4,
    };

    const char *name;
    const char *caption;
    const char *hint;
    // Portable text ("Ctrl+Shift+F6"); empty for none.
    const char *shortcut = "";
    int tag = 0;
    unsigned flags = None;
    // A standard picture of the style; -1 for none.
    int icon = -1;

    QKeySequence keys() const { return QKeySequence(QString::fromLatin1(shortcut), QKeySequence::PortableText); }
};

class MainCommandList
{
public:
    MainCommandList() = delete;

    static const QList<MainCommand> &all();
    // nullptr for a name that is not in the list.
    static const MainCommand *find(const QString &name);
};
