#pragma once

#include <QString>

class TADOConnection;

// Names and literals of generated INSERT statements in the form the target driver reads.
struct ImportQuoting
{
    // The driver's identifier quote; " " when it has none.
    QString quote = QStringLiteral("\"");
    bool backslashEscapes = false;

    // The pane's connection when it is open, else the standard double quote.
    static ImportQuoting of(const TADOConnection *connection);

    // A table or column name, quoted part by part where it needs it. A name already in double quotes (as JSON
    // headers are) keeps them, in the driver's own quote.
    QString name(const QString &text) const;
    // The SQL literal of an imported value. With filter, ";" and "'" are removed from it first.
    QString literal(const QString &value, bool nullForEmpty, bool filter) const;
};
