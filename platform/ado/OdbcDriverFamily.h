#pragma once

#include "platform/ado/OdbcValueQuirks.h"
#include "platform/ado/SqlTextRules.h"
#include "platform/ado/SqlWritingRules.h"

#include <QString>

// What differs between ODBC drivers: the keywords of their connection strings, the options that make them
// stream results instead of holding a copy, and the text rules of their SQL. One row per driver family.
struct OdbcDriverFamily
{
    enum class Kind { SQLite, PostgreSQL, MySQL, Generic };

    Kind kind = Kind::Generic;
    // Driver names and library names start with one of these, "|"-separated, compared without case.
    const char *prefixes = "";
    // True when "Data Source" names a database file rather than host[:port].
    bool fileDatabase = false;
    const char *serverKey = "Server";
    const char *portKey = "Port";
    const char *databaseKey = "Database";
    // The port the server listens on unless told otherwise; blank where there is none to propose.
    const char *defaultPort = "";
    // Options added when the connection string does not set them, "KEY=value;..."
    const char *defaultOptions = "";
    // When SQL_C_CHAR data is UTF-8, so that text needs no UTF-16 round trip: always, only while the
    // locale's character set is UTF-8 (or plain C, which the driver leaves alone), unless the connection string
    // names another CHARSET (the connection's character set, UTF-8 by default on a Unicode connection), or never.
    enum class Utf8Char { Always, InUtf8Locale, InUtf8Charset, Never };
    Utf8Char utf8Char = Utf8Char::Never;
    // Which values the driver reads in {braces}: all, only those that need them (it reads the others
    // with the braces as part of the value), or none (values go plain and cannot hold ";").
    enum class Braces { Always, WhenNeeded, Never };
    Braces braces = Braces::Always;
    // True when the server reads backslash escapes inside string literals by default.
    bool backslashEscapes = false;
    // Integer options whose bits are ORed into the value the connection string gives ("KEY=bits;..."). The
    // MySQL drivers split a text at every ";" themselves unless told the server takes several statements, and
    // they crash in SQLMoreResults after a routine body split that way.
    const char *bitOptions = "";
    // True when a name's owner part is the catalogue (MySQL's databases): catalogue calls take it, and the
    // connection's own catalogue restricts what they list.
    bool ownerIsCatalog = false;
    // For a table without a primary key the driver lists an index named after the table ("t_pkey") as its key,
    // which may belong to another table since renamed (psqlODBC).
    bool keyFallsBackToIndex = false;
    // The driver looks for ";" and "?" in statement text knowing only its quotes, not comments or [names]
    // (SQLite's), so a statement holding them in those goes edited.
    bool quoteOnlyMarkers = false;
    // The SQL text rules of the engine: quotes, comments, client commands.
    SqlTextRules sql{};

    // How the driver's values differ from what ODBC promises.
    OdbcValueQuirks values{};
    // How the engine takes what is written for it: literals, transactions, statements on objects.
    SqlWritingRules writing{};
    // True when statement text goes as UTF-8 through the narrow calls whenever SQL_C_CHAR is UTF-8.
    bool utf8Sql = false;
    // The option that, set to 1, makes the driver wrap a SELECT or WITH in a cursor of its own; blank for none.
    const char *declareFetchKey = "";
    // True when the driver's connection runs on an SQLite handle the reader may read from directly.
    bool sqliteHandle = false;
    // True when the driver's connection runs on libpq, whose results can be read beside the driver's.
    bool pgHandle = false;

    // The row of one family.
    static const OdbcDriverFamily &of(Kind kind);
    // What belongs to a family's engine (its class of statements or of catalogue queries), chosen in this one place.
    template <typename T>
    static const T &pick(Kind kind, const T &sqlite, const T &postgres, const T &mysql, const T &generic)
    {
        switch (kind) {
        case Kind::SQLite:
            return sqlite;
        case Kind::PostgreSQL:
            return postgres;
        case Kind::MySQL:
            return mysql;
        case Kind::Generic:
            break;
        }
        return generic;
    }
    // The family of a driver name as unixODBC lists it, or of a driver library file; Generic when unknown.
    static const OdbcDriverFamily &forDriver(const QString &nameOrLibrary);
    // The family of an ODBC connection string: its DRIVER, or the driver of its DSN in odbc.ini.
    static const OdbcDriverFamily &forOdbcString(const QString &odbc);

    // True when SQL_C_CHAR text of this family is UTF-8 in the current locale on a connection opened with odbc.
    bool charIsUtf8(const QString &odbc) const;
    // True when SQLMoreResults is safe on a connection opened with this ODBC string: every bit option is set.
    bool handlesMoreResults(const QString &odbc) const;
};
