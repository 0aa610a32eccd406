#pragma once

// How a driver family's values differ from what ODBC promises, as results are read and parameters bound: part of
// the family's row, and of what the reader knows of a statement's driver.
struct OdbcValueQuirks
{
    // TIME columns are read as text and parsed, keeping hours past 24, negative values and fractions.
    bool timeAsText = false;
    // TIME holds durations (MySQL's, from -838:59:59 to 838:59:59), so such values may be sent as well as read.
    bool timeDurations = false;
    // DATE and DATETIME values may lie outside the calendar (MySQL's zero dates '0000-00-00' and '2020-00-15', days
    // past the end of their month). The driver reads a zero date as a null, but writes zeros into the bound
    // structure, which a true null leaves as it was; the others arrive as they are.
    bool zeroDates = false;
    // The server's client writes fractions of a second to the digits the column declares, zeros included, and
    // years in four digits (MySQL's DATETIME(6) "05.500000", YEAR "0000"); the driver tells the fraction's digits
    // as the column's scale and a YEAR by its type's name.
    bool declaredDigits = false;
    // The driver turns PostgreSQL's infinite dates into other dates (a date's into 0000-00-00 as text, a timestamp's
    // into 9999-12-31 23:59:59 and into year -9999) and gives BC timestamps negative years; only its reading of such
    // a value as a double keeps the infinity and its sign.
    bool infiniteDates = false;
    // GUIDs arrive in upper case, where the server's own client writes them in lower case (psqlodbc).
    bool upperCaseGuids = false;
    // A statement the server refused with an error of a warning-class state (strict mode's "Data truncated",
    // 01000) comes back from the driver as success with information (the MySQL drivers' prepared statements).
    bool refusalsAsInfo = false;
    // False where SQLGetData after SQLSetPos reads another row of the block than the one positioned on (the MySQL
    // drivers, which claim SQL_GD_BLOCK): blocks then serve only results whose values fit their buffers, which
    // holds where the server keeps every value within its column's declared size.
    bool readsWithinBlock = true;
    // A parameter goes without a declared type, which the server reads as a quoted literal: a number or a Boolean
    // takes a cast to the type of its literal.
    bool untypedParameters = false;
    // The driver converts each UTF-16 parameter through iconv, opened afresh for every value: texts are bound as
    // UTF-8, the connection's own character set.
    bool utf8TextParameters = false;
};
