#pragma once

#include <QString>
#include <QStringView>

// Text literals for generated SQL.
class SqlLiteral
{
public:
    // The value between single quotes, inner quotes doubled; backslashes doubled too for servers that read
    // them as escapes (the MySQL family).
    static QString text(const QString &value, bool backslashEscapes);
    // The same, appended to out without a copy of its own.
    static void appendText(QString &out, QStringView value, bool backslashEscapes);
};
