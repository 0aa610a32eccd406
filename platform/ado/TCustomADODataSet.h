#pragma once

#include "platform/ado/ColumnData.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TField.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

// A place in a dataset that stays valid while the dataset is open, whatever the sort order.
struct TBookmark
{
    qint64 row = -1;
    bool isValid() const { return row >= 0; }
};

// The base of every dataset: the whole result is fetched when the dataset opens and kept in column storage.
// Navigation moves over records in the current sort order; record numbers count from 1.
class TCustomADODataSet : public QObject
{
    Q_OBJECT

public:
    explicit TCustomADODataSet(QObject *parent = nullptr);
    ~TCustomADODataSet() override;

    TADOConnection *connection() const { return m_connection; }
    void setConnection(TADOConnection *connection);

    bool active() const { return m_active; }
    void setActive(bool active);
    // Runs the dataset's statement and fetches every row; throws EADOError and stays closed on failure.
    void open();
    void close();

    void first();
    void next();
    void prior();
    void last();
    // True after next() on the last record, and for an empty or closed dataset.
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }

    qint64 recordCount() const { return m_active ? m_rowCount : 0; }
    // 1-based number of the current record; 0 when there is none.
    qint64 recNo() const { return m_active && m_rowCount ? m_position + 1 : 0; }
    void setRecNo(qint64 recNo);

    // Moves to the first record whose field equals value (no partial or case-blind match); true when found,
    // otherwise the current record stays. Throws EADOError for an unknown field.
    bool Locate(const QString &fieldName, const QVariant &value);

    TBookmark bookmark() const;
    void gotoBookmark(const TBookmark &bookmark);
    bool bookmarkValid(const TBookmark &bookmark) const;

    // While disabled (calls nest) no change signals go out; the last enable sends one dataSetChanged.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    int fieldCount() const { return int(m_fields.size()); }
    // Throws EADOError for an index out of range.
    TField *fields(int index) const;
    // Names compare without regard to case; throws EADOError when there is no such field.
    TField *fieldByName(const QString &name) const;
    TField *findField(const QString &name) const;

    // Field names, each optionally followed by " ASC" or " DESC", comma-separated; empty for result order.
    QString Sort() const { return m_sort; }
    // Reorders the open records, or runs the statement again where the dataset sorts in its statement.
    void setSort(const QString &sort);

    struct SortKey
    {
        QString name;
        bool descending = false;
    };
    // The keys of a sort text; a name may stand in brackets or double quotes.
    static QList<SortKey> sortKeys(const QString &sort);

    // Grids read the storage directly: the column of a field and the physical row of a record (0-based).
    const ColumnData &column(int index) const { return m_columns[size_t(index)]; }
    qint64 rowOfRecord(qint64 recordIndex) const
    {
        return m_order.empty() ? recordIndex : m_order[size_t(recordIndex)];
    }
    // Physical row of the current record; -1 when there is none.
    qint64 currentRow() const
    {
        return m_active && m_position < m_rowCount && m_rowCount ? rowOfRecord(m_position) : -1;
    }
    // Bytes the open result holds in memory.
    qint64 memoryBytes() const;

signals:
    // Opened, closed, re-sorted.
    void dataSetChanged();
    // The current record moved.
    void recordChanged();

protected:
    // Runs the statement of the concrete dataset and returns its result.
    virtual std::vector<ColumnData> fetchResult() = 0;
    // The text fetchResult runs, under which a closed result's buffers wait for the next open of the same text;
    // empty when the dataset's results are not kept.
    virtual QString statementText() const { return QString(); }
    // Whether fetchResult orders the rows as Sort() asks, so that the server's own ordering holds.
    virtual bool sortsInStatement() const { return false; }
    // Opens on a result made elsewhere (schema rowsets).
    void openWith(std::vector<ColumnData> columns);
    TADOConnection *requireConnection() const;

private:
    void applySort();
    void moveTo(qint64 position);
    void notifyDataSet();
    void notifyRecord();

    QPointer<TADOConnection> m_connection;
    bool m_active = false;
    bool m_eof = true;
    bool m_bof = true;
    qint64 m_position = 0;
    qint64 m_rowCount = 0;
    int m_disableCount = 0;
    bool m_pendingChange = false;
    QString m_sort;
    std::vector<ColumnData> m_columns;
    QString m_statement; // statementText() of the open result
    std::vector<std::unique_ptr<TField>> m_fields;
    std::vector<qint64> m_order;
    QMetaObject::Connection m_closeOnDisconnect;
};
