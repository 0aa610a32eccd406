#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class DataGrid;

// What table windows ask of the program around them. The main window fills these in; unset entries fall back
// to plain behaviour (Qt's dialogs, the table designer, the BLOB viewer, no completion), so tests set what they
// watch.
struct TableHost
{
    // A Yes/No question; true for Yes.
    std::function<bool(const QString &question)> confirm;
    // An input box (caption, prompt, value); nothing when cancelled.
    std::function<std::optional<QString>(const QString &caption, const QString &prompt, const QString &value)> askText;
    // FormFactory.SQLUpdate: the text in an SQL editor tab on the named stored connection.
    std::function<void(const QString &sql, const QString &connection)> openSql;
    // Runs a main-window command by name.
    std::function<void(const QString &name)> runMainCommand;
    // Code completion: replaces the column entries with (caption, type) pairs of the opened table.
    std::function<void(const QList<QPair<QString, QString>> &columns)> completionColumns;
    // Code completion: rebuilds the list for a prefix.
    std::function<void(const QString &prefix)> loadTemplate;
    // The table designer on a table, modally; unset: the program's designer.
    std::function<void(const QString &table)> alterTable;
    // The BLOB viewer on the grid's current cell; unset: the result tab's viewer.
    std::function<void(DataGrid &grid)> openBlob;

    static TableHost &instance();

    bool ask(const QString &question) const;
    std::optional<QString> text(const QString &caption, const QString &prompt, const QString &value) const;
};
