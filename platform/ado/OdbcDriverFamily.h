#pragma once

#include <QString>

// What differs between ODBC drivers: the keywords of their connection strings, the options that make them
// stream results instead of holding a copy, and the text rules of their SQL. One row per driver family.
struct OdbcDriverFamily
{
    enum class Kind { SQLite, PostgreSQL, MySQL, Generic };

    Kind kind;
    // Driver names and library names start with one of these, "|"-separated, compared without case.
    const char *prefixes;
    // True when "Data Source" names a database file rather than host[:port].
    bool fileDatabase;
    const char *serverKey;
    const char *portKey;
    const char *databaseKey;
    // Options added when the connection string does not set them, "KEY=value;..."
    const char *defaultOptions;
    // When SQL_C_CHAR data is UTF-8, so that text needs no UTF-16 round trip: always, only while the
    // locale's character set is UTF-8 (or plain C, which the driver leaves alone), or never.
    enum class Utf8Char { Always, InUtf8Locale, Never };
    Utf8Char utf8Char;
    // True when the server reads backslash escapes inside string literals.
    bool backslashEscapes;
    // Which values the driver reads in {braces}: all, only those that need them (it reads the others
    // with the braces as part of the value), or none (values go plain and cannot hold ";").
    enum class Braces { Always, WhenNeeded, Never };
    Braces braces;
    // Integer options whose bits are ORed into the value the connection string gives ("KEY=bits;..."). The
    // MySQL drivers split a text at every ";" themselves unless told the server takes several statements, and
    // they crash in SQLMoreResults after a routine body split that way.
    const char *bitOptions = "";
    // True when a name's owner part is the catalogue (MySQL's databases): catalogue calls take it, and the
    // connection's own catalogue restricts what they list.
    bool ownerIsCatalog = false;
    // True when TIME values may not fit SQL_TIME_STRUCT (hours past 24, negative durations, fractions of a
    // second), so that they are read as text.
    bool timeAsText = false;

    // The family of a driver name as unixODBC lists it, or of a driver library file; Generic when unknown.
    static const OdbcDriverFamily &forDriver(const QString &nameOrLibrary);
    // The family of an ODBC connection string: its DRIVER, or the driver of its DSN in odbc.ini.
    static const OdbcDriverFamily &forOdbcString(const QString &odbc);

    // True when SQL_C_CHAR text of this family is UTF-8 in the current locale.
    bool charIsUtf8() const;
    // True when SQLMoreResults is safe on a connection opened with this ODBC string: every bit option is set.
    bool handlesMoreResults(const QString &odbc) const;
};
