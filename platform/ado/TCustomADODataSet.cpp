/*
 * Holds a fully fetched result in column storage and moves a current record over it. open() takes
 * columns from the subclass's fetchResult() and passes them to openWith(), which builds one TField
 * per column, sorts on the client unless the statement sorts, and resets the cursor. close() hands
 * the columns to ResultRecycler and clears all state. Navigation works on record positions, and
 * m_order, when not empty, maps each position to a physical row, so bookmarks hold physical rows
 * and survive re-sorting. Every open, close, sort and move goes through notifyDataSet or
 * notifyRecord, which hold signals back while controls are disabled.
 */
#include "platform/ado/TCustomADODataSet.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/ResultRecycler.h"
#include "platform/ado/TADOConnection.h"

#include <algorithm>
#include <numeric>
#include <utility>

TCustomADODataSet::TCustomADODataSet(QObject *parent)
    : QObject(parent)
{}

TCustomADODataSet::~TCustomADODataSet() = default;

void TCustomADODataSet::setConnection(TADOConnection *connection)
{
    // Assigning the same connection again keeps the dataset open.
    if (m_connection == connection)
        return;
    // The open result belongs to the old connection, so it closes first; then the old
    // beforeDisconnect link is dropped, so disconnecting that connection no longer closes this
    // dataset.
    close();
    QObject::disconnect(m_closeOnDisconnect);
    m_connection = connection;
    // As ADO does, closing a connection closes its datasets.
    if (connection)
        m_closeOnDisconnect = connect(connection, &TADOConnection::beforeDisconnect, this, &TCustomADODataSet::close);
}

TADOConnection *TCustomADODataSet::requireConnection() const
{
    if (!m_connection)
        throw EADOError(
            QStringLiteral("%1: missing connection").arg(objectName().isEmpty() ? "Dataset" : objectName()));
    // Opens the connection on demand, so callers only need one assigned; anything open() throws
    // passes to the caller.
    if (!m_connection->connected())
        m_connection->open();
    return m_connection;
}

void TCustomADODataSet::setActive(bool active)
{
    if (active)
        open();
    else
        close();
}

void TCustomADODataSet::open()
{
    // Opening an open dataset does not fetch again; close first to refresh.
    if (m_active)
        return;
    openWith(fetchResult());
    // Recorded only after openWith succeeds, so a failed open leaves no statement text for close()
    // to pass on.
    m_statement = statementText();
}

void TCustomADODataSet::openWith(std::vector<ColumnData> columns)
{
    // Releases any result still open, with its fields, before the new columns arrive.
    close();
    m_columns = std::move(columns);
    // The row count is taken from the first column; a result without columns has no rows.
    m_rowCount = m_columns.empty() ? 0 : m_columns.front().count();
    for (int i = 0; i < int(m_columns.size()); ++i)
        m_fields.push_back(std::make_unique<TField>(this, i));
    // Set before applySort, which resolves sort names through the fields just built; a failing
    // sort closes again, so the dataset is never left half open.
    m_active = true;
    if (!m_sort.isEmpty() && !sortsInStatement()) {
        try {
            applySort();
        } catch (...) {
            close();
            throw;
        }
    }
    // The cursor starts on the first record at BOF, and also at EOF when there are no records.
    m_position = 0;
    m_bof = true;
    m_eof = m_rowCount == 0;
    notifyDataSet();
}

void TCustomADODataSet::close()
{
    if (!m_active)
        return;
    m_active = false;
    // Fields go before the columns they read from.
    m_fields.clear();
    // std::exchange empties m_statement while passing its old text, together with the columns, to
    // ResultRecycler::keep.
    ResultRecycler::keep(std::exchange(m_statement, QString()), std::move(m_columns));
    // Puts the moved-from vector in a known empty state.
    m_columns.clear();
    m_order.clear();
    m_rowCount = 0;
    m_position = 0;
    // A closed dataset reports both BOF and EOF, like an empty one.
    m_eof = m_bof = true;
    notifyDataSet();
}

void TCustomADODataSet::moveTo(qint64 position)
{
    m_position = position;
    notifyRecord();
}

void TCustomADODataSet::first()
{
    m_bof = true;
    m_eof = m_rowCount == 0;
    moveTo(0);
}

void TCustomADODataSet::next()
{
    if (!m_active || m_rowCount == 0) {
        m_eof = true;
        return;
    }
    m_bof = false;
    // On the last record next() only sets EOF and stays put, so a loop of the form while (!eof())
    // { ...; next(); } visits each record once.
    if (m_position + 1 >= m_rowCount) {
        m_eof = true;
        return;
    }
    m_eof = false;
    moveTo(m_position + 1);
}

void TCustomADODataSet::prior()
{
    if (!m_active || m_rowCount == 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    // On the first record prior() sets BOF without moving.
    if (m_position == 0) {
        m_bof = true;
        return;
    }
    m_bof = false;
    moveTo(m_position - 1);
}

void TCustomADODataSet::last()
{
    // EOF is set at once, with or without rows; BOF only when there are none.
    m_eof = true;
    m_bof = m_rowCount == 0;
    moveTo(m_rowCount ? m_rowCount - 1 : 0);
}

void TCustomADODataSet::setRecNo(qint64 recNo)
{
    // Record numbers run from 1 to recordCount(); for example, recNo 3 selects position 2.
    if (!m_active || recNo < 1 || recNo > m_rowCount)
        throw EADOError(QStringLiteral("Record number %1 out of range").arg(recNo));
    m_bof = m_eof = false;
    moveTo(recNo - 1);
}

bool TCustomADODataSet::Locate(const QString &fieldName, const QVariant &value)
{
    const TField *field = fieldByName(fieldName);
    const ColumnData &data = column(field->index());
    // Scans records in the current sort order, so the first match is the first one the user sees;
    // each test is ColumnData::matches on the physical row.
    for (qint64 i = 0; i < m_rowCount; ++i) {
        if (data.matches(rowOfRecord(i), value)) {
            m_bof = m_eof = false;
            moveTo(i);
            return true;
        }
    }
    return false;
}

TBookmark TCustomADODataSet::bookmark() const
{
    // A bookmark stores the physical row, not the position, so it keeps meaning after re-sorting;
    // with no current record it is -1 and invalid.
    return TBookmark{currentRow()};
}

bool TCustomADODataSet::bookmarkValid(const TBookmark &bookmark) const
{
    return m_active && bookmark.row >= 0 && bookmark.row < m_rowCount;
}

void TCustomADODataSet::gotoBookmark(const TBookmark &bookmark)
{
    if (!bookmarkValid(bookmark))
        throw EADOError(QStringLiteral("Bookmark not found"));
    qint64 position = bookmark.row;
    // Under a sort, the physical row is looked up in m_order, a permutation of all rows, to find
    // its current position; without a sort, position and row are the same.
    if (!m_order.empty())
        position = std::find(m_order.begin(), m_order.end(), bookmark.row) - m_order.begin();
    m_bof = m_eof = false;
    moveTo(position);
}

void TCustomADODataSet::disableControls()
{
    ++m_disableCount;
}

void TCustomADODataSet::enableControls()
{
    // Extra enables past zero are ignored, so the count never goes negative.
    if (m_disableCount == 0)
        return;
    // Only the outermost enable signals, and only if something changed; record moves and data
    // changes alike collapse into one dataSetChanged.
    if (--m_disableCount == 0 && m_pendingChange) {
        m_pendingChange = false;
        emit dataSetChanged();
    }
}

void TCustomADODataSet::notifyDataSet()
{
    if (m_disableCount > 0)
        m_pendingChange = true;
    else
        emit dataSetChanged();
}

void TCustomADODataSet::notifyRecord()
{
    if (m_disableCount > 0)
        m_pendingChange = true;
    else
        emit recordChanged();
}

TField *TCustomADODataSet::fields(int index) const
{
    if (index < 0 || index >= fieldCount())
        throw EADOError(QStringLiteral("Field index %1 out of range").arg(index));
    return m_fields[size_t(index)].get();
}

TField *TCustomADODataSet::findField(const QString &name) const
{
    for (const auto &field : m_fields) {
        // The first field with a matching name wins; later duplicates are unreachable by name.
        if (field->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return field.get();
    }
    return nullptr;
}

TField *TCustomADODataSet::fieldByName(const QString &name) const
{
    if (TField *field = findField(name))
        return field;
    throw EADOError(QStringLiteral("Field '%1' not found").arg(name));
}

void TCustomADODataSet::setSort(const QString &sort)
{
    const QString previous = m_sort;
    m_sort = sort.trimmed();
    // On a closed dataset the text is only stored and takes effect at the next open.
    if (!m_active)
        return;
    if (sortsInStatement()) {
        // A dataset that sorts in its statement must fetch again; if that fails, the previous text
        // is restored and the dataset reopened before the error is rethrown.
        close();
        try {
            open();
        } catch (...) {
            m_sort = previous;
            open();
            throw;
        }
        return;
    }
    // Remembers the current physical row, so the same record stays current after the order
    // changes.
    const TBookmark current = bookmark();
    try {
        // For an unknown field applySort throws before touching m_order, so restoring the previous
        // text and sorting again rebuilds the old order.
        applySort();
    } catch (...) {
        m_sort = previous;
        applySort();
        throw;
    }
    if (current.isValid())
        gotoBookmark(current);
    notifyDataSet();
}

QList<TCustomADODataSet::SortKey> TCustomADODataSet::sortKeys(const QString &sort)
{
    QList<SortKey> keys;
    // Empty items are skipped, so "Name,,Id" gives two keys.
    for (const QString &item : sort.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString name = item.trimmed();
        bool descending = false;
        // For "[Order Date] DESC" the suffix and its space are cut, the rest trimmed, and the
        // brackets dropped, giving "Order Date" descending.
        if (name.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            descending = true;
            name.chop(5);
        } else if (name.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            name.chop(4);
        }
        name = name.trimmed();
        // Any name of two or more characters that starts with a bracket or double quote loses its
        // first and last characters.
        if (name.size() >= 2 && (name.front() == QLatin1Char('[') || name.front() == QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        keys.append({name, descending});
    }
    return keys;
}

void TCustomADODataSet::applySort()
{
    struct Key
    {
        const ColumnData *data;
        bool descending;
    };
    std::vector<Key> keys;
    // Every name is resolved first, so fieldByName throws for an unknown field while m_order still
    // holds the previous order.
    for (const SortKey &key : sortKeys(m_sort))
        keys.push_back({&column(fieldByName(key.name)->index()), key.descending});
    m_order.clear();
    // An empty sort leaves m_order empty, which means physical order.
    if (keys.empty())
        return;
    m_order.resize(size_t(m_rowCount));
    std::iota(m_order.begin(), m_order.end(), qint64(0));
    // The stable sort keeps physical order among rows equal on every key. Keys are compared in
    // turn; the first nonzero compare decides, reversed for descending. Example: one ascending key
    // over the values 3, 1, 2 gives an m_order of 1, 2, 0.
    std::stable_sort(m_order.begin(), m_order.end(), [&keys](qint64 a, qint64 b) {
        for (const Key &key : keys) {
            const int c = key.data->compare(a, b);
            if (c)
                return key.descending ? c > 0 : c < 0;
        }
        return false;
    });
}

qint64 TCustomADODataSet::memoryBytes() const
{
    // Counts the order index at eight bytes a row, on top of the columns' own storage.
    qint64 total = qint64(m_order.size() * sizeof(qint64));
    for (const ColumnData &c : m_columns)
        total += c.memoryBytes();
    return total;
}
