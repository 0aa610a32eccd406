#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One extraction rule as a row of the rule list: the container, where the value sits (".class" or a tag), the
// attribute read and the table field it fills.
struct WebRule
{
    QString cls;       // "Class"
    QString where;     // "Class or Tag"
    QString attribute; // "Attribute"
    QString field;     // "Table field"

    bool operator==(const WebRule &) const = default;

    QStringList row() const { return {cls, where, attribute, field}; }
    static WebRule fromRow(const QStringList &row) { return {row.value(0), row.value(1), row.value(2), row.value(3)}; }
};
