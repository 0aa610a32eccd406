#pragma once

#include "workbench/files/TextCodec.h"
#include "workbench/sqlform/ScriptSplitter.h"
#include "workbench/sqlform/ScriptStatement.h"

#include <QDateTime>
#include <QHash>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <memory>

class InsertRowBinding;
class OdbcStatement;
class TADOCommand;
class TADOConnection;
class TADOQuery;
class TParameters;

// Runs the statements of an editor tab on its three database objects and reports one history record per
// statement. No widgets: the tab hands in where result rows and history records go.
class ScriptRunner
{
public:
    // One record per statement run, failed or not.
    using HistorySink = std::function<void(const QString &statement, const QDateTime &start, qint32 rows,
                                           const QString &result, const QString &connection)>;
    // Called with true before the first statement of a run and with false after its last, however the run
    // ends, so the history can hold the records back and show them at once.
    using HistoryBatchSink = std::function<void(bool open)>;
    // Shows the rows a statement returned (an open query whose text is the statement) and returns the number
    // of rows to record. Without a sink the rows are counted and dropped.
    using ResultSink = std::function<qint64(std::unique_ptr<TADOQuery> rows)>;
    // Opens a result tab whose own query runs a SELECT and returns its record count; a failure leaves no tab
    // and is raised. Without it the runner runs the SELECT and hands its rows to the result sink.
    using QuerySink = std::function<qint64(const QString &sql)>;

    static inline const QString Success = QStringLiteral("Success.");

    ScriptRunner(TADOConnection &Selected, TADOCommand &SQLCmd, TADOQuery &ExQuery);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    QString delimiter() const { return m_delimiter; }
    void setDelimiter(const QString &delimiter) { m_delimiter = delimiter.isEmpty() ? QStringLiteral(";") : delimiter; }
    // The connection-list text recorded with each statement.
    void setConnectionName(const QString &name) { m_connectionName = name; }
    void setHistorySink(HistorySink sink) { m_history = std::move(sink); }
    void setHistoryBatchSink(HistoryBatchSink sink) { m_historyBatch = std::move(sink); }
    void setResultSink(ResultSink sink) { m_results = std::move(sink); }
    void setQuerySink(QuerySink sink) { m_queries = std::move(sink); }
    // The coding of the file the text was read from: text from a file that is not UTF-8 runs only where the
    // connection carries its bytes as they are.
    void setSourceCoding(TextCoding coding) { m_sourceCoding = coding; }

    // With Detect a text of more than one statement runs as a script; otherwise the text is one statement.
    // Statement errors never leave: they become the history record's result.
    void RunSQL(const QString &text, bool Detect);
    void RunMulti(const QString &text);
    // Runs a statement on ExQuery and returns the rows affected. Errors pass to the caller.
    qint32 ExecQuery(const QString &SqlText);

private:
    struct Outcome;
    class StartClock;
    class Pieces;

    void runPieces(const QString &text, Pieces &pieces);
    void runStatement(const ScriptStatement &statement, const ScriptRange &range, StartClock &clock);
    // Runs the INSERT statements of one form (same table and columns, values all literals) that follow one
    // another from pieces[from] as one prepared INSERT of many rows, their values bound as their literals' types;
    // returns how many statements it took, 0 where fewer than two such follow. A batch the server refuses is undone
    // as one statement and its statements run again one by one, each with its own record.
    qsizetype runInsertBatch(const QString &text, Pieces &pieces, qsizetype from, qsizetype &number, StartClock &clock);
    // True where the INSERT's table has triggers that fire once for each statement (PostgreSQL's FOR EACH
    // STATEMENT), or where that cannot be told: its statements then run one by one, as written.
    bool firesStatementTriggers(QStringView insertHead);
    QString withoutFinalDelimiter(const QString &sql) const;
    // Records a line of psql's own commands as not run; false, after recording why, for a \connect to another
    // database, where the script must stop.
    bool passClientCommand(const QString &line, StartClock &clock);
    // Raises the reason a COPY that moves its rows through the client cannot run here.
    static void refuseClientCopy(ScriptRange::ClientCopy copy);
    // Why the connection cannot carry text read in the source coding as the file holds it; empty when it can.
    QString uncarriedText(const QString &text) const;
    // The connection is open on a driver that takes the connection's character set from the CHARSET option of the
    // connection string (MySQL's).
    bool charsetInOptions() const;
    // The quoting and comment forms of the connection's engine.
    SqlDialect dialect() const;
    // Where a statement names a :marker the parameter list has no value for: the error, else empty.
    QString missingValue(const ScriptStatement &statement) const;
    // The values of the statement's :name markers in marker order.
    void bindNamed(const ScriptStatement &statement, TParameters &bound) const;
    // Runs a statement that holds "?" on a driver that would read it as a parameter marker.
    Outcome executeKeepingQuestionMarks(const QString &sql, const QString &kind);
    // Runs the statement once; rows it returns go to the result sink. Without countRows a statement that returns
    // no rows leaves rows at -1. Rows are shown as the result of shownAs when it is given.
    Outcome execute(const QString &sql, const TParameters *parameters, bool countRows = true,
                    const QString &shownAs = QString());
    qint64 showRows(const QString &sql, std::vector<class ColumnData> columns, int resultIndex = 0);

    TADOConnection &m_selected;
    TADOCommand &m_command;
    TADOQuery &m_query;
    QString m_delimiter = QStringLiteral(";");
    QString m_connectionName;
    HistorySink m_history;
    HistoryBatchSink m_historyBatch;
    ResultSink m_results;
    QuerySink m_queries;
    TextCoding m_sourceCoding = TextCoding::Utf8;
    // The kind of the keywords last seen.
    struct KindOfKeywords
    {
        bool valid = false;
        quint64 mask = 0;
        bool empty = false;
        QString kind;
        bool counted = false;
        bool select = false;
    } m_kind;
    // One statement handle serves the whole script, as a plain ODBC loop would use it.
    std::unique_ptr<OdbcStatement> m_statement;
    QMetaObject::Connection m_disconnect;
    // The user stopped a statement of the running script.
    bool m_stopped = false;
    // The rows of a batch of INSERT statements, and the text and kinds the statement handle is prepared with.
    std::unique_ptr<InsertRowBinding> m_rows;
    // Statements of batches recorded one by one in this run.
    qsizetype m_batchedRecords = 0;
    // Tables whose statement triggers were looked up since the last statement that was not batched.
    QHash<QString, bool> m_statementTriggers;
    QString m_prepared;
    QString m_preparing;
};
