#pragma once

// What the SQL editor tabs and the routines that run statements ask of the program around them: the history
// panel, the parameters panel and the shared completion window.

#include "foundation/services/Service.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class ICompletionPopup;
class TADOQuery;

class ISqlEditorServices
{
public:
    static constexpr const char *serviceName = "SQL editor";

    virtual ~ISqlEditorServices() = default;

    // A statement for the history panel.
    virtual void addToHistory(const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                              const QString &connection) = 0;
    // Opens (true) and closes (false) a batch on the history panel around a script.
    virtual void historyBatch(bool open) = 0;
    // The parameters panel: one row per parameter (name, type text, value, value length).
    virtual void showParameters(const QList<QStringList> &rows) = 0;
    // The execution query of the active SQL editor tab, whose parameters the panel edits; nullptr when none is
    // active.
    virtual TADOQuery *activeQuery() = 0;
    // The shared completion window; nullptr while the program has none.
    virtual ICompletionPopup *completion() = 0;
    // Replaces the completion's column entries with (caption, type) pairs of an opened table.
    virtual void completionColumns(const QList<QPair<QString, QString>> &columns) = 0;
    // Rebuilds the completion list for a prefix.
    virtual void reloadCompletion(const QString &prefix) = 0;
};

inline ISqlEditorServices &sqlEditorServices()
{
    return Service<ISqlEditorServices>::get();
}
