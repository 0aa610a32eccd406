#include "workbench/history/HistoryFilterProxy.h"

#include "workbench/history/HistoryModel.h"

HistoryFilterProxy::HistoryFilterProxy(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortCaseSensitivity(Qt::CaseInsensitive);
    setDynamicSortFilter(true);
}

void HistoryFilterProxy::setFilter(const TDbFilter &kinds, const QStringList &hiddenConnections)
{
    m_active = true;
    m_kinds = kinds;
    m_hiddenConnections = QSet<QString>(hiddenConnections.begin(), hiddenConnections.end());
    // A full rebuild: refiltering a sorted proxy row by row costs quadratic time on long lists.
    invalidate();
}

void HistoryFilterProxy::clearFilter()
{
    m_active = false;
    m_hiddenConnections.clear();
    // A full rebuild: refiltering a sorted proxy row by row costs quadratic time on long lists.
    invalidate();
}

bool HistoryFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    if (!m_active)
        return true;
    const auto *history = static_cast<const HistoryModel *>(sourceModel());
    if (history->subItemCount(sourceRow) > 1 && !m_kinds.passes(history->subItem(sourceRow, 1)))
        return false;
    return !(history->subItemCount(sourceRow) > 3 && m_hiddenConnections.contains(history->subItem(sourceRow, 3)));
}

bool HistoryFilterProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Every column holds text: comparing it in place spares two copies per comparison.
    const auto *history = qobject_cast<const HistoryModel *>(sourceModel());
    if (!history || isSortLocaleAware() || sortRole() != Qt::DisplayRole || left.model() != history ||
        right.model() != history)
        return QSortFilterProxyModel::lessThan(left, right);
    return history->textAt(left.row(), left.column())
               .compare(history->textAt(right.row(), right.column()), sortCaseSensitivity()) < 0;
}
