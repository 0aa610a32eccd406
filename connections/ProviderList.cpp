/*
 * Lists the providers by walking the ODBC driver manager's drivers with SQLDriversW. Drivers this
 * build cannot load are skipped, and each remaining driver is labelled with the Description from
 * its attribute list. InstalledProviders turns these entries into "description (ProgId)" items,
 * the form ExtractProviderId reads back.
 */
#include "connections/ProviderList.h"

#include "platform/ado/Odbc.h"
#include "platform/ado/OdbcDriverLibrary.h"

namespace {

// The "Description" of a driver's attribute list: "key=value" pairs, each ended by a NUL.
QString descriptionOf(const SQLWCHAR *attributes, qsizetype length)
{
    const QString all = Odbc::fromWide(attributes, length);
    // Empty pieces are skipped, so the extra NUL that ends the list adds nothing. mid(12) skips
    // the length of "Description=".
    for (const QString &pair : all.split(QChar(0), Qt::SkipEmptyParts)) {
        if (pair.startsWith(QLatin1String("Description="), Qt::CaseInsensitive))
            return pair.mid(12).trimmed();
    }
    return {};
}

} // namespace

QList<ProviderInfo> InstalledProviderInfos()
{
    QList<ProviderInfo> providers{{OdbcDataSourceProvider, QStringLiteral("ODBC data sources")}};
    const SQLHENV env = Odbc::environment();
    SQLWCHAR name[512];
    SQLWCHAR attributes[4096];
    // The first call restarts the enumeration and every later call fetches the next driver. Any
    // non-success return ends the loop, including the no-data result after the last driver.
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT attributesLength = 0;
        const SQLRETURN rc = SQLDriversW(env, direction, name, SQLSMALLINT(std::size(name)), &nameLength, attributes,
                                         SQLSMALLINT(std::size(attributes)), &attributesLength);
        if (!Odbc::succeeded(rc))
            break;
        direction = SQL_FETCH_NEXT;
        // The reported length can exceed the buffer when the name was cut, so it is capped at the
        // buffer size minus the terminating NUL. A 600-character name is read as 511.
        const QString driver = Odbc::fromWide(name, qMin<qsizetype>(nameLength, qsizetype(std::size(name)) - 1));
        if (!OdbcDriverLibrary::loadableByThisBuild(driver))
            continue;
        const QString description =
            descriptionOf(attributes, qMin<qsizetype>(attributesLength, qsizetype(std::size(attributes)) - 1));
        providers.append({driver, description.isEmpty() ? driver : description});
    }
    return providers;
}

QStringList InstalledProviders()
{
    QStringList items;
    for (const ProviderInfo &provider : InstalledProviderInfos()) {
        // When the description equals the ProgId, the bare name is listed, so there is no "x (x)"
        // item.
        items.append(provider.description == provider.progId
                         ? provider.progId
                         : provider.description + QStringLiteral(" (") + provider.progId + QLatin1Char(')'));
    }
    return items;
}
