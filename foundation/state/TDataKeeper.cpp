/*
 * Saves and restores a window's state through RINI whenever the window gains a widget child or
 * loses a recorded one. The keeper is a child of the window and filters the window's child events.
 * Loaded records the widgets already present and loads the state; after that, each added widget
 * and each removal of a recorded widget triggers save. The path, mask and active flag must be set
 * before these calls.
 */
#include "foundation/state/TDataKeeper.h"

#include <QChildEvent>
#include <QDebug>
#include <QWidget>

TDataKeeper::TDataKeeper(QWidget *owner)
    : QObject(owner)
    , RINI(QString())
{
    if (owner)
        owner->installEventFilter(this);
}

TDataKeeper::~TDataKeeper()
{
    // Set first so that Remove notifications arriving during teardown save nothing.
    m_destroying = true;
}

QWidget *TDataKeeper::owner() const
{
    return qobject_cast<QWidget *>(parent());
}

void TDataKeeper::setRegPath(const QString &path)
{
    FRegPath = path;
    RINI.Setfilename(path);
}

void TDataKeeper::save()
{
    if (!FActive)
        return;
    RINI.Setmask(FMask);
    RINI.Save(owner());
}

void TDataKeeper::load()
{
    // Clears IsBusy on every exit from load, including the early return and exceptions.
    struct EndBusy
    {
        bool &busy;
        ~EndBusy() { busy = false; }
    } endBusy{IsBusy};
    if (!FActive)
        return;
    if (OnBeforeLoad)
        OnBeforeLoad();
    RINI.Setmask(FMask);
    RINI.Load(owner());
    if (OnAfterLoad)
        OnAfterLoad();
}

void TDataKeeper::extracttofile(const QString &diskfilename) const
{
    RINI.Extracttofile(diskfilename);
}

void TDataKeeper::importfromfile(const QString &diskfilename)
{
    RINI.Importfromfile(diskfilename);
}

void TDataKeeper::deletekey(const QString &key)
{
    RINI.Deletefileex(key);
}

void TDataKeeper::Loaded()
{
    if (QObject *window = parent()) {
        // Existing widgets are recorded first, because a removed widget can no longer be
        // recognised as a widget.
        for (QObject *child : window->children()) {
            if (child->isWidgetType())
                m_widgets.insert(child);
        }
    }
    load();
}

void TDataKeeper::Notification(QObject *component, Operation operation)
{
    if (IsBusy || !component || component == this)
        return;
    if (operation == Operation::Remove && m_destroying)
        return;
    // Menu items are actions, which are no widgets; so are the window's other inner objects. A widget that goes
    // is a plain QObject by then, so the widgets are remembered as they come.
    if (operation == Operation::Insert) {
        if (!component->isWidgetType())
            return;
        m_widgets.insert(component);
    } else if (!m_widgets.remove(component)) {
        return;
    }
    save();
}

bool TDataKeeper::eventFilter(QObject *watched, QEvent *event)
{
    // Exceptions from save go to OnSaveFailure or become a warning, and the filter still passes
    // the event on, so the window keeps handling it.
    if (watched == parent() && (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved)) {
        const auto *change = static_cast<QChildEvent *>(event);
        try {
            Notification(change->child(), event->type() == QEvent::ChildAdded ? Operation::Insert : Operation::Remove);
        } catch (...) {
            if (OnSaveFailure)
                OnSaveFailure(std::current_exception());
            else
                qWarning("The window state could not be saved"); // the window itself goes on unharmed
        }
    }
    return QObject::eventFilter(watched, event);
}
