#pragma once

#include <QColor>
#include <QString>

#include <functional>

// What the history panel asks of the program around it; the main window and the document tabs fill these in.
// Unset callbacks do nothing (confirm answers yes), so the panel also works on its own.
struct HistoryHost
{
    // FormFactory.SQLUpdate: a new editor tab with the text; allowExecute lets "AutoSQL" run it.
    std::function<void(const QString &sql, const QString &connection, bool allowExecute)> openSql;
    // FormFactory.CreateDescFormNote: a description tab with a note.
    std::function<void(const QString &text, const QString &note)> openDescription;
    // The main window's status bar text and font colour.
    std::function<void(const QString &text, const QColor &color)> showStatus;
    std::function<void(const QString &text)> searchWeb;
    // The command browser's search (F1).
    std::function<void(const QString &text)> searchCommands;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString &question)> confirm;
    // Asks for a text; returns the default when cancelled.
    std::function<QString(const QString &caption, const QString &prompt, const QString &defaultText)> inputText;
    // A file name for "Save"; empty when cancelled.
    std::function<QString()> saveFileName;
    // Prints a text on the default printer.
    std::function<void(const QString &text)> printText;
    // Shows the filter dialog modally; true when it was closed with "Ok".
    std::function<bool(class TFilterForm &dialog)> execFilter;
};
