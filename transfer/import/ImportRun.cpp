#include "transfer/import/ImportRun.h"

#include "platform/ado/DriverCall.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/TADOConnection.h"

#include <limits>

namespace {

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
    if (!m_history)
        return;
    const qint32 shown = rows > std::numeric_limits<qint32>::max() ? std::numeric_limits<qint32>::max()
                                                                    : qint32(rows < -1 ? -1 : rows);
    m_history(statement, start, shown, result, m_connectionName);
}

qint64 ImportRun::execute(const QString &sql)
{
    if (!m_connection.connected())
        throw EADOError(QStringLiteral("Connection is not open"));
    if (!m_statement)
        m_statement = m_connection.createStatement();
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
}

void ImportRun::run(const std::function<void()> &work)
{
    if (!m_statement && m_connection.connected())
        m_statement = m_connection.createStatement();
    try {
        // The statements inside run on this call's thread as they come: one wait for the whole file.
        DriverCall::run(m_statement ? m_statement->handle() : SQL_NULL_HSTMT, [&] {
            work();
            flush();
        });
    } catch (const EADOCancelled &stopped) {
        record(m_running, QDateTime::currentDateTime(), -1, stopped.message());
        rollback();
        throw;
    }
}

void ImportRun::add(const QString &statement, qsizetype valuesAt)
{
    const bool row = valuesAt > 0 && valuesAt < statement.size();
    if (!row) {
        flush();
        runAlone(withoutFinalSemicolon(statement));
        return;
    }
    const QStringView head = QStringView(statement).first(valuesAt);
    if (!m_rows.empty() && (QStringView(m_batch).first(m_headSize) != head ||
                            qsizetype(m_rows.size()) >= m_maxRows || m_batch.size() >= m_maxCharacters))
        flush();
    if (m_rows.empty()) {
        // The buffer is kept from batch to batch: a new one of this size would come fresh from the system
        // each time, page by page.
        m_batch.resize(0);
        m_batch.append(head);
        m_headSize = valuesAt;
    } else {
        m_batch += u',';
    }
    const qsizetype end = statement.endsWith(u';') ? statement.size() - 1 : statement.size();
    const qsizetype at = m_batch.size();
    m_batch += QStringView(statement).sliced(valuesAt, end - valuesAt);
    m_rows.emplace_back(at, m_batch.size());
}

QString ImportRun::rowStatement(std::size_t i) const
{
    const auto [from, to] = m_rows[i];
    QString statement;
    statement.reserve(m_headSize + to - from);
    statement.append(QStringView(m_batch).first(m_headSize));
    statement.append(QStringView(m_batch).sliced(from, to - from));
    return statement;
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
    if (m_rows.empty())
        return;
    m_running = rowStatement(0);
    try {
        m_inserted += execute(m_batch);
    } catch (const EADOError &error) {
        if (isCancel(error))
            throw EADOCancelled();
        // The server undid the whole INSERT (a failed statement is undone alone, also inside a transaction):
        // each row again by itself finds the rows that fail, and the others go in.
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const QString statement = rowStatement(i);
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
    m_rows.clear();
    m_batch.resize(0);
    m_headSize = 0;
}

void ImportRun::commit()
{
    flush();
    if (!m_open)
        return;
    const QDateTime start = QDateTime::currentDateTime();
    m_running = QStringLiteral("COMMIT");
    try {
        execute(m_running);
    } catch (const EADOError &error) {
        record(m_running, start, m_inserted, error.message());
        m_open = false;
        m_statement.reset();
        throw;
    }
    m_open = false;
    record(m_running, start, m_inserted, Success);
    m_statement.reset();
}

void ImportRun::rollback()
{
    m_rows.clear();
    m_batch.clear();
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
}
