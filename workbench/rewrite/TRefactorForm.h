#pragma once

#include "workbench/sql/SqlDialect.h"

#include <QString>

#include <functional>
#include <optional>

// Applies the numbered rewriting and deleting commands to an editor's text. It holds no window: the
// editor tab gives it the history, the table's field list and the prompts through Hooks.
class TRefactorForm
{
public:
    // Numbers of Refactor; 9 to 14 format as 8 does, after comments are removed.
    enum Command : int {
        SelectFields = 0,
        SelectAll = 1,
        DeleteOrderBy = 2,
        DeleteWhereClause = 3,
        InsertToFields = 4,
        InsertToAll = 5,
        OrderAsc = 6,
        OrderDesc = 7,
        Format = 8,
        Rename = 15,
        Dublicate = 16,
        AddSeparator = 17,
        ExecToBeginEnd = 18,
        DeleteComment = 19,
    };

    // Numbers of DeleteWord; any other number removes every ";".
    enum Deletion : int {
        DoubleQuotes = 1,
        SingleQuotes = 2,
        Backslashes = 3,
        Symbol = 4,
        EmptyLines = 5,
    };

    struct Hooks
    {
        // One history row: the statement with the current time, no rows, result or connection.
        std::function<void(const QString &statement)> addToHistory;
        // The table's field list as « A, B, C», empty when unknown.
        std::function<QString(const QString &tableName)> fields;
        // A text from the user (caption, prompt, default); nothing when cancelled.
        std::function<std::optional<QString>(const QString &caption, const QString &prompt, const QString &text)>
            askText;
    };

    TRefactorForm() = default;
    // The dialect is the engine's of the text: its quotes and comments stay whole.
    explicit TRefactorForm(Hooks hooks, const SqlDialect &dialect = SqlDialect::generic())
        : m_hooks(std::move(hooks))
        , m_dialect(dialect)
    {}
    Hooks &hooks() { return m_hooks; }

    // Adds the text as it was to the history, then applies the command.
    void Refactor(QString &text, int number);
    // The caller adds the history row for a deletion.
    void DeleteWord(QString &text, int number);
    QString GetFields(const QString &tableName) const;

private:
    std::optional<QString> ask(const char *caption, const char *prompt, const QString &text) const;

    Hooks m_hooks;
    SqlDialect m_dialect;
};
