#pragma once

#include "workbench/services/ISqlEditorServices.h"

// The SQL editor's way to the history panel, the parameters panel and the shared completion window of the
// main window; each does nothing while its window is not there.
class AppSqlEditorServices : public ISqlEditorServices
{
public:
    void addToHistory(const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                      const QString &connection) override;
    void historyBatch(bool open) override;
    void showParameters(const QList<QStringList> &rows) override;
    TADOQuery *activeQuery() override;
    ICompletionPopup *completion() override;
    void completionColumns(const QList<QPair<QString, QString>> &columns) override;
    void reloadCompletion(const QString &prefix) override;
};
