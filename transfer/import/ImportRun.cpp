#include "transfer/import/ImportRun.h"

#include "workbench/sqlform/InsertRowBinding.h"

#include "platform/ado/DriverCall.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/TADOConnection.h"

#include <QCoreApplication>
#include <QThread>

#include <limits>

namespace {

// SQLite takes at most 32766 parameters in a statement; the servers more.
constexpr qsizetype kMaxParameters = 30000;
// The bound rows' texts held, for memory's sake: long values make fewer rows to a batch.
constexpr qsizetype kMaxBoundCharacters = 1 << 20;

// The states a statement ends with when SQLCancel stopped it: ODBC's own, PostgreSQL's query_canceled and
// MariaDB's "Query execution was interrupted". SQLite's driver gives no state of its own, only the engine's
// word.
bool isCancel(const EADOError &error)
{
    const QString state = error.sqlState();
    return state == u"HY008" || state == u"57014" || state == u"70100" ||
           error.message().contains(QLatin1String("interrupted"), Qt::CaseInsensitive);
}

QString withoutFinalSemicolon(const QString &statement)
{
    return statement.endsWith(u';') ? statement.first(statement.size() - 1) : statement;
}

} // namespace

ImportRun::ImportRun(TADOConnection &connection, const QString &beginTransaction)
    : m_connection(connection)
    , m_begin(beginTransaction)
{}

ImportRun::~ImportRun() = default;

void ImportRun::setBatchLimits(qsizetype rows, qsizetype characters)
{
    m_maxRows = std::max<qsizetype>(rows, 1);
    m_maxCharacters = std::max<qsizetype>(characters, 1);
}

void ImportRun::record(const QString &statement, const QDateTime &start, qint64 rows, const QString &result)
{
    const std::lock_guard lock(m_recordsLock);
    m_records.push_back({statement, start, rows, result});
}

void ImportRun::deliverRecords()
{
    std::vector<Record> records;
    {
        const std::lock_guard lock(m_recordsLock);
        records.swap(m_records);
    }
    if (!m_history)
        return;
    for (const Record &r : records) {
        const qint32 shown = r.rows > std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::max()
                                                                         : qint32(r.rows < -1 ? -1 : r.rows);
        m_history(r.statement, r.start, shown, r.result, m_connectionName);
    }
}

qint64 ImportRun::execute(const QString &sql)
{
    if (!m_connection.connected())
        throw EADOError(QStringLiteral("Connection is not open"));
    if (!m_statement)
        m_statement = m_connection.createStatement();
    if (!m_prepared.isEmpty()) {
        SQLFreeStmt(m_statement->handle(), SQL_RESET_PARAMS);
        m_prepared.clear();
    }
    m_statement->execute(sql, nullptr);
    const qint64 rows = m_statement->rowsAffected();
    SQLFreeStmt(m_statement->handle(), SQL_CLOSE);
    return rows;
}

void ImportRun::begin()
{
    if (m_begin.isEmpty())
        return;
    const QDateTime start = QDateTime::currentDateTime();
    execute(withoutFinalSemicolon(m_begin));
    m_open = true;
    record(m_begin, start, -1, Success);
    deliverRecords();
}

void ImportRun::run(const std::function<void()> &work)
{
    if (!m_statement && m_connection.connected())
        m_statement = m_connection.createStatement();
    m_inRun = true;
    // Only a call the program waits for can be stopped, and only then does the stop request belong to it.
    const QCoreApplication *app = QCoreApplication::instance();
    m_waited = DriverCall::hasWaiter() && app && QThread::currentThread() == app->thread();
    try {
        // The statements inside run on this call's thread as they come: one wait for the whole file.
        DriverCall::run(m_statement ? m_statement->handle() : SQL_NULL_HSTMT, [&] {
            work();
            flush();
        });
    } catch (const EADOCancelled &stopped) {
        m_inRun = false;
        m_waited = false;
        record(m_running, QDateTime::currentDateTime(), -1, stopped.message());
        rollback();
        throw;
    } catch (...) {
        m_inRun = false;
        m_waited = false;
        deliverRecords();
        throw;
    }
    m_inRun = false;
    m_waited = false;
    deliverRecords();
}

void ImportRun::add(const QString &statement, qsizetype valuesAt)
{
    // A Stop between two batches finds no statement to cancel.
    if (m_waited && DriverCall::stopRequested())
        throw EADOCancelled();
    const bool row = valuesAt > 0 && valuesAt < statement.size();
    if (!row) {
        flush();
        runAlone(withoutFinalSemicolon(statement));
        if (!m_inRun)
            deliverRecords();
        return;
    }
    const QStringView head = QStringView(statement).first(valuesAt);
    const qsizetype end = statement.endsWith(u';') ? statement.size() - 1 : statement.size();
    const QStringView values = QStringView(statement).sliced(valuesAt, end - valuesAt);
    if (!m_values)
        m_values =
            std::make_unique<InsertRowBinding>(m_connection.driverFamily().kind, m_connection.backslashEscapes());
    if (m_bind && m_values->read(values)) {
        if (!m_filling.rows.empty()) {
            send(m_filling);
            m_filling.clear();
        }
        if (!m_binding.rows.empty() &&
            (QStringView(m_binding.text).first(m_binding.headSize) != head || !m_values->fits() || boundBatchFull()))
            sendBound();
        m_values->hold();
        if (m_binding.rows.empty()) {
            m_binding.text.append(head);
            m_binding.headSize = valuesAt;
        }
        const qsizetype at = m_binding.text.size();
        m_binding.text += values;
        m_binding.rows.emplace_back(at, m_binding.text.size());
        return;
    }
    if (!m_binding.rows.empty())
        sendBound();
    Batch &batch = m_filling;
    if (!batch.rows.empty() && (QStringView(batch.text).first(batch.headSize) != head ||
                                qsizetype(batch.rows.size()) >= m_maxRows || batch.text.size() >= m_maxCharacters))
        flush();
    if (batch.rows.empty()) {
        batch.text.append(head);
        batch.headSize = valuesAt;
    } else {
        batch.text += u',';
    }
    const qsizetype at = batch.text.size();
    batch.text += values;
    batch.rows.emplace_back(at, batch.text.size());
}

QString ImportRun::Batch::rowStatement(std::size_t i) const
{
    const auto [from, to] = rows[i];
    QString statement;
    statement.reserve(headSize + to - from);
    statement.append(QStringView(text).first(headSize));
    statement.append(QStringView(text).sliced(from, to - from));
    return statement;
}

void ImportRun::Batch::clear()
{
    // The buffers are kept from batch to batch: new ones of this size would come fresh from the system each
    // time, page by page.
    text.resize(0);
    headSize = 0;
    rows.clear();
}

void ImportRun::runAlone(const QString &statement)
{
    const QDateTime start = QDateTime::currentDateTime();
    m_running = statement;
    try {
        execute(statement);
    } catch (const EADOError &error) {
        if (isCancel(error))
            throw EADOCancelled();
        ++m_failures;
        record(statement, start, -1, error.message());
    }
}

void ImportRun::flush()
{
    if (!m_binding.rows.empty())
        sendBound();
    if (m_filling.rows.empty())
        return;
    send(m_filling);
    m_filling.clear();
}

bool ImportRun::boundBatchFull() const
{
    const qsizetype rows = m_values->rows();
    return rows >= m_maxRows || (rows + 1) * m_values->columns() > kMaxParameters ||
           m_binding.text.size() >= kMaxBoundCharacters;
}

qint64 ImportRun::executeBound(qsizetype first, qsizetype count)
{
    if (!m_connection.connected())
        throw EADOError(QStringLiteral("Connection is not open"));
    if (!m_statement)
        m_statement = m_connection.createStatement();
    // The statement of count rows of these kinds is prepared once and run again for the next batches.
    QString &text = m_preparing;
    text.resize(0);
    text.append(QStringView(m_binding.text).first(m_binding.headSize));
    m_values->appendRows(text, first, count);
    text += u'\n';
    m_values->appendKinds(text, first, count);
    if (text != m_prepared) {
        m_prepared.clear();
        m_statement->prepare(text.first(text.lastIndexOf(u'\n')));
        m_prepared = text;
    }
    m_values->bind(m_statement->handle(), first, count);
    m_statement->executePrepared();
    const qint64 rows = m_statement->rowsAffected();
    SQLFreeStmt(m_statement->handle(), SQL_CLOSE);
    return rows;
}

void ImportRun::sendBound()
{
    const Batch &batch = m_binding;
    const qsizetype count = qsizetype(batch.rows.size());
    m_running = batch.rowStatement(0);
    try {
        m_inserted += executeBound(0, count);
    } catch (const EADOError &error) {
        if (isCancel(error))
            throw EADOCancelled();
        // As for a batch of text: each row again by itself, bound the same way.
        for (qsizetype i = 0; i < count; ++i) {
            if (m_waited && DriverCall::stopRequested())
                throw EADOCancelled();
            const QString statement = batch.rowStatement(std::size_t(i));
            const QDateTime start = QDateTime::currentDateTime();
            m_running = statement;
            try {
                m_inserted += executeBound(i, 1);
            } catch (const EADOError &rowError) {
                if (isCancel(rowError))
                    throw EADOCancelled();
                ++m_failures;
                record(statement, start, -1, rowError.message());
            }
        }
    }
    m_binding.clear();
    m_values->clear();
}

void ImportRun::send(const Batch &batch)
{
    m_running = batch.rowStatement(0);
    try {
        m_inserted += execute(batch.text);
    } catch (const EADOError &error) {
        if (isCancel(error))
            throw EADOCancelled();
        // The server undid the whole INSERT (a failed statement is undone alone, also inside a transaction):
        // each row again by itself finds the rows that fail, and the others go in.
        for (std::size_t i = 0; i < batch.rows.size(); ++i) {
            if (m_waited && DriverCall::stopRequested())
                throw EADOCancelled();
            const QString statement = batch.rowStatement(i);
            const QDateTime start = QDateTime::currentDateTime();
            m_running = statement;
            try {
                m_inserted += execute(statement);
            } catch (const EADOError &rowError) {
                if (isCancel(rowError))
                    throw EADOCancelled();
                ++m_failures;
                record(statement, start, -1, rowError.message());
            }
        }
    }
}

void ImportRun::commit()
{
    flush();
    if (!m_open)
        return;
    const QDateTime start = QDateTime::currentDateTime();
    m_running = QStringLiteral("COMMIT");
    try {
        if (!m_connection.connected())
            throw EADOError(QStringLiteral("Connection is not open"));
        if (!m_statement)
            m_statement = m_connection.createStatement();
        if (!m_prepared.isEmpty())
            SQLFreeStmt(m_statement->handle(), SQL_RESET_PARAMS);
        // COMMIT runs here, where no Stop reaches it: a cancel that came as the server committed would leave the
        // rows in while the import said it had stopped and rolled back.
        static char commit[] = "COMMIT";
        m_statement->check(SQLExecDirect(m_statement->handle(), reinterpret_cast<SQLCHAR *>(commit), SQL_NTS));
        SQLFreeStmt(m_statement->handle(), SQL_CLOSE);
    } catch (const EADOError &error) {
        record(m_running, start, m_inserted, error.message());
        deliverRecords();
        m_open = false;
        m_statement.reset();
        m_prepared.clear();
        throw;
    }
    m_open = false;
    record(m_running, start, m_inserted, Success);
    deliverRecords();
    m_statement.reset();
    m_prepared.clear();
}

void ImportRun::rollback()
{
    m_filling.clear();
    m_binding.clear();
    if (m_values)
        m_values->clear();
    deliverRecords();
    if (!m_open)
        return;
    m_open = false;
    try {
        execute(Rollback);
    } catch (const EADOError &) {
        // SQLite undoes the whole transaction itself when a statement in it is interrupted; then there is
        // nothing left to roll back and the driver says so.
    }
    m_statement.reset();
    m_prepared.clear();
}
