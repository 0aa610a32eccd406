#pragma once

#include <QtGlobal>

// The quoting and comment forms of one engine's SQL, as the shared lexer reads them: part of the engine's driver
// family row. The defaults are every form that does not clash with another engine's, for text whose engine is
// unknown. Whether "\" escapes inside '...' is the driver family's default and the session's setting.
struct SqlTextRules
{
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
};
