#include "workbench/sqlform/ScriptRunner.h"

#include "platform/ado/DriverCall.h"
#include "platform/ado/EADOError.h"
#include "platform/ado/EADONoResultSet.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "platform/ado/TParameters.h"
#include "workbench/TSQLParser.h"
#include "workbench/history/StatementKind.h"
#include "workbench/sql/SqlPieceLexer.h"
#include "workbench/sqlform/InsertRowBinding.h"
#include "workbench/sqlform/ScriptResultQuery.h"

#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

struct ScriptRunner::Outcome
{
    bool hasRows = false;
    qint64 rows = -1;
};

// Start times are local times at the offset of the script's start: reading the zone for every statement costs
// more than a short INSERT. Most statements of a script start in the millisecond of the one before.
class ScriptRunner::StartClock
{
public:
    StartClock()
        : m_offset(QDateTime::currentDateTime().offsetFromUtc())
    {}

    const QDateTime &now()
    {
        const qint64 msecs = QDateTime::currentMSecsSinceEpoch();
        if (msecs != m_msecs) {
            m_time = QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, m_offset);
            m_msecs = msecs;
        }
        return m_time;
    }

private:
    const int m_offset;
    qint64 m_msecs = std::numeric_limits<qint64>::min();
    QDateTime m_time;
};

namespace {

qint32 clampRows(qint64 rows)
{
    if (rows > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    return qint32(rows < -1 ? -1 : rows);
}

bool isCounted(const QString &kind)
{
    return kind == u"INSERT" || kind == u"UPDATE" || kind == u"DELETE" || kind == u"MERGE" || kind == u"PLAN";
}

// The first words of the statement's code, upper-cased, comments passed over.
QStringList leadingWords(const QString &sql, const SqlDialect &dialect, int count)
{
    QStringList words;
    SqlPieceLexer lexer(sql, dialect);
    SqlPieceLexer::Token token;
    while (words.size() < count && lexer.next(token)) {
        if (token.kind == SqlPieceLexer::Piece::LineBreak || token.kind == SqlPieceLexer::Piece::LineComment ||
            token.kind == SqlPieceLexer::Piece::BlockComment)
            continue;
        if (token.kind != SqlPieceLexer::Piece::Code)
            break;
        qsizetype i = 0;
        const QStringView code = token.text;
        while (i < code.size() && words.size() < count) {
            if (code[i].isSpace()) {
                ++i;
                continue;
            }
            if (!SqlPieceLexer::isWordChar(code[i]))
                return words;
            const qsizetype start = i;
            while (i < code.size() && SqlPieceLexer::isWordChar(code[i]))
                ++i;
            words.append(code.sliced(start, i - start).toString().toUpper());
        }
    }
    return words;
}

// Where the row of values of "INSERT INTO name(columns) VALUES (...)" starts: its "("; -1 for any other
// statement. Quoted names are passed over whole, so a "values" inside one is no keyword.
qsizetype insertValuesAt(QStringView sql)
{
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < sql.size() && sql[i].isSpace())
            ++i;
    };
    const auto word = [&](QStringView expected) {
        if (sql.size() - i < expected.size() || sql.sliced(i, expected.size()).compare(expected, Qt::CaseInsensitive))
            return false;
        if (i + expected.size() < sql.size() && SqlPieceLexer::isWordChar(sql[i + expected.size()]))
            return false;
        i += expected.size();
        return true;
    };
    skipBlanks();
    if (!word(u"INSERT"))
        return -1;
    skipBlanks();
    if (!word(u"INTO"))
        return -1;
    while (i < sql.size()) {
        const QChar c = sql[i];
        if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype end = sql.indexOf(close, i + 1);
            if (end < 0)
                return -1;
            i = end + 1;
            continue;
        }
        if (c == u'\'' || c == u';')
            return -1;
        if (SqlPieceLexer::isWordChar(c)) {
            const bool atWord = i == 0 || !SqlPieceLexer::isWordChar(sql[i - 1]);
            if (atWord && word(u"VALUES")) {
                skipBlanks();
                return i < sql.size() && sql[i] == u'(' ? i : -1;
            }
        }
        ++i;
    }
    return -1;
}

// The table an INSERT's text up to VALUES names, as written: the text after INTO up to its column list.
QString insertTarget(QStringView head)
{
    qsizetype i = head.indexOf(QLatin1String("into"), 0, Qt::CaseInsensitive) + 4;
    const qsizetype start = i;
    QChar quote;
    for (; i < head.size(); ++i) {
        const QChar c = head[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"') {
            quote = c;
        } else if (c == u'(') {
            break;
        }
    }
    return head.sliced(start, i - start).trimmed().toString();
}

// A batch holds at most this many rows, values (SQLite takes 32766 parameters) and characters of text.
constexpr qsizetype kBatchRows = 500;
constexpr qsizetype kBatchValues = 30000;
constexpr qsizetype kBatchCharacters = 1 << 20;
// Statements of batches that have a record each, in a run.
constexpr qsizetype kBatchRecordsInFull = 1000;

// A script at least this long is cut by a second thread while its first statements run.
constexpr qsizetype kCutAlongsideCharacters = 1 << 20;

// Whether a ":name" marker may stand anywhere in the text, quoted or not.
bool mayHoldMarkers(QStringView text)
{
    for (qsizetype at = text.indexOf(u':'); at >= 0 && at + 1 < text.size(); at = text.indexOf(u':', at + 1)) {
        const QChar next = text[at + 1];
        if (next.isLetter() || next == u'_')
            return true;
    }
    return false;
}

} // namespace

// The pieces of a script: a list cut beforehand, or those a second thread cuts while the first statements run.
// Of the latter only the last blocks are held, so a long script's pieces take little memory.
class ScriptRunner::Pieces
{
public:
    explicit Pieces(const QList<ScriptRange> &list)
        : m_list(&list)
    {}

    Pieces(QStringView text, const QString &delimiter, const SqlDialect &dialect)
        : m_blocks(std::size_t(text.size() / kBlock + 2))
    {
        m_thread = std::thread([this, text, delimiter, dialect] {
            qsizetype cut = 0;
            try {
                ScriptSplitter::ranges(text, delimiter, dialect, [&](const ScriptRange &range) {
                    if (m_cancelled.load(std::memory_order_relaxed))
                        return false;
                    std::unique_ptr<ScriptRange[]> &block = m_blocks[std::size_t(cut / kBlock)];
                    if (!block) {
                        waitForRoom(cut / kBlock);
                        if (m_cancelled.load(std::memory_order_relaxed))
                            return false;
                        block = std::make_unique<ScriptRange[]>(kBlock);
                    }
                    block[cut % kBlock] = range;
                    if (++cut % kPublished == 0)
                        publish(cut, false);
                    return true;
                });
            } catch (...) {
                m_failure = std::current_exception();
            }
            publish(cut, true);
        });
    }

    ~Pieces()
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_cancelled = true;
            }
            m_room.notify_all();
            m_thread.join();
        }
    }

    Pieces(const Pieces &) = delete;
    Pieces &operator=(const Pieces &) = delete;

    // True where the script has a piece at i; waits for the cutting thread to get there.
    bool has(qsizetype i)
    {
        if (m_list)
            return i < m_list->size();
        if (i < m_ready.load(std::memory_order_acquire))
            return true;
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [&] { return i < m_ready.load(std::memory_order_acquire) || m_done; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        return i < m_ready.load(std::memory_order_acquire);
    }

    // A piece that has() told is there, and that was not released.
    const ScriptRange &operator[](qsizetype i) const
    {
        return m_list ? (*m_list)[i] : m_blocks[std::size_t(i / kBlock)][i % kBlock];
    }

    // How many pieces the script has; 0 while they are still being cut.
    qsizetype count()
    {
        if (m_list)
            return m_list->size();
        std::lock_guard lock(m_mutex);
        return m_done ? m_ready.load(std::memory_order_relaxed) : 0;
    }

    // The pieces before i, but for those of the block before its own, are not asked for again.
    void release(qsizetype i)
    {
        if (m_list || m_released + 1 >= i / kBlock)
            return;
        for (; m_released + 1 < i / kBlock; ++m_released)
            m_blocks[std::size_t(m_released)].reset();
        {
            std::lock_guard lock(m_mutex);
            m_releasedBlocks = m_released;
        }
        m_room.notify_all();
    }

    // Whether every piece must be read before the first statement runs, as a marker may stand in one: then none
    // is released before.
    bool readFirst() const { return m_readFirst; }
    void setReadFirst(bool readFirst)
    {
        m_readFirst = readFirst;
        // Pieces read as they come need not all be held: the cutting thread keeps only a few blocks ahead.
        std::lock_guard lock(m_mutex);
        m_aheadOnly = !readFirst;
    }

private:
    static constexpr qsizetype kBlock = 4096;
    // The cutting thread tells of its pieces this many at a time, and of the last ones at its end.
    static constexpr qsizetype kPublished = 256;

    // Waits where block would be too far ahead of those the runner has passed.
    void waitForRoom(qsizetype block)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [&] { return m_cancelled || !m_aheadOnly || block - m_releasedBlocks < kAhead; });
    }

    void publish(qsizetype cut, bool done)
    {
        {
            std::lock_guard lock(m_mutex);
            m_ready.store(cut, std::memory_order_release);
            m_done = done;
        }
        m_wake.notify_all();
    }

    const QList<ScriptRange> *m_list = nullptr;
    bool m_readFirst = true;
    std::vector<std::unique_ptr<ScriptRange[]>> m_blocks;
    qsizetype m_released = 0;
    // Blocks the cutting thread may be ahead of the runner, and what it knows of the runner.
    static constexpr qsizetype kAhead = 16;
    qsizetype m_releasedBlocks = 0;
    bool m_aheadOnly = false;
    std::condition_variable m_room;
    std::atomic<qsizetype> m_ready = 0;
    std::atomic<bool> m_cancelled = false;
    bool m_done = false;
    std::exception_ptr m_failure;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

ScriptRunner::ScriptRunner(TADOConnection &Selected, TADOCommand &SQLCmd, TADOQuery &ExQuery)
    : m_selected(Selected)
    , m_command(SQLCmd)
    , m_query(ExQuery)
{
    m_disconnect = QObject::connect(&Selected, &TADOConnection::beforeDisconnect, [this] {
        m_statement.reset();
        m_prepared.clear();
    });
}

ScriptRunner::~ScriptRunner()
{
    QObject::disconnect(m_disconnect);
}

void ScriptRunner::RunSQL(const QString &text, bool Detect)
{
    if (!Detect) {
        // Cut nowhere: the split only tells whether the text is a routine, and its keywords.
        const QList<ScriptRange> whole = ScriptSplitter::ranges(text, QString(), dialect());
        ScriptRange range{0, text.size(), false, {}};
        range.backslashEscapes = dialect().backslashEscapes;
        range.backslashEscapesAfter = whole.isEmpty() ? range.backslashEscapes : whole.back().backslashEscapesAfter;
        if (!whole.isEmpty()) {
            range.routine = whole.front().routine;
            range.keywords = whole.front().keywords;
            range.clientCopy = whole.front().clientCopy;
            range.clientCommand = whole.size() == 1 && whole.front().clientCommand;
        }
        const QList<ScriptRange> list{range};
        Pieces pieces(list);
        runPieces(text, pieces);
        return;
    }
    RunMulti(text);
}

void ScriptRunner::RunMulti(const QString &text)
{
    // A long script is cut by a second thread. Where no statement can hold a marker nothing needs to be read before
    // the first statement runs, which then starts while the rest is still being cut. The copy keeps the text that
    // thread reads as it is.
    if (text.size() >= kCutAlongsideCharacters) {
        const QString script = text;
        Pieces pieces(script, m_delimiter, dialect());
        pieces.setReadFirst(mayHoldMarkers(script));
        runPieces(script, pieces);
        return;
    }
    const QList<ScriptRange> list = ScriptSplitter::ranges(text, m_delimiter, dialect());
    Pieces pieces(list);
    runPieces(text, pieces);
}

void ScriptRunner::runPieces(const QString &text, Pieces &pieces)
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
    StartClock clock;
    if (const QString uncarried = uncarriedText(text); !uncarried.isEmpty()) {
        if (m_history && pieces.has(0))
            m_history(text.sliced(pieces[0].trimmedStart, pieces[0].trimmedLength), clock.now(), -1, uncarried,
                      m_connectionName);
        return;
    }
    const SqlDialect sqlDialect = dialect();
    // A PL/SQL body cut at "/" needs the ";" after its END.
    const bool slashCut = m_delimiter != u";";
    // Plain pieces hold no marker and are made into statements as they run; the others are read first, since a
    // marker without a value stops the script before its first statement runs.
    std::vector<ScriptStatement> read;
    for (qsizetype i = 0; pieces.readFirst() && pieces.has(i); ++i) {
        const ScriptRange &piece = pieces[i];
        if (piece.plain || piece.clientCommand)
            continue;
        const bool keepSemicolon = piece.routine && slashCut;
        // As the session's settings before it left the rule for backslashes.
        SqlDialect pieceDialect = sqlDialect;
        pieceDialect.backslashEscapes = piece.backslashEscapes;
        read.emplace_back(QStringView(text).sliced(piece.start, piece.length), pieceDialect, !keepSemicolon,
                          !piece.routine);
        const QString missing = missingValue(read.back());
        if (missing.isEmpty())
            continue;
        if (m_history)
            m_history(read.back().text(), clock.now(), -1, missing, m_connectionName);
        return;
    }
    std::size_t nextRead = 0;
    m_stopped = false;
    m_batchedRecords = 0;
    qsizetype number = 0;
    for (qsizetype index = 0; pieces.has(index); ++index) {
        pieces.release(index);
        const ScriptRange &piece = pieces[index];
        // A statement the user stopped ends the script.
        if (m_stopped)
            break;
        if (piece.plain) {
            if (const qsizetype taken = runInsertBatch(text, pieces, index, number, clock); taken > 0) {
                index += taken - 1;
                continue;
            }
        }
        DriverCall::setStep(++number, pieces.count());
        if (piece.clientCommand) {
            if (!passClientCommand(text.mid(piece.start, piece.length), clock))
                break;
            continue;
        }
        if (piece.plain) {
            runStatement(ScriptStatement::plain(QStringView(text).sliced(piece.trimmedStart, piece.trimmedLength)),
                         piece, clock);
        } else if (nextRead < read.size()) {
            runStatement(read[nextRead++], piece, clock);
        } else {
            // Pieces of a script that holds no marker are read as they come.
            SqlDialect pieceDialect = sqlDialect;
            pieceDialect.backslashEscapes = piece.backslashEscapes;
            runStatement(ScriptStatement(QStringView(text).sliced(piece.start, piece.length), pieceDialect,
                                         !(piece.routine && slashCut), !piece.routine),
                         piece, clock);
        }
    }
    DriverCall::setStep(0, 0);
    m_statement.reset();
    m_prepared.clear();
}

qsizetype ScriptRunner::runInsertBatch(const QString &text, Pieces &pieces, qsizetype from, qsizetype &number,
                                       StartClock &clock)
{
    if (!m_selected.connected() || m_selected.driverFamily().kind == OdbcDriverFamily::Kind::Generic)
        return 0;
    const auto statementAt = [&](qsizetype i) {
        return QStringView(text).sliced(pieces[i].trimmedStart, pieces[i].trimmedLength);
    };
    const QStringView first = statementAt(from);
    const qsizetype valuesAt = insertValuesAt(first);
    if (valuesAt < 0)
        return 0;
    const QStringView head = first.first(valuesAt);
    if (firesStatementTriggers(head))
        return 0;
    const bool backslashEscapes = pieces[from].backslashEscapes;
    if (!m_rows)
        m_rows = std::make_unique<InsertRowBinding>(m_selected.driverFamily().kind, backslashEscapes);
    if (m_rows->backslashEscapes() != backslashEscapes)
        m_rows = std::make_unique<InsertRowBinding>(m_selected.driverFamily().kind, backslashEscapes);
    m_rows->clear();
    qsizetype count = 0;
    qsizetype characters = 0;
    for (qsizetype i = from; count < kBatchRows && pieces.has(i); ++i) {
        const ScriptRange &piece = pieces[i];
        if (!piece.plain || piece.backslashEscapes != backslashEscapes ||
            piece.backslashEscapesAfter != backslashEscapes || piece.clientCopy != ScriptRange::ClientCopy::None)
            break;
        const QStringView statement = statementAt(i);
        if (statement.size() <= valuesAt || statement.first(valuesAt) != head ||
            !m_rows->read(statement.sliced(valuesAt)) || !m_rows->fits() ||
            (count + 1) * m_rows->columns() > kBatchValues || characters > kBatchCharacters)
            break;
        m_rows->hold();
        characters += statement.size() - valuesAt;
        ++count;
    }
    if (count < 2) {
        m_rows->clear();
        return 0;
    }
    const QDateTime &start = clock.now();
    DriverCall::setStep(number + count, pieces.count());
    qint64 rows = 0;
    try {
        if (!m_statement)
            m_statement = m_selected.createStatement();
        QString &sql = m_preparing;
        sql.resize(0);
        sql.append(head);
        m_rows->appendRows(sql, 0, count);
        sql += u'\n';
        m_rows->appendKinds(sql, 0, count);
        DriverCall::run(m_statement->handle(), [&] {
            // A statement of the same rows and kinds as the last batch's is prepared already.
            if (sql != m_prepared) {
                m_prepared.clear();
                m_statement->prepare(sql.first(sql.lastIndexOf(u'\n')));
                m_prepared = sql;
            }
            m_rows->bind(m_statement->handle(), 0, count);
            m_statement->executePrepared();
            rows = m_statement->rowsAffected();
            SQLFreeStmt(m_statement->handle(), SQL_CLOSE);
        });
    } catch (const EADOCancelled &error) {
        m_statement.reset();
        m_prepared.clear();
        m_stopped = true;
        number += count;
        // The statements of the batch were not run, the first of them stopped; none after it runs.
        if (m_history)
            m_history(first.toString(), start, -1, error.message(), m_connectionName);
        return count;
    } catch (const EADOError &) {
        // The server undid the whole batch: each statement runs again by itself, and the one that fails is
        // recorded with its own reason.
        m_statement.reset();
        m_prepared.clear();
        for (qsizetype i = from; i < from + count && !m_stopped; ++i) {
            DriverCall::setStep(++number, pieces.count());
            runStatement(ScriptStatement::plain(statementAt(i)), pieces[i], clock);
        }
        return count;
    }
    const qsizetype firstNumber = number + 1;
    number += count;
    if (m_batchedRecords + count > kBatchRecordsInFull) {
        // Past the first statements of a long script (an import's million rows) each batch has one record, the
        // first statement's with the count of the rows: a record per row would hold the script again in memory.
        m_batchedRecords = kBatchRecordsInFull;
        const QString record =
            first.toString() + QStringLiteral("\n-- statements %1 to %2 of the script, INSERT statements of this "
                                              "form, ran as one")
                                   .arg(firstNumber)
                                   .arg(firstNumber + count - 1);
        StatementKind::remember(record, QStringLiteral("INSERT"));
        if (m_history)
            m_history(record, start, clampRows(rows), Success, m_connectionName);
        return count;
    }
    m_batchedRecords += count;
    // A record for each statement, as a run one by one makes: each INSERT of one row of values added one row,
    // unless a trigger or rule of the table said otherwise, and then the count of each is not known.
    const qint32 each = rows == count ? 1 : -1;
    for (qsizetype i = from; i < from + count; ++i) {
        const QString statement = statementAt(i).toString();
        StatementKind::remember(statement, QStringLiteral("INSERT"));
        if (m_history)
            m_history(statement, start, each, Success, m_connectionName);
    }
    return count;
}

qint32 ScriptRunner::ExecQuery(const QString &SqlText)
{
    m_query.close();
    m_query.setSql(withoutFinalDelimiter(SqlText));
    return clampRows(m_query.ExecSQL());
}

bool ScriptRunner::firesStatementTriggers(QStringView insertHead)
{
    if (!m_selected.driverFamily().writing.statementTriggers)
        return false;
    const QString table = insertTarget(insertHead);
    if (const auto known = m_statementTriggers.constFind(table); known != m_statementTriggers.cend())
        return *known;
    bool fires = true;
    try {
        TADOQuery query;
        query.setConnection(&m_selected);
        query.setSql(
            QStringLiteral("SELECT count(*) FROM pg_catalog.pg_trigger WHERE tgrelid = to_regclass(CAST(? AS text)) "
                           "AND NOT tgisinternal AND tgtype & 1 = 0"));
        query.parameters().createParameter(QStringLiteral("table"), TFieldType::ftWideString,
                                           TParameterDirection::pdInput, int(table.size()), table);
        query.open();
        fires = query.fields(0)->asInteger() > 0;
    } catch (const EADOError &) {
        // A name the catalogue cannot read: the statements run as written.
    }
    m_statementTriggers.insert(table, fires);
    return fires;
}

void ScriptRunner::runStatement(const ScriptStatement &piece, const ScriptRange &range, StartClock &clock)
{
    if (piece.isEmpty())
        return;
    // The statement may make or drop a trigger.
    m_statementTriggers.clear();
    const bool routine = range.routine;
    const QString &statement = piece.text();
    const QDateTime &start = clock.now();
    qint64 rows = -1;
    // Set only when the statement failed: the records of a long script share the one success text.
    QString failure;
    bool failed = false;
    try {
        // The splitter read the keywords; the history asks for the same kind next.
        const bool empty = TSQLParser::isSQLEmpty(statement);
        // The statements of a script mostly hold the keywords of the one before.
        if (!m_kind.valid || m_kind.mask != range.keywords.mask() || m_kind.empty != empty) {
            m_kind.kind = range.keywords.kind(empty);
            m_kind.counted = isCounted(m_kind.kind);
            m_kind.select = m_kind.kind == u"SELECT";
            m_kind.mask = range.keywords.mask();
            m_kind.empty = empty;
            m_kind.valid = true;
        }
        const QString &kind = m_kind.kind;
        StatementKind::remember(statement, kind);
        refuseClientCopy(range.clientCopy);
        // A routine is DDL whatever statements its body holds.
        const bool counted = m_kind.counted && !routine;
        const bool select = m_kind.select && !routine;
        const bool listBound = counted && m_query.parameters().count() > 0;
        // A driver that reads ";" and "?" inside comments and [names] as statement ends and markers (";" is allowed
        // in a trigger body) is sent those edited: the one thing that cannot go as written.
        const bool quoteOnly = m_selected.connected() && m_selected.driverFamily().quoteOnlyMarkers;
        QString sql = quoteOnly ? piece.forQuoteOnlyDriver(!piece.markers().empty(), routine)
                                : piece.edited(!piece.markers().empty(), false, false);
        // Shown as the result's statement where another text runs it.
        QString shownAs;
        const char *wrapper = m_selected.connected() ? m_selected.driverFamily().writing.executeWrapper : "";
        if (!routine && *wrapper && leadingWords(sql, dialect(), 1) == QStringList{QStringLiteral("EXECUTE")}) {
            sql = QString::fromLatin1(wrapper).arg(sql);
            shownAs = statement;
        }
        if (!piece.markers().empty()) {
            TParameters bound;
            bindNamed(piece, bound);
            if (counted) {
                m_query.close();
                m_query.setSql(sql);
            }
            const Outcome outcome = execute(sql, &bound, counted);
            rows = outcome.hasRows || counted ? outcome.rows : -1;
        } else if (!listBound && piece.hasQuestionMark() && m_selected.connected() &&
                   m_selected.driverFamily().writing.questionMarksInBlock) {
            rows = executeKeepingQuestionMarks(statement, routine ? QString() : kind).rows;
        } else if (counted) {
            m_query.close();
            m_query.setSql(sql);
            rows = execute(sql, &m_query.parameters()).rows;
        } else if (select && m_queries) {
            try {
                rows = m_queries(sql);
            } catch (const EADONoResultSet &done) {
                // SELECT ... INTO and the like ran; there were just no rows to show.
                rows = done.rowsAffected();
            }
        } else if (select) {
            rows = execute(sql, nullptr).rows;
        } else {
            // DDL, EXEC, TCL, DCL and statements of no known kind go to the database as commands.
            m_command.setCommandText(sql);
            const Outcome outcome = execute(sql, nullptr, false, shownAs);
            rows = outcome.hasRows ? outcome.rows : -1;
        }
    } catch (const EADOCancelled &error) {
        rows = -1;
        failure = error.message();
        failed = true;
        m_stopped = true;
        m_statement.reset();
        m_prepared.clear();
    } catch (const EADOError &error) {
        rows = -1;
        failure = error.message();
        if (charsetInOptions() && failure.contains(QLatin1String("SET NAMES is not allowed")))
            failure += QStringLiteral(
                "\nThe MariaDB driver sets the connection's character set itself, so it refuses SET NAMES. Set it "
                "in the connection string instead: add CHARSET=utf8mb4 (or the character set you need) to the "
                "connection's options and connect again.");
        failed = true;
        m_statement.reset();
        m_prepared.clear();
    } catch (const std::exception &error) {
        m_statement.reset();
        m_prepared.clear();
        rows = -1;
        failure = QString::fromUtf8(error.what());
        failed = true;
    }
    // The session keeps a SET of its string rule for the statements of later runs.
    if (!failed && range.backslashEscapesAfter != range.backslashEscapes && m_selected.connected())
        m_selected.setBackslashEscapes(range.backslashEscapesAfter);
    if (m_history)
        m_history(statement, start, clampRows(rows), failed ? failure : Success, m_connectionName);
}

namespace {

// The database a psql \connect or \c line moves to; empty when it stays on the one it is on.
QString connectTarget(const QString &line)
{
    static const QRegularExpression word(QStringLiteral("'((?:[^']|'')*)'|\"((?:[^\"]|\"\")*)\"|(\\S+)"));
    QStringList words;
    for (auto match = word.globalMatch(line); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        words.append(m.hasCaptured(1)   ? m.captured(1).replace(QStringLiteral("''"), QStringLiteral("'"))
                     : m.hasCaptured(2) ? m.captured(2).replace(QStringLiteral("\"\""), QStringLiteral("\""))
                                        : m.captured(3));
    }
    if (words.isEmpty() || (words.front() != u"\\c" && words.front() != u"\\connect"))
        return {};
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &w = words[i];
        if (w.startsWith(u'-') && w.size() > 1)
            continue; // -reuse-previous=on
        if (!w.contains(u'='))
            return w == u"-" ? QString() : w;
        // A connection string: its dbname.
        static const QRegularExpression dbname(
            QStringLiteral("(?:^|\\s)dbname\\s*=\\s*(?:'((?:[^'\\\\]|\\\\.)*)'|(\\S+))"));
        const QRegularExpressionMatch m = dbname.match(w);
        return m.hasMatch() ? (m.hasCaptured(1) ? m.captured(1) : m.captured(2)) : QString();
    }
    return {};
}

} // namespace

bool ScriptRunner::passClientCommand(const QString &line, StartClock &clock)
{
    const QDateTime &start = clock.now();
    const QString command = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
    const QString target = connectTarget(line);
    const QString here = m_selected.connected() ? m_selected.currentCatalog() : QString();
    if (target.isEmpty() || target == here) {
        if (m_history)
            m_history(
                line, start, -1,
                StatementKind::notRunResult +
                    QStringLiteral("%1 is a command of psql itself, which the server does not know.").arg(command),
                m_connectionName);
        return true;
    }
    if (m_history)
        m_history(line, start, -1,
                  QStringLiteral("The script stops here: %1 moves psql to the database %2, and the statements after "
                                 "it belong there, while this tab stays on %3. Nothing after this line was run; "
                                 "open a tab on %2 to run them.")
                      .arg(command, target, here.isEmpty() ? QStringLiteral("its own database") : here),
                  m_connectionName);
    return false;
}

void ScriptRunner::refuseClientCopy(ScriptRange::ClientCopy copy)
{
    // The PostgreSQL driver cannot take the copy protocol: the server's answer drops the connection.
    switch (copy) {
    case ScriptRange::ClientCopy::None:
        return;
    case ScriptRange::ClientCopy::FromStdin:
        throw EADOError(QStringLiteral("COPY ... FROM STDIN reads its rows from the client, and only psql can send "
                                       "them: nothing was loaded, and the data lines after it, up to the line "
                                       "\\., were passed over. Run the script with psql, or write the rows as "
                                       "INSERT statements (pg_dump --inserts)."));
    case ScriptRange::ClientCopy::ToStdout:
        throw EADOError(QStringLiteral("COPY ... TO STDOUT sends its rows to the client, and only psql can take "
                                       "them: nothing was run. Run its query as a SELECT to see the rows."));
    }
}

QString ScriptRunner::uncarriedText(const QString &text) const
{
    if (!TextCodec::isLegacy(m_sourceCoding) || !m_selected.connected())
        return QString();
    qsizetype at = TextCodec::rawByteAt(text);
    // Apart from its stray bytes such text is UTF-8.
    if (at < 0 && m_sourceCoding == TextCoding::Utf8WithRawBytes)
        return QString();
    if (at < 0) {
        at = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; }) - text.begin();
        if (at == text.size())
            return QString();
        // MariaDB's latin1 is Windows-1252: such a connection takes the file's bytes as they are.
        const QString charset =
            OdbcConnectionString::attribute(OdbcConnectionString::fromAdo(m_selected.connectionString()),
                                            QStringLiteral("CHARSET"))
                .trimmed();
        if (m_sourceCoding == TextCoding::Windows1252 && charsetInOptions() &&
            (charset.startsWith(QLatin1String("latin1"), Qt::CaseInsensitive) ||
             charset.startsWith(QLatin1String("cp1252"), Qt::CaseInsensitive)))
            return QString();
    }
    const qsizetype line = QStringView(text).first(at).count(u'\n') + 1;
    if (m_sourceCoding == TextCoding::Utf8WithRawBytes)
        return QStringLiteral("Nothing was run: the file holds bytes that are not UTF-8 (the first on line %1), and "
                              "the connection sends text as UTF-8, so the server would store other bytes than the "
                              "file holds. Write binary values as hex (mariadb-dump --hex-blob, pg_dump does so "
                              "already) or run the file with the engine's own client.")
            .arg(line);
    return QStringLiteral("Nothing was run: the file is not UTF-8 and was read as Windows-1252, and line %1 holds a "
                          "character the connection would send as UTF-8, so the server would get other bytes than "
                          "the file holds. If the file is Windows-1252 (Latin-1) text, copy it into a new tab, which "
                          "holds UTF-8, and run it there; on MariaDB a connection with CHARSET=latin1 takes it as "
                          "it is.")
        .arg(line);
}

bool ScriptRunner::charsetInOptions() const
{
    return m_selected.connected() && m_selected.driverFamily().utf8Char == OdbcDriverFamily::Utf8Char::InUtf8Charset;
}

SqlDialect ScriptRunner::dialect() const
{
    return SqlDialect::of(m_selected);
}

QString ScriptRunner::missingValue(const ScriptStatement &statement) const
{
    for (const ScriptStatement::Marker &marker : statement.markers()) {
        const QString name = statement.nameOf(marker).toString();
        if (!m_query.parameters().findParam(name))
            return QStringLiteral("The parameter :%1 has no value: give it one in the parameters list. "
                                  "Nothing was run.")
                .arg(name);
    }
    return QString();
}

void ScriptRunner::bindNamed(const ScriptStatement &statement, TParameters &bound) const
{
    for (const ScriptStatement::Marker &marker : statement.markers()) {
        const TParameter *value = m_query.parameters().paramByName(statement.nameOf(marker).toString());
        bound.createParameter(value->name(), value->dataType(), TParameterDirection::pdInput, value->size(),
                              value->value());
    }
}

ScriptRunner::Outcome ScriptRunner::executeKeepingQuestionMarks(const QString &sql, const QString &kind)
{
    // psqlODBC takes every "?" outside quotes and comments for a parameter marker: the statement travels as hex
    // inside a DO block that runs it, and rows come back through a cursor declared there.
    const QString text =
        QStringLiteral("convert_from(decode('%1', 'hex'), 'UTF8')").arg(QString::fromLatin1(sql.toUtf8().toHex()));
    const auto explain = [](const EADOError &failure) {
        return EADOError(failure.message() +
                             QStringLiteral("\nThe PostgreSQL driver reads every \"?\" as a parameter marker, so "
                                            "this statement was run through a DO block, where it cannot run. Write "
                                            "the operator through its function (jsonb_exists, exist for hstore) or "
                                            "run the statement with psql."),
                         failure.sqlState());
    };
    if (leadingWords(sql, dialect(), 1) == QStringList{QStringLiteral("EXPLAIN")}) {
        // A plan cannot stand in a cursor: its lines are gathered in the block and read back as psql shows them.
        try {
            execute(QStringLiteral("DO $tevrandi$ DECLARE line text; plan text[] := '{}'; BEGIN FOR line IN EXECUTE "
                                   "%1 LOOP plan := plan || line; END LOOP; PERFORM set_config('tevrandi.plan', "
                                   "array_to_json(plan)::text, false); END $tevrandi$")
                        .arg(text),
                    nullptr, false);
        } catch (const EADOError &failure) {
            throw explain(failure);
        }
        return execute(QStringLiteral("SELECT json_array_elements_text(current_setting('tevrandi.plan')::json) AS "
                                      "\"QUERY PLAN\""),
                       nullptr, false, sql);
    }
    if (kind == u"SELECT") {
        const QString cursor = QStringLiteral("tevrandi_rows");
        try {
            execute(QStringLiteral("DO $tevrandi$ BEGIN EXECUTE 'DECLARE %1 CURSOR WITH HOLD FOR ' || %2; END "
                                   "$tevrandi$")
                        .arg(cursor, text),
                    nullptr, false);
        } catch (const EADOError &failure) {
            throw explain(failure);
        }
        Outcome outcome;
        try {
            outcome = execute(QStringLiteral("FETCH ALL FROM ") + cursor, nullptr, false, sql);
        } catch (...) {
            execute(QStringLiteral("CLOSE ") + cursor, nullptr, false);
            throw;
        }
        execute(QStringLiteral("CLOSE ") + cursor, nullptr, false);
        return outcome;
    }
    try {
        execute(QStringLiteral("DO $tevrandi$ DECLARE n bigint; BEGIN EXECUTE %1; GET DIAGNOSTICS n = ROW_COUNT; "
                               "PERFORM set_config('tevrandi.row_count', n::text, false); END $tevrandi$")
                    .arg(text),
                nullptr, false);
    } catch (const EADOError &failure) {
        throw explain(failure);
    }
    Outcome outcome;
    if (isCounted(kind)) {
        TADOQuery count;
        count.setConnection(&m_selected);
        count.setSql(QStringLiteral("SELECT current_setting('tevrandi.row_count')"));
        count.open();
        outcome.rows = count.fields(0)->asString().toLongLong();
    }
    return outcome;
}

QString ScriptRunner::withoutFinalDelimiter(const QString &sql) const
{
    if (!ScriptSplitter::isLineDelimiter(m_delimiter))
        return TSQLParser::DeleteLastDelimiter(sql, m_delimiter);
    // "go" ends a statement only on a line of its own: "cargo" keeps its last letters.
    const QList<ScriptPiece> pieces = ScriptSplitter::split(sql, m_delimiter, dialect());
    return pieces.size() == 1 && sql.startsWith(pieces.front().text) ? pieces.front().text : sql;
}

ScriptRunner::Outcome ScriptRunner::execute(const QString &sql, const TParameters *parameters, bool countRows,
                                            const QString &shownAs)
{
    if (!m_selected.connected())
        throw EADOError(QStringLiteral("Connection is not open"));
    if (!m_statement)
        m_statement = m_selected.createStatement();
    OdbcStatement &statement = *m_statement;
    if (!m_prepared.isEmpty()) {
        // The parameters of the last batch of INSERT statements are no parameters of this one.
        SQLFreeStmt(statement.handle(), SQL_RESET_PARAMS);
        m_prepared.clear();
    }
    statement.execute(sql, parameters);
    Outcome outcome;
    // Every result set is shown (a procedure may select several times), once the statement is done, since a
    // result's window may use the connection. Counts before the first result set are skipped, as a query does;
    // the first count is the one recorded.
    std::vector<std::vector<ColumnData>> results;
    while (true) {
        const bool more = statement.mayHaveMoreResults();
        if (statement.hasResultSet()) {
            results.push_back(more ? statement.readResultKeepingMore() : statement.readResult());
            outcome.hasRows = true;
        } else if (countRows && outcome.rows < 0 && !outcome.hasRows) {
            outcome.rows = statement.rowsAffected();
        }
        if (!more)
            break;
        const SQLRETURN rc = SQLMoreResults(statement.handle());
        if (rc == SQL_NO_DATA)
            break;
        statement.check(rc);
    }
    SQLFreeStmt(statement.handle(), SQL_CLOSE);
    if (parameters && parameters->count() > 0)
        SQLFreeStmt(statement.handle(), SQL_RESET_PARAMS);
    for (std::size_t i = 0; i < results.size(); ++i) {
        const qint64 shown = showRows(shownAs.isEmpty() ? sql : shownAs, std::move(results[i]), int(i));
        if (i == 0)
            outcome.rows = shown;
    }
    return outcome;
}

qint64 ScriptRunner::showRows(const QString &sql, std::vector<ColumnData> columns, int resultIndex)
{
    auto query = std::make_unique<ScriptResultQuery>();
    query->setConnection(&m_selected);
    query->setResultIndex(resultIndex);
    query->adopt(sql, std::move(columns));
    if (!m_results)
        return query->recordCount();
    return m_results(std::move(query));
}
