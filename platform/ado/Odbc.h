#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

// The shared ODBC environment and the calls every class of the layer makes around the driver.
class Odbc
{
public:
    // The process's ODBC 3 environment, made on first use.
    static SQLHENV environment();

    static bool succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

    // Throws EADOError with every diagnostic record when rc is a failure. Texts in secrets are masked.
    static void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const QStringList &secrets = {});
    [[noreturn]] static void raise(SQLSMALLINT handleType, SQLHANDLE handle, const QStringList &secrets = {},
                                   const QString &fallback = QString());

    // SQLWCHAR is 16 bits under unixODBC, as QString's units are.
    static const SQLWCHAR *wide(const QString &text) { return reinterpret_cast<const SQLWCHAR *>(text.utf16()); }
    static QString fromWide(const SQLWCHAR *text, qsizetype length)
    {
        return QString(reinterpret_cast<const QChar *>(text), length);
    }
    // A name the driver wrote into a buffer of capacity units. Drivers disagree on the length they report (UTF-8
    // bytes, characters or UTF-16 units), so the text ends at its terminating NUL; the reported length counts only
    // when the buffer holds none.
    static QString fromWideBuffer(const SQLWCHAR *buffer, qsizetype capacity, qsizetype reported);
    // The data sources unixODBC knows (user and system), with their drivers. The ini files are UTF-8, which the
    // driver manager's wide calls would widen byte by byte, so they are read through the narrow call.
    struct DataSource
    {
        QString name;
        QString driver;
    };
    static QList<DataSource> dataSources(SQLUSMALLINT first = SQL_FETCH_FIRST);
    // A keyword's value in a data source's odbc.ini section (user sources before system ones); empty when unset.
    static QString dataSourceAttribute(const QString &dsn, const QString &key);
    // Every keyword of a data source's odbc.ini section with its value, in the order written.
    static QList<std::pair<QString, QString>> dataSourceAttributes(const QString &dsn);
};
