#pragma once

#include <QString>

#include <functional>
#include <optional>

class QAction;
class TSQLForm;

// The rewriting, deleting and copy-as-code commands of an SQL editor tab, and its way to the SQL builder:
// actions on the tab (shortcuts that the tab does not hold already) and the "Refactor" and "Clipboard"
// submenus of its context menu. Each command works on the selection, or on the whole text without one.
class EditorRewriteCommands
{
public:
    EditorRewriteCommands() = delete;

    static void install(TSQLForm &form);

    // The commands that run Refactor and DeleteWord, by name, with their numbers.
    static void refactor(TSQLForm &form, int number);
    static void deleteWord(TSQLForm &form, int number);
};
