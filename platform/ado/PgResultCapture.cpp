/*
 * Keeps the server's own text of PostgreSQL date and timestamp-with-zone columns as libpq creates
 * each result. The program's exported PQconnectdbParams forwards to libpq's, and between begin and
 * end on one thread it registers an event procedure on the first connection opened; end hands that
 * connection back. A Window then names the connection and the list to fill, and the procedure
 * appends to the innermost window of its thread. libpq's calls are looked up once for all threads,
 * and the rest of the state is per thread.
 */
#include "platform/ado/PgResultCapture.h"

#include <libpq-events.h>
#include <libpq-fe.h>

#include <dlfcn.h>

#include <mutex>

namespace {

// libpq's calls, taken from the library the driver loaded: the program itself does not link libpq.
struct Libpq
{
    decltype(&PQconnectdbParams) connectdbParams = nullptr;
    decltype(&PQregisterEventProc) registerEventProc = nullptr;
    decltype(&PQresultStatus) resultStatus = nullptr;
    decltype(&PQnfields) nfields = nullptr;
    decltype(&PQntuples) ntuples = nullptr;
    decltype(&PQftype) ftype = nullptr;
    decltype(&PQfname) fname = nullptr;
    decltype(&PQgetvalue) getvalue = nullptr;
    decltype(&PQgetlength) getlength = nullptr;
    decltype(&PQgetisnull) getisnull = nullptr;

    // Covers only the calls the event procedure needs; connectdbParams is checked on its own, so
    // without these a connection still opens, only without the hook.
    bool complete() const
    {
        return registerEventProc && resultStatus && nfields && ntuples && ftype && fname && getvalue && getlength &&
               getisnull;
    }
};

// Looks in the loaded libpq first; RTLD_NEXT then searches the objects after this one, so it never
// returns the program's own PQconnectdbParams, and the exported function cannot call itself.
template <typename F> void resolve(void *library, const char *name, F &function)
{
    void *found = library ? dlsym(library, name) : nullptr;
    if (!found)
        found = dlsym(RTLD_NEXT, name);
    function = reinterpret_cast<F>(found);
}

const Libpq &libpq()
{
    static Libpq calls;
    static std::once_flag resolved;
    // RTLD_NOLOAD yields a handle only if libpq is already loaded and never loads it; otherwise
    // every lookup falls to RTLD_NEXT.
    std::call_once(resolved, [] {
        // The driver, loaded with its own scope, brought libpq in; a program linked to it finds it next.
        void *library = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        resolve(library, "PQconnectdbParams", calls.connectdbParams);
        resolve(library, "PQregisterEventProc", calls.registerEventProc);
        resolve(library, "PQresultStatus", calls.resultStatus);
        resolve(library, "PQnfields", calls.nfields);
        resolve(library, "PQntuples", calls.ntuples);
        resolve(library, "PQftype", calls.ftype);
        resolve(library, "PQfname", calls.fname);
        resolve(library, "PQgetvalue", calls.getvalue);
        resolve(library, "PQgetlength", calls.getlength);
        resolve(library, "PQgetisnull", calls.getisnull);
        // The handle stays open: the driver keeps the library loaded as long as the process runs.
    });
    return calls;
}

thread_local bool t_watching = false;
thread_local PGconn *t_opened = nullptr;
thread_local PgResultCapture::Window *t_window = nullptr;

bool rewritten(Oid type)
{
    return type == PgResultCapture::kDateOid || type == PgResultCapture::kTimestampTzOid;
}

void capture(const Libpq &pq, const PGresult *result, std::vector<PgCapturedResult> &into)
{
    const ExecStatusType status = pq.resultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_SINGLE_TUPLE)
        return;
    const int fields = pq.nfields(result);
    // Results without a date or timestamptz column are not kept, so every captured result has at
    // least one captured column.
    bool any = false;
    for (int f = 0; f < fields && !any; ++f)
        any = rewritten(pq.ftype(result, f));
    if (!any)
        return;
    // A column's texts lie end to end, with each row's end offset; a null adds no text, so its end
    // repeats: rows "2020-01-01", null, "0044-03-15 BC" give ends 10, 10, 23.
    PgCapturedResult captured;
    captured.rows = pq.ntuples(result);
    // Every field's name is kept, not only the captured fields', so the result can later be
    // matched against all the columns read.
    captured.names.reserve(size_t(fields));
    for (int f = 0; f < fields; ++f) {
        captured.names.emplace_back(pq.fname(result, f));
        const Oid type = pq.ftype(result, f);
        if (!rewritten(type))
            continue;
        PgCapturedColumn column;
        column.field = f;
        column.type = type;
        column.ends.reserve(size_t(captured.rows));
        column.nulls.reserve(size_t(captured.rows));
        for (int r = 0; r < captured.rows; ++r) {
            const bool null = pq.getisnull(result, r, f);
            if (!null)
                column.text.append(pq.getvalue(result, r, f), pq.getlength(result, r, f));
            column.nulls.push_back(null);
            column.ends.push_back(uint32_t(column.text.size()));
        }
        captured.columns.push_back(std::move(column));
    }
    into.push_back(std::move(captured));
}

int onEvent(PGEventId event, void *info, void *)
{
    // Returns 1 in every case, since libpq counts a zero from a procedure as a failed event.
    if (event != PGEVT_RESULTCREATE || !t_window)
        return 1;
    const auto *created = static_cast<const PGEventResultCreate *>(info);
    // A result of another connection on this thread is left to the driver alone.
    if (created->conn != t_window->connection())
        return 1;
    const Libpq &pq = libpq();
    // A failure here must not fail the driver's statement: the reader then takes the driver's values.
    try {
        capture(pq, created->result, t_window->results());
    } catch (...) {
        // Dropping the whole list keeps a partial capture from ever being matched.
        t_window->results().clear();
    }
    return 1;
}

} // namespace

// The driver binds to this when the program exports it (see the export option of the ado library's users).
extern "C" __attribute__((visibility("default"))) PGconn *PQconnectdbParams(const char *const *keywords,
                                                                            const char *const *values, int expandDbname)
{
    const Libpq &pq = libpq();
    if (!pq.connectdbParams)
        return nullptr;
    PGconn *connection = pq.connectdbParams(keywords, values, expandDbname);
    // Only while watching, only the first connection since begin, and only if every call was found
    // and registration succeeded; any other connection is returned unnoted.
    if (connection && t_watching && !t_opened && pq.complete() &&
        pq.registerEventProc(connection, onEvent, "tevrandi server text", nullptr))
        t_opened = connection;
    return connection;
}

void PgResultCapture::begin()
{
    // Clears a connection noted by an earlier begin that had no end.
    t_opened = nullptr;
    t_watching = true;
}

pg_conn *PgResultCapture::end()
{
    t_watching = false;
    PGconn *opened = t_opened;
    t_opened = nullptr;
    return opened;
}

PgResultCapture::Window::Window(pg_conn *connection, std::vector<PgCapturedResult> &results)
    : m_connection(connection)
    , m_results(results)
    , m_outer(t_window)
{
    // Windows on one thread must end in the reverse of the order they began, since each destructor
    // restores the window that was innermost when it was made.
    t_window = this;
}

PgResultCapture::Window::~Window()
{
    t_window = m_outer;
}
