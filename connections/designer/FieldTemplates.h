#pragma once

// The personal list of column templates in the data folder's "field.qel": one line per template, its name
// followed by data type, length, default value, not null, UNIQUE, CHECK and comment, TAB-separated. A first
// use without the file installs the list shipped with the program.

#include <QList>
#include <QString>
#include <QStringList>

class FieldTemplates
{
public:
    FieldTemplates() = delete;

    // Name and the seven further fields.
    static constexpr int FieldCount = 8;

    static QString fileName();
    // Copies the shipped list into the data folder unless a "field.qel" is there already.
    static void installShipped();
    // The shipped list as the program carries it.
    static QList<QStringList> shipped();

    // Rows of the file, each padded to FieldCount texts; nothing when the file does not exist.
    static QList<QStringList> load();
    static void save(const QList<QStringList> &templates);
};
