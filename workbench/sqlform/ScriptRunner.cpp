#include "workbench/sqlform/ScriptRunner.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "workbench/TSQLParser.h"
#include "workbench/history/StatementKind.h"
#include "workbench/sqlform/ScriptResultQuery.h"

#include <algorithm>
#include <limits>

struct ScriptRunner::Outcome
{
    bool hasRows = false;
    qint64 rows = -1;
};

namespace {

qint32 clampRows(qint64 rows)
{
    if (rows > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return qint32(rows < -1 ? -1 : rows);
}

// Whether a ";" follows only by blanks; any reading of blanks counts here, so that the cleaning decides.
bool endsInSemicolon(QStringView text)
{
    for (qsizetype at = text.size() - 1; at >= 0; --at) {
        const QChar c = text[at];
        if (c == u';')
            return true;
        if (c.unicode() > 32 && !c.isSpace())
            return false;
    }
    return false;
}

} // namespace

ScriptRunner::ScriptRunner(TADOConnection &Selected, TADOCommand &SQLCmd, TADOQuery &ExQuery)
    : m_selected(Selected)
    , m_command(SQLCmd)
    , m_query(ExQuery)
{
    m_disconnect = QObject::connect(&Selected, &TADOConnection::beforeDisconnect, [this] { m_statement.reset(); });
}

ScriptRunner::~ScriptRunner()
{
    QObject::disconnect(m_disconnect);
}

void ScriptRunner::RunSQL(const QString &text, bool Detect)
{
    if (!Detect) {
        // Cut nowhere: the split only tells whether the text is a routine.
        const QList<ScriptRange> whole = ScriptSplitter::ranges(text, QString(), m_backslashEscapes, hashComments());
        runPieces(text, {ScriptRange{0, text.size(), !whole.isEmpty() && whole.front().routine}});
        return;
    }
    RunMulti(text);
}

void ScriptRunner::RunMulti(const QString &text)
{
    runPieces(text, ScriptSplitter::ranges(text, m_delimiter, m_backslashEscapes, hashComments()));
}

void ScriptRunner::runPieces(const QString &text, const QList<ScriptRange> &pieces)
{
    struct BatchScope
    {
        const HistoryBatchSink &sink;
        explicit BatchScope(const HistoryBatchSink &s)
            : sink(s)
        {
            if (sink)
                sink(true);
        }
        ~BatchScope()
        {
            try {
                if (sink)
                    sink(false);
            } catch (const std::exception &error) {
                // A destructor may not throw; the records were handed over already.
                qWarning("The history did not take the end of the script: %s", error.what());
            }
        }
    } batch(m_historyBatch);
    // Start times are local times at the offset of the script's start: reading the zone for every statement
    // costs more than a short INSERT.
    const int utcOffset = QDateTime::currentDateTime().offsetFromUtc();
    for (const ScriptRange &piece : pieces)
        runPiece(QStringView(text).sliced(piece.start, piece.length), piece.routine, utcOffset);
    m_statement.reset();
}

qint32 ScriptRunner::ExecQuery(const QString &SqlText)
{
    m_query.close();
    m_query.setSql(withoutFinalDelimiter(SqlText));
    return clampRows(m_query.ExecSQL());
}

void ScriptRunner::runPiece(QStringView piece, bool routine, int utcOffset)
{
    QString statement = TSQLParser::DeleteAllComments(piece);
    // A PL/SQL body cut at "/" needs the ";" after its END.
    if (!(routine && m_delimiter != u";") && endsInSemicolon(statement))
        statement = TSQLParser::DeleteLastDelimiter(statement, QStringLiteral(";"));
    if (std::all_of(statement.cbegin(), statement.cend(), [](QChar c) { return c.isSpace(); }))
        return;

    const QDateTime start =
        QDateTime::fromMSecsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), Qt::OffsetFromUTC, utcOffset);
    qint64 rows = -1;
    QString result = Success;
    try {
        const QString kind = StatementKind::of(statement);
        const bool counted =
            kind == u"INSERT" || kind == u"UPDATE" || kind == u"DELETE" || kind == u"MERGE" || kind == u"PLAN";
        // A routine is DDL whatever statements its body holds.
        if (counted && !routine) {
            m_query.close();
            m_query.setSql(statement);
            rows = execute(statement, &m_query.parameters()).rows;
        } else if (kind == u"SELECT" && !routine) {
            rows = m_queries ? m_queries(statement) : execute(statement, nullptr).rows;
        } else {
            // DDL, EXEC, TCL, DCL and statements of no known kind go to the database as commands.
            m_command.setCommandText(statement);
            const Outcome outcome = execute(statement, nullptr, false);
            rows = outcome.hasRows ? outcome.rows : -1;
        }
    } catch (const EADOError &failure) {
        rows = -1;
        result = failure.message();
        m_statement.reset();
    } catch (const std::exception &failure) {
        m_statement.reset();
        rows = -1;
        result = QString::fromUtf8(failure.what());
    }
    if (m_history)
        m_history(statement, start, clampRows(rows), result, m_connectionName);
}

bool ScriptRunner::hashComments() const
{
    // Only MySQL reads "#" as a comment; PostgreSQL has it as an operator.
    return m_selected.connected() && m_selected.driverFamily().kind == OdbcDriverFamily::Kind::MySQL;
}

QString ScriptRunner::withoutFinalDelimiter(const QString &sql) const
{
    if (!ScriptSplitter::isLineDelimiter(m_delimiter))
        return TSQLParser::DeleteLastDelimiter(sql, m_delimiter);
    // "go" ends a statement only on a line of its own: "cargo" keeps its last letters.
    const QList<ScriptPiece> pieces = ScriptSplitter::split(sql, m_delimiter, m_backslashEscapes, hashComments());
    return pieces.size() == 1 && sql.startsWith(pieces.front().text) ? pieces.front().text : sql;
}

ScriptRunner::Outcome ScriptRunner::execute(const QString &sql, const TParameters *parameters, bool countRows)
{
    if (!m_selected.connected())
        throw EADOError(QStringLiteral("Connection is not open"));
    if (!m_statement)
        m_statement = m_selected.createStatement();
    OdbcStatement &statement = *m_statement;
    statement.execute(sql, parameters);
    Outcome outcome;
    std::vector<ColumnData> columns;
    // Counts before the first result set are skipped, as a query does; the first count is the one recorded.
    while (true) {
        if (statement.hasResultSet()) {
            columns = statement.readResult();
            outcome.hasRows = true;
            break;
        }
        if (countRows && outcome.rows < 0)
            outcome.rows = statement.rowsAffected();
        if (!statement.mayHaveMoreResults())
            break;
        const SQLRETURN rc = SQLMoreResults(statement.handle());
        if (rc == SQL_NO_DATA)
            break;
        statement.check(rc);
    }
    // After the last count the driver has no more results to give; only a result set may leave more behind.
    if (outcome.hasRows)
        statement.drain();
    else
        SQLFreeStmt(statement.handle(), SQL_CLOSE);
    if (parameters && parameters->count() > 0)
        SQLFreeStmt(statement.handle(), SQL_RESET_PARAMS);
    if (outcome.hasRows)
        outcome.rows = showRows(sql, std::move(columns));
    return outcome;
}

qint64 ScriptRunner::showRows(const QString &sql, std::vector<ColumnData> columns)
{
    auto query = std::make_unique<ScriptResultQuery>();
    query->setConnection(&m_selected);
    query->adopt(sql, std::move(columns));
    if (!m_results)
        return query->recordCount();
    return m_results(std::move(query));
}
