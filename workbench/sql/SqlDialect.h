#pragma once

#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/SqlTextRules.h"

class TADOConnection;

// The quoting and comment forms of one engine's SQL, as the shared lexer reads them: the text rules of the engine's
// driver family row, with the rule for backslashes that holds at this point of the text.
struct SqlDialect : SqlTextRules
{
    // "\" escapes the next character inside '...' and "..." (MySQL, unless the session's sql_mode says otherwise).
    bool backslashEscapes = false;

    // Every form that does not clash with another engine's: for text whose engine is unknown.
    static SqlDialect generic() { return {}; }

    // The dialect of an open connection's engine, with its session's rule for backslashes; generic when closed.
    static SqlDialect of(const TADOConnection &connection);

    // The dialect of a family's engine with the server's default rule for backslashes.
    static SqlDialect forFamily(const OdbcDriverFamily &family);
    static SqlDialect forFamily(OdbcDriverFamily::Kind kind) { return forFamily(OdbcDriverFamily::of(kind)); }
};
