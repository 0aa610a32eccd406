#pragma once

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
};
