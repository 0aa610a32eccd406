#pragma once

#include "platform/ado/OdbcDriverFamily.h"

class TADOConnection;

// The quoting and comment forms of one engine's SQL, as the shared lexer reads them.
struct SqlDialect
{
    // "\" escapes the next character inside '...' and "..." (MySQL).
    bool backslashEscapes = false;
    // "#" opens a comment to the end of its line (MySQL).
    bool hashComments = false;
    // "--" opens a comment only when a blank, a control character or the end follows (MySQL).
    bool dashCommentNeedsBlank = false;
    // "..." is a string literal, not an identifier (MySQL).
    bool doubleQuotedStrings = false;
    // /* /* */ */ nests (PostgreSQL).
    bool nestedComments = false;
    // /*! ... */ and /*M! ... */ hold code the server runs (MySQL, MariaDB).
    bool executableComments = false;
    // $$...$$ and $tag$...$tag$ bodies (PostgreSQL).
    bool dollarQuotes = true;
    // E'...' with backslash escapes and U&'...' (PostgreSQL).
    bool prefixedStrings = true;
    // [name] identifiers (SQLite, SQL Server).
    bool bracketNames = true;
    // `name` identifiers (MySQL, SQLite).
    bool backtickNames = true;
    // A line "DELIMITER xx" sets the delimiter for the rest of the script, as the engine's own client reads it
    // (MySQL, MariaDB: their dumps write routines and triggers this way).
    bool delimiterCommand = false;
    // A line starting with "\" is a command of the engine's own client (psql's \connect, and the \restrict lines
    // of PostgreSQL's dumps): a statement of its own, never the start of the next one.
    bool clientCommandLines = false;
    // A ";" inside parentheses ends nothing, as psql reads it (PostgreSQL's rules hold statements in parentheses);
    // the MySQL and SQLite clients end a statement at any ";" outside quotes and comments.
    bool parenthesesHoldDelimiter = true;
    // COPY ... FROM STDIN and COPY ... TO STDOUT move rows through the client, and psql reads the lines after a
    // COPY FROM STDIN, up to a line "\.", as its rows (PostgreSQL).
    bool clientCopy = false;
    // IF, CASE, LOOP, WHILE, REPEAT and BEGIN NOT ATOMIC are statements outside routines too, and their blocks close
    // with END IF, END CASE, END LOOP, END WHILE, END REPEAT (MariaDB).
    bool compoundStatements = false;
    // The session setting that turns backslash escapes in '...' on and off for the statements after it: MySQL's
    // sql_mode (NO_BACKSLASH_ESCAPES) or PostgreSQL's standard_conforming_strings.
    enum class StringRuleSetting : quint8 { None, SqlMode, StandardConformingStrings };
    StringRuleSetting stringRuleSetting = StringRuleSetting::None;

    // Every form that does not clash with another engine's: for text whose engine is unknown.
    static SqlDialect generic() { return {}; }

    // The dialect of an open connection's engine, with its session's rule for backslashes; generic when closed.
    static SqlDialect of(const TADOConnection &connection);

    static SqlDialect forFamily(OdbcDriverFamily::Kind kind)
    {
        SqlDialect d;
        switch (kind) {
        case OdbcDriverFamily::Kind::SQLite:
            d.dollarQuotes = false;
            d.prefixedStrings = false;
            d.parenthesesHoldDelimiter = false;
            break;
        case OdbcDriverFamily::Kind::PostgreSQL:
            d.nestedComments = true;
            d.clientCommandLines = true;
            d.clientCopy = true;
            d.stringRuleSetting = StringRuleSetting::StandardConformingStrings;
            d.bracketNames = false;
            d.backtickNames = false;
            break;
        case OdbcDriverFamily::Kind::MySQL:
            d.backslashEscapes = true;
            d.hashComments = true;
            d.dashCommentNeedsBlank = true;
            d.doubleQuotedStrings = true;
            d.executableComments = true;
            d.delimiterCommand = true;
            d.compoundStatements = true;
            d.stringRuleSetting = StringRuleSetting::SqlMode;
            d.parenthesesHoldDelimiter = false;
            d.dollarQuotes = false;
            d.prefixedStrings = false;
            d.bracketNames = false;
            break;
        case OdbcDriverFamily::Kind::Generic:
            break;
        }
        return d;
    }
};
