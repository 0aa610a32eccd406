#pragma once

// The object a window carries to keep its control state in the registry through TINISave: the window calls
// Loaded() once it has built its controls, which restores them; afterwards every widget added to or removed from
// the window at run time saves them. Destroying the window saves nothing by itself (its children go without
// notice), so a window that wants its state kept at closing calls save() from its own destructor.

#include "foundation/state/TINISave.h"

#include <QObject>
#include <QSet>

#include <exception>
#include <functional>

class QWidget;

class TDataKeeper : public QObject
{
    Q_OBJECT

public:
    static constexpr TSaveMasks DefaultMask = TSaveMasks(510);
    enum class Operation { Insert, Remove };

    // A child of owner, busy until the first load.
    explicit TDataKeeper(QWidget *owner);
    ~TDataKeeper() override;

    bool Active() const { return FActive; }
    void setActive(bool active) { FActive = active; }
    QString RegPath() const { return FRegPath; }
    void setRegPath(const QString &path);
    TSaveMasks Mask() const { return FMask; }
    void setMask(TSaveMasks mask) { FMask = mask; }
    bool isBusy() const { return IsBusy; }
    TINISave &ini() { return RINI; }

    std::function<void()> OnBeforeLoad;
    std::function<void()> OnAfterLoad;
    // Where a save that a run-time change started reports its failure (no exception may leave an event
    // handler); unset, the failure is only logged.
    std::function<void(std::exception_ptr)> OnSaveFailure;

    void save();
    void load();
    void extracttofile(const QString &diskfilename) const;
    void importfromfile(const QString &diskfilename);
    void deletekey(const QString &key);

    // The owner has built its controls.
    void Loaded();
    // A component of the owner was inserted or removed. Menu items (actions and other objects that are not
    // widgets) never save.
    void Notification(QObject *component, Operation operation);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *owner() const;

    TINISave RINI;
    bool FActive = true;
    TSaveMasks FMask = DefaultMask;
    QString FRegPath;
    bool IsBusy = true;
    bool m_destroying = false;
    QSet<QObject *> m_widgets; // the owner's widget children
};
