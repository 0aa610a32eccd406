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
    const HistoryModel::Row &row = history->row(sourceRow);
    if (row.subItems.size() > 1 && !m_kinds.passes(row.subItems.at(1)))
        return false;
    return !(row.subItems.size() > 3 && m_hiddenConnections.contains(row.subItems.at(3)));
}
