/*
 * Hands search text to the chosen window; a QPointer guard nulls itself when that window is
 * destroyed, which switches searching off.
 */
#include "foundation/controls/FindStrategy.h"

IFindStrategy *FindStrategy::SelectedStrategy() const
{
    // The interface pointer is only handed out while the guard still sees a live window.
    return m_window ? m_strategy : nullptr;
}

void FindStrategy::ExecuteFind(const QString &text) const
{
    if (IFindStrategy *strategy = SelectedStrategy())
        strategy->Find(text);
}

void FindStrategy::set(QObject *window, IFindStrategy *strategy)
{
    m_window = window;
    m_strategy = window ? strategy : nullptr;
}
