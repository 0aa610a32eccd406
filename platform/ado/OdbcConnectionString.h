#pragma once

#include <QList>
#include <QString>

struct OdbcDriverFamily;

// Connection strings: the ADO form the connection store writes, translated to the ODBC form that unixODBC
// reads. Every value written is braced with "}" doubled, so no value can add an attribute.
class OdbcConnectionString
{
public:
    struct Attribute
    {
        QString key;
        QString value;
    };

    // The ODBC string for an ADO connection string. A string that already is an ODBC string (DRIVER= or
    // DSN= and no Provider=) comes back unchanged.
    static QString fromAdo(const QString &connectionString);

    // Key=value pairs of an ADO string: values may be quoted with " or ' (the quote doubled inside) or braced.
    static QList<Attribute> parseAdo(const QString &connectionString);
    // Key=value pairs of an ODBC string: values may be braced ({...} with "}}" for "}").
    static QList<Attribute> parseOdbc(const QString &connectionString);

    // {value} with "}" doubled.
    static QString brace(const QString &value);
    // "KEY={value};" for every attribute.
    static QString compose(const QList<Attribute> &attributes);

    // The value of a key of an ODBC string (keys compared without case); empty when absent.
    static QString attribute(const QString &odbc, const QString &key);
    // The ODBC string with its login replaced by this user and password.
    static QString withLogin(const QString &odbc, const QString &user, const QString &password);
    // The ODBC string plus the family's default options that it does not set itself.
    static QString withDefaultOptions(const QString &odbc, const OdbcDriverFamily &family);
    // The string as the family's driver reads it: for drivers without braces the values are written plain,
    // and a value holding ";" is refused with EADOError (naming the key, never the value).
    static QString forDriver(const QString &odbc, const OdbcDriverFamily &family);

    // A data source named outside ASCII as its driver and keywords from odbc.ini (the string's own keywords win):
    // unixODBC narrows a wide string unit by unit before it looks the name up, so it would never find it.
    static QString withDataSourceSpelledOut(const QString &odbc);
};
