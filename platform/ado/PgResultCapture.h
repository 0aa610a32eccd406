#pragma once

#include <QByteArray>

#include <cstdint>
#include <vector>

struct pg_conn;

// The server's own text of one column of a PostgreSQL result.
struct PgCapturedColumn
{
    int field = 0;              // counted from 0
    unsigned type = 0;          // the type's oid
    QByteArray text;            // the rows' texts one after another
    std::vector<uint32_t> ends; // where each row's text ends in text
    std::vector<bool> nulls;
};

// One result as the server sent it, with the columns whose text the driver rewrites.
struct PgCapturedResult
{
    int rows = 0;
    std::vector<QByteArray> names; // every field's name, in UTF-8
    std::vector<PgCapturedColumn> columns;
};

// Reads the results under the PostgreSQL ODBC driver as the server sent them. The driver parses dates and
// timestamps and writes them again, dropping a BC date's era and a timestamp's zone offset, whatever C type is
// asked for; libpq hands every result to the event procedures of its connection before the driver reads it.
// The driver's connection is found by standing in for libpq's connect call (the program exports a function of the
// same name, which the driver, loaded later, binds to) and calling the real one.
class PgResultCapture
{
public:
    PgResultCapture() = delete;

    static constexpr unsigned kDateOid = 1082;
    static constexpr unsigned kTimestampTzOid = 1184;

    // Starts noting the PostgreSQL connections opened on this thread; they get the result hook.
    static void begin();
    // The first connection opened on this thread since begin, or null; stops noting.
    static pg_conn *end();

    // While a window lives, the results that the connection creates on this thread (the driver runs a statement's
    // libpq calls on the thread of the ODBC call) are added to its list, in the order they come, if they hold a
    // column of a type whose text the driver rewrites. Windows nest: the innermost one collects.
    class Window
    {
    public:
        Window(pg_conn *connection, std::vector<PgCapturedResult> &results);
        ~Window();
        Window(const Window &) = delete;
        Window &operator=(const Window &) = delete;

        pg_conn *connection() const { return m_connection; }
        std::vector<PgCapturedResult> &results() const { return m_results; }

    private:
        pg_conn *m_connection;
        std::vector<PgCapturedResult> &m_results;
        Window *m_outer;
    };
};
