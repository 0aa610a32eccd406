#pragma once

// Runs an import's statements on the connection as they are made, in one transaction, many rows to a round trip:
// consecutive INSERT statements that share their text up to the values go to the server as one prepared INSERT
// of many rows, their values bound as parameters of the types their literals have. A batch the server refuses
// is undone by the server as one statement, and its rows are sent again one by one, so every failing row is
// recorded with its own statement and the others go in, as a script run does.

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class InsertRowBinding;
class OdbcStatement;
class TADOConnection;

class ImportRun
{
public:
    // One record per statement that failed, and one for the start and the end of the transaction.
    using HistorySink = std::function<void(const QString &statement, const QDateTime &start, qint32 rows,
                                           const QString &result, const QString &connection)>;

    static inline const QString Success = QStringLiteral("Success.");
    static inline const QString Rollback = QStringLiteral("ROLLBACK");

    // beginTransaction is the statement that opens a transaction in the connection's dialect; empty, every
    // statement commits on its own.
    ImportRun(TADOConnection &connection, const QString &beginTransaction);
    ~ImportRun();
    ImportRun(const ImportRun &) = delete;
    ImportRun &operator=(const ImportRun &) = delete;

    void setHistorySink(HistorySink sink) { m_history = std::move(sink); }
    void setConnectionName(const QString &name) { m_connectionName = name; }
    // At most this many rows and about this many characters go in one batch.
    void setBatchLimits(qsizetype rows, qsizetype characters);
    // Off, the rows go as the script's text, many to an INSERT (for comparisons).
    void setBinding(bool on) { m_bind = on; }

    // Opens the transaction.
    void begin();
    // Runs work, which calls add, as one driver call: off the GUI thread where the program waits for driver
    // calls, so that the window paints and Stop ends the batch running. After a Stop the transaction is rolled
    // back, a "Cancelled" record names the statement that ran, and EADOCancelled is raised.
    void run(const std::function<void()> &work);
    // One statement as the script shows it. valuesAt is where the parenthesis of its row of values starts; -1
    // for a statement that runs alone.
    void add(const QString &statement, qsizetype valuesAt);
    // Runs the rows still held.
    void flush();
    // Runs what is held and commits.
    void commit();
    // Undoes the transaction (after a failure that is not a statement's).
    void rollback();

    qsizetype rowsInserted() const { return m_inserted; }
    qsizetype failures() const { return m_failures; }

private:
    // Rows that share their text up to the values: that head, then their values, each after a comma but the
    // first; where each row's values start and end.
    struct Batch
    {
        QString text;
        qsizetype headSize = 0;
        std::vector<std::pair<qsizetype, qsizetype>> rows;

        // The statement of row i, as the script shows it.
        QString rowStatement(std::size_t i) const;
        void clear();
    };

    // Runs one text; returns the rows it affected.
    qint64 execute(const QString &sql);
    void send(const Batch &batch);
    // The rows held for binding: at most m_maxRows rows and kMaxParameters values (SQLite takes 32766).
    bool boundBatchFull() const;
    void sendBound();
    // Runs count rows held for binding, from first, as one prepared INSERT; returns the rows it affected.
    qint64 executeBound(qsizetype first, qsizetype count);
    void runAlone(const QString &statement);
    // Records are held while statements run off the calling thread, and handed to the sink on it.
    void record(const QString &statement, const QDateTime &start, qint64 rows, const QString &result);
    void deliverRecords();

    struct Record
    {
        QString statement;
        QDateTime start;
        qint64 rows;
        QString result;
    };

    TADOConnection &m_connection;
    const QString m_begin;
    HistorySink m_history;
    QString m_connectionName;
    // PostgreSQL takes many times longer per row once an INSERT holds a few thousand rows (measured: 500 rows
    // 6.4 s of server time for 10^6, 2000 rows 39 s); MariaDB's packet limit is far above this.
    qsizetype m_maxRows = 500;
    qsizetype m_maxCharacters = 32 * 1024;
    std::unique_ptr<OdbcStatement> m_statement;
    bool m_open = false;
    bool m_bind = true;
    bool m_inRun = false;
    // The run is a call the program waits for, so the user can stop it.
    bool m_waited = false;
    // Rows whose literals could not be bound go as text.
    Batch m_filling;
    // The texts of the rows held for binding, for the records of failing rows.
    Batch m_binding;
    std::unique_ptr<InsertRowBinding> m_values;
    // The text and kinds the statement handle is prepared with.
    QString m_prepared;
    QString m_preparing;
    // The statement running, for the record of a Stop.
    QString m_running;
    qsizetype m_inserted = 0;
    qsizetype m_failures = 0;
    std::mutex m_recordsLock;
    std::vector<Record> m_records;
};
