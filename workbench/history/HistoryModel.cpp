#include "workbench/history/HistoryModel.h"

#include <algorithm>

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractTableModel(parent)
{}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return index.column() == Timestamp ? row.caption : row.subItem(index.column() - 1);
    case ImageIndexRole:
        return row.imageIndex;
    case Qt::DecorationRole:
        if (index.column() == Timestamp && m_icons)
            return m_icons(row.imageIndex);
        return QVariant();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        if (!m_colors.enabled)
            return QVariant();
        const bool found = !m_highlight.isEmpty() && row.subItem(0).contains(m_highlight, Qt::CaseSensitive);
        if (role == Qt::ForegroundRole)
            return found ? QVariant(m_colors.font) : QVariant();
        if (found)
            return m_colors.selected;
        return index.row() % 2 == 1 ? m_colors.first : m_colors.second;
    }
    default:
        return QVariant();
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    static const char *const captions[] = {"Timestamp", "SQL Text", "Type", "Result", "Connection", "Length"};
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

void HistoryModel::append(const Row &row)
{
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.append(row);
    endInsertRows();
}

void HistoryModel::setRows(QList<Row> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void HistoryModel::removeRowList(QList<int> rows)
{
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Runs of neighbouring rows go in one step so that deleting most of a long list stays quick.
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) - 1)
            ++j;
        const int first = rows.at(j);
        const int last = rows.at(i);
        if (first >= 0 && last < m_rows.size()) {
            beginRemoveRows(QModelIndex(), first, last);
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
        }
        i = j + 1;
    }
}

void HistoryModel::clear()
{
    setRows({});
}

void HistoryModel::setHighlight(const QString &text)
{
    if (text == m_highlight)
        return;
    m_highlight = text;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}

void HistoryModel::setColors(const Colors &colors)
{
    m_colors = colors;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1),
                         {Qt::BackgroundRole, Qt::ForegroundRole});
}
