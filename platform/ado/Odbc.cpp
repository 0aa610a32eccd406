/*
 * Wraps the ODBC calls the layer shares. It makes one process-wide ODBC 3 environment, turns
 * failed return codes into EADOError carrying every diagnostic record, reads text that drivers
 * write into wide buffers, and reads unixODBC's data source list and odbc.ini sections. check and
 * raise read the records from the handle that failed and mask the given secrets before any text
 * leaves the layer. The data source list goes through environment(), so listing sources first also
 * makes the environment.
 */
#include "platform/ado/Odbc.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcDriverLibrary.h"

#include <odbcinst.h>

#include <mutex>

namespace {

// Masks secrets that a driver may echo in its message; very short ones would mask ordinary words instead.
QString masked(QString text, const QStringList &secrets)
{
    // Each secret is replaced wherever it occurs; a secret of one or two characters, such as a
    // password "ab", stays in the text.
    for (const QString &secret : secrets) {
        if (secret.size() >= 3)
            text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

} // namespace

SQLHENV Odbc::environment()
{
    static SQLHENV env = SQL_NULL_HENV;
    static std::once_flag once;
    // If the lambda throws, std::call_once leaves the flag unset, so the next call tries again
    // instead of returning a null handle.
    std::call_once(once, [] {
        if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
            throw EADOError(QStringLiteral("The ODBC driver manager could not be initialised"));
        SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    });
    return env;
}

void Odbc::check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QStringList &secrets)
{
    // SQL_NO_DATA is not a failure here, so a fetch past the end passes.
    if (!succeeded(rc) && rc != SQL_NO_DATA)
        raise(handleType, handle, secrets);
}

void Odbc::raise(SQLSMALLINT handleType, SQLHANDLE handle, const QStringList &secrets, const QString &fallback)
{
    QStringList records;
    QString firstState;
    // Records are numbered from 1; the loop ends at the first record that cannot be read, normally
    // with SQL_NO_DATA after the last one.
    for (SQLSMALLINT i = 1;; ++i) {
        SQLWCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH * 2];
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, i, state, &nativeError, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (!succeeded(rc))
            break;
        // length counts the whole message, so a longer one is cut to the buffer, less room for its
        // terminating NUL.
        const QString text = fromWide(message, qMin<qsizetype>(length, std::size(message) - 1));
        if (firstState.isEmpty())
            firstState = fromWide(state, 5);
        records.append(masked(text, secrets));
    }
    if (records.isEmpty())
        records.append(fallback.isEmpty() ? QStringLiteral("The ODBC driver reported a failure without a message")
                                          : fallback);
    throw EADOError(records, firstState);
}

QString Odbc::fromWideBuffer(const SQLWCHAR *buffer, qsizetype capacity, qsizetype reported)
{
    // Example: with capacity 8 and a NUL at index 5 the text has 5 units, whatever was reported;
    // with no NUL, a reported 12 is clamped to 8 and a reported -1 to 0.
    qsizetype length = 0;
    while (length < capacity && buffer[length] != 0)
        ++length;
    if (length == capacity)
        length = qBound<qsizetype>(0, reported, capacity);
    return fromWide(buffer, length);
}

QList<Odbc::DataSource> Odbc::dataSources(SQLUSMALLINT first)
{
    QList<DataSource> sources;
    SQLCHAR name[SQL_MAX_DSN_LENGTH * 4 + 1];
    SQLCHAR driver[1024];
    SQLSMALLINT nameLength = 0, driverLength = 0;
    SQLUSMALLINT direction = first;
    // The first call starts at first; each later one steps with SQL_FETCH_NEXT until the manager
    // has no more. Sources whose driver this build cannot load are left out.
    while (succeeded(SQLDataSources(environment(), direction, name, SQLSMALLINT(sizeof name), &nameLength, driver,
                                    SQLSMALLINT(sizeof driver), &driverLength))) {
        direction = SQL_FETCH_NEXT;
        const QString driverName = QString::fromUtf8(reinterpret_cast<const char *>(driver));
        if (OdbcDriverLibrary::loadableByThisBuild(driverName))
            sources.append({QString::fromUtf8(reinterpret_cast<const char *>(name)), driverName});
    }
    return sources;
}

QString Odbc::dataSourceAttribute(const QString &dsn, const QString &key)
{
    // odbc.ini is UTF-8; the narrow call reads it as written.
    char value[1024] = {};
    const QByteArray section = dsn.toUtf8();
    const QByteArray entry = key.toUtf8();
    const int length =
        SQLGetPrivateProfileString(section.constData(), entry.constData(), "", value, int(sizeof value), "odbc.ini");
    return length > 0 ? QString::fromUtf8(value, qstrnlen(value, sizeof value)) : QString();
}

QList<std::pair<QString, QString>> Odbc::dataSourceAttributes(const QString &dsn)
{
    QList<std::pair<QString, QString>> attributes;
    // Without a keyword the call lists the section's keywords, each ended by a NUL.
    char names[4096] = {};
    const int length =
        SQLGetPrivateProfileString(dsn.toUtf8().constData(), nullptr, "", names, int(sizeof names) - 1, "odbc.ini");
    // One unit below the buffer is offered, so the list keeps a final NUL. Splitting on NUL yields
    // empty pieces, which are skipped; each name is looked up untrimmed, as it was read.
    for (const QByteArray &name : QByteArray(names, std::max(length, 0)).split('\0')) {
        if (!name.trimmed().isEmpty())
            attributes.append({QString::fromUtf8(name).trimmed(), dataSourceAttribute(dsn, QString::fromUtf8(name))});
    }
    return attributes;
}
