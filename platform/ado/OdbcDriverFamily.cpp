#include "platform/ado/OdbcDriverFamily.h"

#include "platform/ado/OdbcConnectionString.h"

#include <QFileInfo>
#include <QStringList>

#include <langinfo.h>

#include "platform/ado/Odbc.h"

namespace {

using F = OdbcDriverFamily;

// prefixes, file database, server/port/database keywords, default options, UTF-8 text, backslash escapes, braces,
// bit options, owner is the catalogue, TIME as text
const OdbcDriverFamily kFamilies[] = {
    {F::Kind::SQLite, "sqlite|libsqlite", true, "", "", "Database", "StepAPI=1;", F::Utf8Char::Always, false,
     F::Braces::Never},
    {F::Kind::PostgreSQL, "postgresql|psqlodbc", false, "Server", "Port", "Database",
     "UseDeclareFetch=1;Fetch=2048;BoolsAsChar=0;", F::Utf8Char::InUtf8Locale, false, F::Braces::WhenNeeded, "", false,
     true},
    // 67108864 lets the server take several statements in one text.
    {F::Kind::MySQL, "mariadb|mysql|libmaodbc|libmyodbc", false, "Server", "Port", "Database", "", F::Utf8Char::Never,
     true, F::Braces::Always, "OPTION=67108864;", true, true},
    {F::Kind::Generic, "", false, "Server", "Port", "Database", "", F::Utf8Char::Never, false, F::Braces::Always},
};

} // namespace

const OdbcDriverFamily &OdbcDriverFamily::forDriver(const QString &nameOrLibrary)
{
    const QString name = nameOrLibrary.trimmed();
    const QString file = QFileInfo(name).fileName();
    for (const OdbcDriverFamily &family : kFamilies) {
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
    const QString driver = OdbcConnectionString::attribute(odbc, QStringLiteral("DRIVER"));
    if (!driver.isEmpty())
        return forDriver(driver);
    const QString dsn = OdbcConnectionString::attribute(odbc, QStringLiteral("DSN"));
    if (!dsn.isEmpty()) {
        // unixODBC lists each data source with the name of its driver as the description.
        SQLWCHAR name[SQL_MAX_DSN_LENGTH + 1];
        SQLWCHAR driver[512];
        SQLSMALLINT nameLength = 0, driverLength = 0;
        SQLUSMALLINT direction = SQL_FETCH_FIRST;
        while (Odbc::succeeded(SQLDataSourcesW(Odbc::environment(), direction, name, SQLSMALLINT(std::size(name)),
                                               &nameLength, driver, SQLSMALLINT(std::size(driver)), &driverLength))) {
            direction = SQL_FETCH_NEXT;
            const QString found = Odbc::fromWide(name, qMin<qsizetype>(nameLength, SQL_MAX_DSN_LENGTH));
            if (found.compare(dsn, Qt::CaseInsensitive) == 0)
                return forDriver(Odbc::fromWide(driver, qMin<qsizetype>(driverLength, std::size(driver) - 1)));
        }
    }
    return kFamilies[std::size(kFamilies) - 1];
}

bool OdbcDriverFamily::charIsUtf8() const
{
    if (utf8Char != Utf8Char::InUtf8Locale)
        return utf8Char == Utf8Char::Always;
    const QByteArray codeset = QByteArray(nl_langinfo(CODESET)).toUpper();
    return codeset == "UTF-8" || codeset == "UTF8" || codeset == "ANSI_X3.4-1968";
}

bool OdbcDriverFamily::handlesMoreResults(const QString &odbc) const
{
    for (const OdbcConnectionString::Attribute &option :
         OdbcConnectionString::parseOdbc(QString::fromLatin1(bitOptions))) {
        const qulonglong bits = option.value.toULongLong();
        if ((OdbcConnectionString::attribute(odbc, option.key).trimmed().toULongLong() & bits) != bits)
            return false;
    }
    return true;
}
