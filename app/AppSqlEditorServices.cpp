/*
 * Reaches the history and parameters tool windows by their registered names through the main
 * window. The active SQL tab's query comes through FormFactory, and the completion window through
 * TFormCode's statics. When there is no main window, no tool window of the expected class or no
 * SQL tab, the call does nothing or returns null.
 */
#include "app/AppSqlEditorServices.h"

#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "workbench/completion/TFormCode.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/params/TFParam.h"
#include "workbench/sqlform/TSQLForm.h"

namespace {

THistoryForm *historyPanel()
{
    TAForm *main = FormControl::MainForm();
    // qobject_cast gives null when "HistoryForm" is absent or is not a THistoryForm, so callers
    // need only one check.
    return main ? qobject_cast<THistoryForm *>(main->toolWindow(QStringLiteral("HistoryForm"))) : nullptr;
}

} // namespace

void AppSqlEditorServices::addToHistory(const QString &statement, const QDateTime &start, qint32 rows,
                                        const QString &result, const QString &connection)
{
    if (THistoryForm *panel = historyPanel())
        panel->AddToHistory(statement, start, rows, result, connection);
}

void AppSqlEditorServices::historyBatch(bool open)
{
    if (THistoryForm *panel = historyPanel())
        open ? panel->beginBatch() : panel->endBatch();
}

void AppSqlEditorServices::showParameters(const QList<QStringList> &rows)
{
    TAForm *main = FormControl::MainForm();
    // Same lookup as historyPanel, but for the "FParam" window and the TFParam class.
    if (auto *panel = main ? qobject_cast<TFParam *>(main->toolWindow(QStringLiteral("FParam"))) : nullptr)
        panel->showEditorRows(rows);
}

TADOQuery *AppSqlEditorServices::activeQuery()
{
    IDocumentForm *document = FormFactory::GetSQLForm();
    auto *editor = document ? qobject_cast<TSQLForm *>(document->widget()) : nullptr;
    // The pointer refers to the editor's own ExQuery member, so it is valid only while that SQL
    // tab's form lives.
    return editor ? &editor->ExQuery : nullptr;
}

ICompletionPopup *AppSqlEditorServices::completion()
{
    // Every caller gets the one shared completion window.
    return TFormCode::instance();
}

void AppSqlEditorServices::completionColumns(const QList<QPair<QString, QString>> &columns)
{
    TFormCode::setTableColumns(columns);
}

void AppSqlEditorServices::reloadCompletion(const QString &prefix)
{
    TFormCode::reloadList(prefix);
}
