/*
 * Stores history rows compactly and serves them to Qt views as a six-column table. Each row is a
 * Stored record that points into shared storage: the statement is a slice of a large text block,
 * the caption and four short sub-items are indexes into m_values, and sub-items past the fifth sit
 * in m_extras. Rows arrive either through append, which announces each one at once, or through
 * stage followed by publish, which announces all staged rows in one insertion. m_shown divides the
 * announced rows from the staged ones. Removed rows leave their texts behind until
 * compactIfWasteful rewrites the storage.
 */
#include "workbench/history/HistoryModel.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Blocks are filled up to the capacity they were given, so they never move once written.
constexpr qsizetype blockSize = 64 * 1024;

// Which value a column shows; the statement column has its own storage.
constexpr int valueOfColumn[HistoryModel::ColumnCount] = {0, -1, 1, 2, 3, 4};

} // namespace

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Also sets m_lastValues to -1, which the array has no default for.
    resetStorage();
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    // Staged rows are not counted until publish().
    return parent.isValid() ? 0 : m_shown;
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Column c shows sub-item c - 1, so a row with n sub-items has columns 1..n and higher columns
// give an empty view. For example, with 7 sub-items, columns 6 and 7 read m_extras at indexes 0
// and 1.
QStringView HistoryModel::textAt(int row, int column) const
{
    const Stored &stored = m_rows.at(row);
    if (column == Timestamp) {
        const qint32 value = stored.values[0];
        return value < 0 ? QStringView() : QStringView(m_values.at(value));
    }
    if (column < 1 || column > stored.subItemCount)
        return QStringView();
    if (column == SqlText)
        return QStringView(m_blocks.at(stored.block)).sliced(stored.at, stored.length);
    if (column >= ColumnCount)
        return QStringView(m_extras.at(stored.extra).at(column - ColumnCount));
    const qint32 value = stored.values[size_t(valueOfColumn[column])];
    return value < 0 ? QStringView() : QStringView(m_values.at(value));
}

QString HistoryModel::subItem(int row, int j) const
{
    const Stored &stored = m_rows.at(row);
    const int column = j + 1;
    // Short values and extras are returned as stored QStrings, which share their characters. Only
    // the statement path through textAt builds a new string.
    if (column > SqlText && column < ColumnCount && column <= stored.subItemCount) {
        const qint32 value = stored.values[size_t(valueOfColumn[column])];
        return value < 0 ? QString() : m_values.at(value);
    }
    if (column >= ColumnCount && column <= stored.subItemCount)
        return m_extras.at(stored.extra).at(column - ColumnCount);
    return textAt(row, column).toString();
}

int HistoryModel::subItemCount(int row) const
{
    return m_rows.at(row).subItemCount;
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    // Indexes at or past m_shown belong to staged rows that the views do not know.
    if (!index.isValid() || index.row() >= m_shown)
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        if (index.column() == Timestamp)
            return m_rows.at(row).values[0] < 0 ? QString() : m_values.at(m_rows.at(row).values[0]);
        return subItem(row, index.column() - 1);
    case ImageIndexRole:
        return imageIndex(row);
    case Qt::DecorationRole:
        if (index.column() == Timestamp && m_icons)
            return m_icons(imageIndex(row));
        return QVariant();
    case Qt::BackgroundRole:
    case Qt::ForegroundRole: {
        // A failure is news, not decoration: it shows with the highlighting turned off too.
        const bool failed = role == Qt::ForegroundRole && textAt(row, Type) == u"ERROR";
        if (!m_colors.enabled)
            return failed ? QVariant(ErrorColour) : QVariant();
        // The highlight is a case-sensitive substring match on the statement only.
        const bool found = !m_highlight.isEmpty() && textAt(row, SqlText).contains(m_highlight, Qt::CaseSensitive);
        if (role == Qt::ForegroundRole)
            return found ? QVariant(m_colors.font) : failed ? QVariant(ErrorColour) : QVariant();
        if (found)
            return m_colors.selected;
        // Rows alternate between the two colours, with odd rows taking the first.
        return row % 2 == 1 ? m_colors.first : m_colors.second;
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
    // Sections outside 0..5 get no caption.
    return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

// Reads m_rows directly, so this also works for staged rows.
HistoryModel::Row HistoryModel::row(int index) const
{
    const Stored &stored = m_rows.at(index);
    Row row;
    row.caption = stored.values[0] < 0 ? QString() : m_values.at(stored.values[0]);
    row.subItems.reserve(stored.subItemCount);
    for (int j = 0; j < stored.subItemCount; ++j)
        row.subItems.append(subItem(index, j));
    row.imageIndex = stored.imageIndex;
    return row;
}

QList<HistoryModel::Row> HistoryModel::rows() const
{
    // Only shown rows are included; staged ones are left out.
    QList<Row> rows;
    rows.reserve(m_shown);
    for (int i = 0; i < m_shown; ++i)
        rows.append(row(i));
    return rows;
}

qint32 HistoryModel::keepValue(int field, const QString &value)
{
    // A script's rows repeat their neighbour's texts, so comparing with the last one finds most of them.
    qint32 &last = m_lastValues[size_t(field)];
    if (last >= 0) {
        // Mostly the very text kept last time, shared: then its characters need no comparing.
        const QString &kept = m_values.at(last);
        if ((kept.constData() == value.constData() && kept.size() == value.size()) || kept == value)
            return last;
    }
    m_values.append(value);
    last = qint32(m_values.size() - 1);
    return last;
}

void HistoryModel::storeRow(QStringView statement, const std::array<const QString *, ValueCount> &values,
                            int subItemCount, const QStringList *extra, int imageIndex)
{
    // A new block starts when the last one lacks the spare capacity for the statement. Reserving
    // at least the statement's size lets, for example, a 100000-character statement fill a block
    // of its own.
    if (m_blocks.isEmpty() || m_blocks.constLast().capacity() - m_blocks.constLast().size() < statement.size()) {
        QString block;
        block.reserve(std::max(blockSize, statement.size()));
        m_blocks.append(block);
    }
    QString &block = m_blocks.last();
    // Fields in Stored order: block, offset, length, values (filled below), imageIndex, extra
    // (-1), subItemCount.
    Stored stored{qint32(m_blocks.size() - 1), qint32(block.size()), qint32(statement.size()), {}, imageIndex, -1,
                  qint16(subItemCount)};
    block.append(statement);
    for (int field = 0; field < ValueCount; ++field) {
        const QString *value = values[size_t(field)];
        const qint32 last = m_lastValues[size_t(field)];
        // Mostly the very text kept last time, shared: then it is settled here, without a call.
        if (!value)
            stored.values[size_t(field)] = -1;
        else if (last >= 0 && m_values.at(last).constData() == value->constData() &&
                 m_values.at(last).size() == value->size())
            stored.values[size_t(field)] = last;
        else
            stored.values[size_t(field)] = keepValue(field, *value);
    }
    if (extra) {
        m_extras.append(*extra);
        stored.extra = qint32(m_extras.size() - 1);
    }
    m_rows.append(stored);
    // m_storedChars only drops through compaction or reset, while m_liveChars drops on removal.
    // Their ratio drives compactIfWasteful.
    m_storedChars += statement.size();
    m_liveChars += statement.size();
}

void HistoryModel::storeRow(const Row &row)
{
    // Missing sub-items become nullptr, which storeRow records as -1, an empty text.
    const auto sub = [&row](int j) { return j < row.subItems.size() ? &row.subItems.at(j) : nullptr; };
    // The count is capped to fit Stored::subItemCount.
    const int count = int(std::min<qsizetype>(row.subItems.size(), std::numeric_limits<qint16>::max()));
    // Sub-items from index 5 on go to the extras. For example, 7 sub-items give mid(5, 2).
    const QStringList extra =
        count >= ColumnCount ? row.subItems.mid(ColumnCount - 1, count - ColumnCount + 1) : QStringList();
    storeRow(count > 0 ? QStringView(row.subItems.at(0)) : QStringView(),
             {&row.caption, sub(1), sub(2), sub(3), sub(4)}, count, count >= ColumnCount ? &extra : nullptr,
             row.imageIndex);
}

void HistoryModel::stage(QStringView statement, const QString &caption, const QString &kind, const QString &outcome,
                         const QString &connection, const QString &elapsed, int imageIndex)
{
    // Always exactly five sub-items and no extras.
    storeRow(statement, {&caption, &kind, &outcome, &connection, &elapsed}, ColumnCount - 1, nullptr, imageIndex);
}

void HistoryModel::publish()
{
    // With nothing staged, no insertion is signalled.
    if (m_shown == m_rows.size())
        return;
    beginInsertRows(QModelIndex(), m_shown, int(m_rows.size()) - 1);
    m_shown = int(m_rows.size());
    endInsertRows();
}

void HistoryModel::append(const Row &row)
{
    // Staged rows must be announced first, or the insertion at m_rows.size() would not follow the
    // m_shown rows the views know.
    publish();
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    storeRow(row);
    m_shown = int(m_rows.size());
    endInsertRows();
}

void HistoryModel::setRows(const QList<Row> &rows)
{
    // A full reset: every row is shown at once and nothing stays staged.
    beginResetModel();
    resetStorage();
    m_rows.reserve(rows.size());
    for (const Row &row : rows)
        storeRow(row);
    m_shown = int(m_rows.size());
    endResetModel();
}

void HistoryModel::removeRowList(QList<int> rows)
{
    // Publishing first makes the given indexes refer to all rows.
    publish();
    // Going from the highest index down keeps the lower indexes valid while rows go. Dropping
    // duplicates avoids removing a row twice.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // Runs of neighbouring rows go in one step so that deleting most of a long list stays quick.
    for (int i = 0; i < rows.size();) {
        int j = i;
        // Extends the run while the next index is one lower. For example, {7, 5, 4, 3} gives the
        // runs 7..7 and then 3..5.
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) - 1)
            ++j;
        const int first = rows.at(j);
        const int last = rows.at(i);
        // A run reaching outside the rows is skipped whole.
        if (first >= 0 && last < m_rows.size()) {
            beginRemoveRows(QModelIndex(), first, last);
            for (int r = first; r <= last; ++r)
                m_liveChars -= m_rows.at(r).length;
            m_rows.remove(first, last - first + 1);
            m_shown = int(m_rows.size());
            endRemoveRows();
        }
        i = j + 1;
    }
    compactIfWasteful();
}

void HistoryModel::compactIfWasteful()
{
    // With no rows left, all storage is dropped regardless of size.
    if (m_rows.isEmpty()) {
        resetStorage();
        return;
    }
    // Compacts only when at least 4 * 65536 = 262144 characters are stored and at most half are
    // live. For example, 300000 stored and 120000 live compacts, while 300000 stored and 160000
    // live does not.
    if (m_storedChars < 4 * blockSize || m_storedChars < 2 * m_liveChars)
        return;
    // The views keep their rows: only where the texts are kept changes.
    const QList<Stored> old = std::exchange(m_rows, {});
    // The old lists are held as locals so the views and pointers passed to storeRow stay valid
    // until the rewrite ends.
    const QList<QString> blocks = std::exchange(m_blocks, {});
    const QList<QString> values = std::exchange(m_values, {});
    const QList<QStringList> extras = std::exchange(m_extras, {});
    // Restarting the last-value tracking lets repeats among neighbouring rows share again in the
    // new list.
    m_lastValues.fill(-1);
    m_storedChars = 0;
    m_liveChars = 0;
    m_rows.reserve(old.size());
    for (const Stored &stored : old) {
        std::array<const QString *, ValueCount> texts{};
        for (int field = 0; field < ValueCount; ++field)
            texts[size_t(field)] =
                stored.values[size_t(field)] < 0 ? nullptr : &values.at(stored.values[size_t(field)]);
        // Row count and order are unchanged, so m_shown and the views' rows stay as they are.
        storeRow(QStringView(blocks.at(stored.block)).sliced(stored.at, stored.length), texts, stored.subItemCount,
                 stored.extra < 0 ? nullptr : &extras.at(stored.extra), stored.imageIndex);
    }
}

// Emits no signals; clear and setRows wrap it in a model reset.
void HistoryModel::resetStorage()
{
    m_rows.clear();
    m_shown = 0;
    m_blocks.clear();
    m_values.clear();
    m_extras.clear();
    m_lastValues.fill(-1);
    m_storedChars = 0;
    m_liveChars = 0;
}

void HistoryModel::clear()
{
    beginResetModel();
    resetStorage();
    endResetModel();
}

void HistoryModel::setHighlight(const QString &text)
{
    // An unchanged highlight signals nothing.
    if (text == m_highlight)
        return;
    m_highlight = text;
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, ColumnCount - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}

void HistoryModel::setColors(const Colors &colors)
{
    // Always signals, even when the colours are unchanged.
    m_colors = colors;
    if (m_shown > 0)
        emit dataChanged(index(0, 0), index(m_shown - 1, ColumnCount - 1), {Qt::BackgroundRole, Qt::ForegroundRole});
}
