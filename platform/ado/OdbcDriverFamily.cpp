/*
 * Holds one constant row of traits per known ODBC driver family and finds the row for a kind, for
 * a driver name or library, or for a connection string. Name lookups compare each row's
 * "|"-separated prefixes, without case, against the trimmed name and against its file name. A
 * connection string is matched through its DRIVER keyword first, and otherwise through the driver
 * that unixODBC lists for its DSN. Every lookup that finds nothing returns the last row, so the
 * Generic row must stay last. The row also answers two questions per connection: whether narrow
 * text is UTF-8, and whether every bit option is set.
 */
#include "platform/ado/OdbcDriverFamily.h"

#include "platform/ado/OdbcConnectionString.h"

#include <QFileInfo>
#include <QStringList>

#include <langinfo.h>

#include "platform/ado/Odbc.h"

namespace {

using F = OdbcDriverFamily;
using Rule = SqlTextRules::StringRuleSetting;

// Designated initializers let a row leave members out, and those keep the defaults of the struct
// declaration, so the Generic row is just those defaults. Row order matters to forDriver, which
// returns the first row with a matching prefix.
constexpr OdbcDriverFamily kFamilies[] = {
    {
        .kind = F::Kind::SQLite,
        .prefixes = "sqlite|libsqlite",
        .fileDatabase = true,
        .serverKey = "",
        .portKey = "",
        .defaultOptions = "StepAPI=1;",
        .utf8Char = F::Utf8Char::Always,
        .braces = F::Braces::Never,
        .quoteOnlyMarkers = true,
        .sql = {.dollarQuotes = false, .prefixedStrings = false, .parenthesesHoldDelimiter = false},
        .writing = {.beginTransaction = "BEGIN TRANSACTION;", .decimalsAsDoubles = true, .rebuildIndex = "REINDEX %1"},
        // The driver's wide calls break characters outside the basic plane.
        .utf8Sql = true,
        .sqliteHandle = true,
    },
    {
        .kind = F::Kind::PostgreSQL,
        .prefixes = "postgresql|psqlodbc",
        .defaultPort = "5432",
        .defaultOptions = "UseDeclareFetch=1;Fetch=2048;BoolsAsChar=0;",
        .utf8Char = F::Utf8Char::InUtf8Locale,
        .braces = F::Braces::WhenNeeded,
        .keyFallsBackToIndex = true,
        .sql = {.nestedComments = true,
                .bracketNames = false,
                .backtickNames = false,
                .clientCommandLines = true,
                .clientCopy = true,
                .stringRuleSetting = Rule::StandardConformingStrings},
        .values = {.timeAsText = true, .infiniteDates = true, .upperCaseGuids = true, .untypedParameters = true},
        .writing = {.booleanWords = true,
                    .escapedHexBytes = true,
                    .beginTransaction = "BEGIN;",
                    .keepsTimeZones = true,
                    .statementTriggers = true,
                    .questionMarksInBlock = true,
                    .triggersWithinTable = true,
                    .dropUserCascade = false,
                    .locksByLogin = true,
                    .rebuildIndex = "REINDEX INDEX %1",
                    .testFunction = "SELECT %1;"},
        .declareFetchKey = "UseDeclareFetch",
        .pgHandle = true,
    },
    {
        .kind = F::Kind::MySQL,
        .prefixes = "mariadb|mysql|libmaodbc|libmyodbc",
        .defaultPort = "3306",
        .utf8Char = F::Utf8Char::InUtf8Charset,
        .braces = F::Braces::Always,
        .backslashEscapes = true,
        // 67108864 lets the server take several statements in one text.
        .bitOptions = "OPTION=67108864;",
        .ownerIsCatalog = true,
        .sql = {.hashComments = true,
                .dashCommentNeedsBlank = true,
                .doubleQuotedStrings = true,
                .executableComments = true,
                .dollarQuotes = false,
                .prefixedStrings = false,
                .bracketNames = false,
                .delimiterCommand = true,
                .parenthesesHoldDelimiter = false,
                .compoundStatements = true,
                .stringRuleSetting = Rule::SqlMode},
        .values = {.timeAsText = true,
                   .timeDurations = true,
                   .zeroDates = true,
                   .declaredDigits = true,
                   .refusalsAsInfo = true,
                   .readsWithinBlock = false,
                   .utf8TextParameters = true},
        .writing = {.identifierQuote = "`",
                    .beginTransaction = "START TRANSACTION;",
                    .datesFromYearOne = true,
                    .executeWrapper = "BEGIN NOT ATOMIC\n%1\n;\nEND",
                    .accountsAtHosts = true,
                    .routinesBySignature = false,
                    .indexesWithinTable = true,
                    .dropUserCascade = false,
                    // A function is called with its parentheses.
                    .testFunction = "SELECT %1() FROM DUAL;"},
    },
    // Unknown drivers: the row's defaults.
    {.kind = F::Kind::Generic},
};

} // namespace

const OdbcDriverFamily &OdbcDriverFamily::of(Kind kind)
{
    // Each Kind appears in exactly one row, so the first match is the only one.
    for (const OdbcDriverFamily &family : kFamilies) {
        if (family.kind == kind)
            return family;
    }
    // Not reached for any current Kind, since each has a row; it gives every path a return.
    return kFamilies[std::size(kFamilies) - 1];
}

// A driver name such as "PostgreSQL Unicode" matches by name. A path such as
// "/usr/lib/x/odbc/libmaodbc.so" fails by name but matches the MySQL row through its file name
// "libmaodbc.so".
const OdbcDriverFamily &OdbcDriverFamily::forDriver(const QString &nameOrLibrary)
{
    const QString name = nameOrLibrary.trimmed();
    const QString file = QFileInfo(name).fileName();
    for (const OdbcDriverFamily &family : kFamilies) {
        // Qt::SkipEmptyParts turns the Generic row's empty prefixes into no prefixes at all.
        // Without it, the empty prefix would match every name, because startsWith("") is true.
        const QStringList prefixes = QString::fromLatin1(family.prefixes).split('|', Qt::SkipEmptyParts);
        for (const QString &prefix : prefixes) {
            if (name.startsWith(prefix, Qt::CaseInsensitive) || file.startsWith(prefix, Qt::CaseInsensitive))
                return family;
        }
    }
    return kFamilies[std::size(kFamilies) - 1];
}

const OdbcDriverFamily &OdbcDriverFamily::forOdbcString(const QString &odbc)
{
    // A string that holds both DRIVER and DSN is judged by DRIVER.
    const QString driver = OdbcConnectionString::attribute(odbc, QStringLiteral("DRIVER"));
    if (!driver.isEmpty())
        return forDriver(driver);
    const QString dsn = OdbcConnectionString::attribute(odbc, QStringLiteral("DSN"));
    if (!dsn.isEmpty()) {
        // unixODBC lists each data source with the name of its driver as the description.
        for (const Odbc::DataSource &source : Odbc::dataSources()) {
            if (source.name.compare(dsn, Qt::CaseInsensitive) == 0)
                return forDriver(source.driver);
        }
    }
    return kFamilies[std::size(kFamilies) - 1];
}

bool OdbcDriverFamily::charIsUtf8(const QString &odbc) const
{
    if (utf8Char == Utf8Char::InUtf8Charset) {
        const QString charset = OdbcConnectionString::attribute(odbc, QStringLiteral("CHARSET")).trimmed();
        // For example, no CHARSET or "utf8mb4" gives true, and CHARSET=latin1 gives false.
        return charset.isEmpty() || charset.startsWith(QLatin1String("utf8"), Qt::CaseInsensitive);
    }
    // Always and Never give a fixed answer; only InUtf8Locale goes on to read the locale.
    if (utf8Char != Utf8Char::InUtf8Locale)
        return utf8Char == Utf8Char::Always;
    // nl_langinfo(CODESET) names the codeset of the current LC_CTYPE, upper-cased here so that
    // "utf-8" also matches. Under glibc, "ANSI_X3.4-1968" is the name of the C locale's ASCII.
    const QByteArray codeset = QByteArray(nl_langinfo(CODESET)).toUpper();
    return codeset == "UTF-8" || codeset == "UTF8" || codeset == "ANSI_X3.4-1968";
}

// With bits 4, OPTION=6 gives 6&4=4 and passes, while OPTION=3 gives 0 and fails. A key the string
// lacks reads as empty, which is 0. An empty bitOptions yields no attributes, so the answer is
// true.
bool OdbcDriverFamily::handlesMoreResults(const QString &odbc) const
{
    for (const OdbcConnectionString::Attribute &option :
         OdbcConnectionString::parseOdbc(QString::fromLatin1(bitOptions))) {
        // A value that is not a number converts to 0, and a 0 mask always passes the test.
        const qulonglong bits = option.value.toULongLong();
        if ((OdbcConnectionString::attribute(odbc, option.key).trimmed().toULongLong() & bits) != bits)
            return false;
    }
    return true;
}
