// Tevrandi's entry point: the application, the windows that subsystems contribute, and the main window.
#include "connections/designer/TableDesignerWindow.h"
#include "connections/dialogs/ObjectDialogs.h"
#include "connections/tree/ConnectionPane.h"
#include "shell/AllImages.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/TApplication.h"
#include "shell/plugins/TPlugForm.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/results/DatasetHelpers.h"
#include "workbench/results/GridDrawing.h"
#include "workbench/results/ResultHost.h"
#include "workbench/results/TExForm.h"
#include "workbench/sqlform/SqlFormHost.h"
#include "workbench/sqlform/TSQLForm.h"

#include <QApplication>
#include <QStatusBar>

namespace {

void registerHistoryPanel()
{
    FormControl::ToolWindowCreator history;
    history.create = [](TAForm &main) -> QWidget * {
        auto *panel = new THistoryForm(*main.Filter);
        HistoryHost &host = panel->host();
        host.openSql = [](const QString &sql, const QString &connection, bool allowExecute) {
            FormFactory::SQLUpdate(sql, connection, !allowExecute);
        };
        host.openDescription = [](const QString &text, const QString &note) {
            FormFactory::CreateDescFormNote(text, note);
        };
        QStatusBar *status = main.Status;
        host.showStatus = [status](const QString &text, const QColor &) { status->showMessage(text); };
        return panel;
    };
    history.load = [](QWidget *window) {
        if (auto *panel = qobject_cast<THistoryForm *>(window))
            panel->LoadHistory();
    };
    FormControl::registerToolWindow(QStringLiteral("HistoryForm"), history);
}

void registerResultTabs()
{
    FormFactory::registerCreator(DocumentKind::Result, &TExForm::create);
    ResultHost &host = ResultHost::instance();
    host.openSql = [](const QString &sql, const QString &connection) {
        FormFactory::SQLUpdate(sql, connection, false);
    };
    host.openDescription = [](TCustomADODataSet &dataSet, const QString &tableName) {
        FormFactory::CreateDescForm(&dataSet, tableName);
    };
    GridDrawing::setIconProvider([](int image) { return AllImages::icon(image); });
}

TAForm *mainWindow()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *main = qobject_cast<TAForm *>(window))
            return main;
    }
    return nullptr;
}

THistoryForm *historyPanel()
{
    TAForm *main = mainWindow();
    return main ? qobject_cast<THistoryForm *>(main->toolWindow(QStringLiteral("HistoryForm"))) : nullptr;
}

void registerSqlEditor()
{
    TSQLForm::registerCreator();
    SqlFormHost &host = SqlFormHost::instance();
    host.addToHistory = [](const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                           const QString &connection) {
        if (THistoryForm *panel = historyPanel())
            panel->AddToHistory(statement, start, rows, result, connection);
    };
    host.historyBatch = [](bool open) {
        if (THistoryForm *panel = historyPanel())
            open ? panel->beginBatch() : panel->endBatch();
    };
    host.showStatus = [](const QString &text) {
        if (TAForm *main = mainWindow())
            main->Status->showMessage(text);
    };
}

// Every window a subsystem adds to the main window or its document strip registers here: tool windows through
// FormControl::registerToolWindow, document kinds through FormFactory::registerCreator. The connection pane
// registers "ConnectCenter" and fills FormFactory::host()'s connection entries.
void registerWindows()
{
    registerHistoryPanel();
    registerResultTabs();
    registerSqlEditor();
    ConnectionPane::registerWindow();
    TableDesignerWindow::registerWindow(&DatasetHelpers::FieldTypeToSQLName);
    TPlugForm::registerWindow();
}

} // namespace

int main(int argc, char **argv)
{
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tevrandi"));
    QApplication::setApplicationVersion(QStringLiteral(TEVRANDI_VERSION));
    registerWindows();

    TAForm form;
    ObjectDialogs::install(form);
    TableDesignerWindow::install(form);
    form.showMaximized();
    return app.exec();
}
