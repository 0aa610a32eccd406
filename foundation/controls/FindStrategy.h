#pragma once

#include "foundation/controls/IFindStrategy.h"

#include <QObject>
#include <QPointer>

#include <concepts>

// Passes the main search box's text to the window chosen to search it. The window is watched, so a search after it
// was closed does nothing.
class FindStrategy
{
public:
    FindStrategy() = default;
    template <typename Window>
    requires std::derived_from<Window, QObject> && std::derived_from<Window, IFindStrategy>
    explicit FindStrategy(Window *strategy) { SetStrategy(strategy); }

    template <typename Window>
    requires std::derived_from<Window, QObject> && std::derived_from<Window, IFindStrategy>
    void SetStrategy(Window *strategy) { set(strategy, strategy); }

    // The window that searches, or nullptr when none is set or it is gone.
    IFindStrategy *SelectedStrategy() const;
    void ExecuteFind(const QString &text) const;

private:
    void set(QObject *window, IFindStrategy *strategy);

    QPointer<QObject> m_window;
    IFindStrategy *m_strategy = nullptr;
};
