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
    // The room the literal of a value may take: every character twice and the quotes.
    static qsizetype textRoom(QStringView value) { return 2 * value.size() + 2; }
    // The literal written at at, which has textRoom(value) characters of room; returns where it ends.
    static QChar *writeText(QChar *at, QStringView value, bool backslashEscapes);
};
