#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

class ICompletionPopup;

// What the SQL editor tabs ask of the program around them. The main window fills these in; unset entries
// fall back to plain behaviour (no history, the system beep, Qt message boxes), so tests set what they watch.
struct SqlFormHost
{
    // The history panel's AddToHistory.
    std::function<void(const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                       const QString &connection)>
        addToHistory;
    // Opens (true) and closes (false) a batch on the history panel around a script.
    std::function<void(bool open)> historyBatch;
    // The main window's status-bar text.
    std::function<void(const QString &text)> showStatus;
    std::function<void()> beep;
    // A Yes/No warning; true for Yes.
    std::function<bool(const QString &question)> confirm;
    // The translated "Text not found! Search again?" question (error box, Yes/No) and plain messages.
    std::function<bool(const QString &question)> askError;
    std::function<void(const QString &caption, const QString &text)> message;
    std::function<void(const QString &text)> searchWeb;
    // The Options dialog, modal, on a page.
    std::function<void(int page)> showOptions;
    // The main window's "Create SQL template" command.
    std::function<void()> snapshot;
    // Mails a script file.
    std::function<void(const QString &text, const QString &fileName)> sendMail;
    // The parameters panel: one row per parameter (name, type text, value, value length).
    std::function<void(const QList<QStringList> &rows)> showParameters;
    // The shared completion window; nullptr while the program has none.
    std::function<ICompletionPopup *()> completion;

    static SqlFormHost &instance();
};
