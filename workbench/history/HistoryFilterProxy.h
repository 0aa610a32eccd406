#pragma once

#include "shell/TDbFilter.h"

#include <QSet>
#include <QSortFilterProxyModel>

// Hides history rows by kind and connection; the rows stay in the model and in the store.
class HistoryFilterProxy : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit HistoryFilterProxy(QObject *parent = nullptr);

    bool isActive() const { return m_active; }
    // kinds: the flags of the filter dialog; hiddenConnections: connection names whose mark is off.
    void setFilter(const TDbFilter &kinds, const QStringList &hiddenConnections);
    void clearFilter();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    bool m_active = false;
    TDbFilter m_kinds;
    QSet<QString> m_hiddenConnections;
};
