#pragma once

// How an engine takes the statements and values written for it: literal forms, the start of a transaction, what
// its values can hold and the forms of its statements on objects (accounts, indexes, triggers, routines). Part of
// the family's row.
struct SqlWritingRules
{
    // The identifier quote the driver reports, for text written before a connection is open to ask.
    const char *identifierQuote = "\"";
    // Booleans are written true and false (PostgreSQL's boolean takes no numbers); else 1 and 0.
    bool booleanWords = false;
    // Bytes are written '\x...' (PostgreSQL reads X'...' as a bit string, its bytea the escaped hexadecimal form);
    // else X'...'.
    bool escapedHexBytes = false;
    // The statement that opens a transaction; empty where it is not known.
    const char *beginTransaction = "";
    // An instant keeps its time zone; elsewhere it goes in UTC.
    bool keepsTimeZones = false;
    // Dates begin with year 1: a date before Christ is refused.
    bool datesFromYearOne = false;
    // A decimal literal (or an integer past 64 bits) is read as a double.
    bool decimalsAsDoubles = false;
    // Triggers may fire once for each statement rather than for each row.
    bool statementTriggers = false;
    // The driver sends statements through the prepared-statement protocol, which refuses EXECUTE and EXECUTE
    // IMMEDIATE: the compound statement that runs one as the server's client does, %1 the statement. Empty where
    // EXECUTE goes as written.
    const char *executeWrapper = "";
    // The driver takes every "?" outside quotes and comments for a parameter marker, and the engine has operators of
    // that name: a statement holding one runs through a block of the engine's own that hides it from the driver.
    bool questionMarksInBlock = false;

    // An account is a user at a host, 'user'@'host', and the catalogue lists it so.
    bool accountsAtHosts = false;
    // A routine may be listed by its signature, "name(types)", whose argument list is SQL already; else a
    // routine's name is only its name.
    bool routinesBySignature = true;
    // An index belongs to its table and is dropped on it ("DROP INDEX i ON t").
    bool indexesWithinTable = false;
    // A trigger is named within its table: dropped on it ("DROP TRIGGER t ON s.tbl") and enabled or disabled through
    // it ("ALTER TABLE s.tbl ENABLE TRIGGER t").
    bool triggersWithinTable = false;
    // DROP USER takes CASCADE.
    bool dropUserCascade = true;
    // A role is locked by taking its login away and its password expired by a validity already past.
    bool locksByLogin = false;
    // The statement that rebuilds an index, %1 its name.
    const char *rebuildIndex = "ALTER INDEX %1 REBUILD";
    // The query that tries a function, %1 the function as listed.
    const char *testFunction = "SELECT %1 FROM DUAL;";
};
