// The program's wiring: the windows that subsystems contribute and what each needs of the others.
#include "app/AppWiring.h"

#include "app/AppConnectionServices.h"
#include "app/AppDialogs.h"
#include "app/AppStatus.h"
#include "app/AppToolServices.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
#include "connections/OptionsConnections.h"
#include "connections/designer/TableDesignerWindow.h"
#include "connections/dialogs/ObjectDialogs.h"
#include "connections/tree/ConnectionPane.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/treecommands/ObjectTreeCommands.h"
#include "platform/registry/Registry.h"
#include "shell/AllImages.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/RunningStatementBox.h"
#include "shell/TAForm.h"
#include "shell/TApplication.h"
#include "shell/commands/MainCommands.h"
#include "shell/console/TCmdForm.h"
#include "shell/filesearch/TFileFindForm.h"
#include "shell/languages/TLangForm.h"
#include "shell/options/TaCfgForm.h"
#include "shell/plugins/TPlugForm.h"
#include "shell/welcome/TWelcomeForm.h"
#include "shell/windows/ShellWindows.h"
#include "shell/windows/TFindObjForm.h"
#include "transfer/chart/TChartForm.h"
#include "transfer/form/TformGen.h"
#include "transfer/map/TDataMapForm.h"
#include "transfer/mobile/TMobileForm.h"
#include "transfer/pump/TPumpForm.h"
#include "transfer/report/TRForm.h"
#include "transfer/report/TRepoForm.h"
#include "transfer/web/TWebEM.h"
#include "transfer/web/TWebImportForm.h"
#include "workbench/builder/TSQLBuilderForm.h"
#include "workbench/completion/CompletionList.h"
#include "workbench/completion/TFormCode.h"
#include "workbench/describe/TIForm.h"
#include "workbench/editor/EditorColours.h"
#include "workbench/files/RecentFiles.h"
#include "workbench/history/HistoryModel.h"
#include "workbench/history/PasswordMask.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/literals/CodeLiterals.h"
#include "workbench/params/TFParam.h"
#include "workbench/results/DatasetHelpers.h"
#include "workbench/results/GridDrawing.h"
#include "workbench/results/ResultHost.h"
#include "workbench/results/TExForm.h"
#include "workbench/snippets/SnippetFiles.h"
#include "workbench/snippets/TPatternForm.h"
#include "workbench/sqlform/SqlFormHost.h"
#include "workbench/sqlform/TSQLForm.h"
#include "workbench/table/THideForm.h"
#include "workbench/table/TTblForm.h"
#include "workbench/table/TableHost.h"
#include "workbench/unittests/TUnitForm.h"
#include "workbench/vcs/TSVNForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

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
        const QPalette normal = status->palette();
        auto failure = std::make_shared<QString>();
        host.showStatus = [status, normal, failure](const QString &text, const QColor &colour) {
            // A script with failures says so in the error colour; other results in the usual text colour.
            *failure = colour == HistoryModel::ErrorColour ? text : QString();
            QPalette palette = normal;
            if (!failure->isEmpty())
                palette.setColor(QPalette::WindowText, colour);
            status->setPalette(palette);
            status->showMessage(text);
        };
        // Whatever is shown next, from anywhere, is in the usual colour again.
        QObject::connect(status, &QStatusBar::messageChanged, status, [status, normal, failure](const QString &text) {
            if (text != *failure)
                status->setPalette(normal);
        });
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

THistoryForm *historyPanel()
{
    TAForm *main = FormControl::MainForm();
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
        if (TAForm *main = FormControl::MainForm())
            main->Status->showMessage(text);
    };
}

// Table tabs, the field-visibility dialog and the parameters panel.
void registerTableWindows()
{
    TTblForm::registerCreator();
    TFParam::registerWindow();
    ResultHost::instance().showFieldDialog = &THideForm::ShowField;
    TableHost::instance().runMainCommand = [](const QString &name) {
        TAForm *main = FormControl::MainForm();
        if (QAction *action = main && main->actLst ? main->actLst->action(name) : nullptr)
            action->trigger();
    };
    SqlFormHost::instance().showParameters = [](const QList<QStringList> &rows) {
        TAForm *main = FormControl::MainForm();
        if (auto *panel = main ? qobject_cast<TFParam *>(main->toolWindow(QStringLiteral("FParam"))) : nullptr)
            panel->showEditorRows(rows);
    };
}

// The welcome page, window list, notes and search windows of the shell, with what they need of other subsystems.
void registerShellWindows()
{
    ShellWindows::registerWindows();
    TWelcomeForm::Host &welcome = TWelcomeForm::host();
    welcome.loadLastFiles = [] {
        QList<TWelcomeForm::RecentFile> files;
        for (const RecentFiles::Entry &entry : RecentFiles::LoadLastFiles())
            files.append({entry.slot, entry.file});
        return files;
    };
    welcome.slotFile = [](int slot) {
        return slot >= 0 && slot < RecentFiles::MaxFiles ? RecentFiles::Last10Files()[slot] : QString();
    };
    welcome.reloadMenu = [] {
        RecentFiles::ReloadMenu([](const QString &name) -> QAction * {
            TAForm *main = FormControl::MainForm();
            return main && main->actLst ? main->actLst->action(name) : nullptr;
        });
    };
    welcome.connectionNames = [] {
        QStringList names;
        ListConnections(names);
        return names;
    };
    TFindObjForm::host().fillConnections = &FillConnectionCombo;
    // The map falls back on the connection pane's table list when the connection's own list fails.
    TDataMapForm::host().tablesFromConnection = [](const QString &connectionName) {
        QStringList tables;
        if (TConnectCenter *pane = ConnectionPane::current())
            pane->GetTablesFromConnection(tables, connectionName);
        return tables;
    };
}

// Every window a subsystem adds to the main window or its document strip registers here: tool windows through
// FormControl::registerToolWindow, document kinds through FormFactory::registerCreator. The connection pane
// registers "ConnectCenter".
void registerWindows()
{
    registerHistoryPanel();
    registerResultTabs();
    registerSqlEditor();
    ConnectionPane::registerWindow();
    TableDesignerWindow::registerWindow(&DatasetHelpers::FieldTypeToSQLName);
    TPlugForm::registerWindow();
    TCmdForm::registerWindow();
    TFileFindForm::registerCommand();
    TUnitForm::registerCommand();
    TIForm::registerWindow();
    TPatternForm::registerWindow();
    TRepoForm::registerWindow();
    TRForm::registerWindow();
    TWebEM::registerWindow();
    TWebImportForm::registerWindow();
    TChartForm::registerCreator();
    TformGen::registerCreator();
    TMobileForm::registerWindow();
    TPumpForm::registerWindow();
    TDataMapForm::registerWindow();
    registerTableWindows();
    registerShellWindows();
}

void copyAsCode(const char *name, QString (*convert)(const QString &))
{
    MainCommands::setHandler(QString::fromLatin1(name), [convert](QAction *) {
        if (FormFactory::CanGetSQLForm())
            QApplication::clipboard()->setText(convert(FormFactory::GetSQL()));
    });
}

// The main window's commands whose windows live outside the shell.
void registerMainCommands()
{
    for (const ActionSpec &def : ObjectDialogs::commands())
        MainCommands::setHandler(def.name, def.handler);
    ObjectTreeCommands::registerCommands();
    ObjectTreeCommands::host().tableScript = [](int kind, const QString &table) {
        TTblForm::GenerateCommand(kind, nullptr, table);
    };
    for (const QString &name : {TableDesignerWindow::NewTableCommand, TableDesignerWindow::AlterTableCommand,
                                TableDesignerWindow::AddFieldCommand})
        MainCommands::setHandler(name, [](QAction *action) { TableDesignerWindow::runCommand(action->objectName()); });
    for (int slot = 1; slot <= RecentFiles::MaxFiles; ++slot) {
        MainCommands::setHandler(QStringLiteral("File%1").arg(slot), [](QAction *action) {
            const int index = action->data().toInt();
            if (index >= 0 && index < RecentFiles::MaxFiles)
                FormFactory::CreateNewSQLFormFromFile(RecentFiles::Last10Files()[index], QString());
        });
    }
    copyAsCode("CopyAsDelphi", &CodeLiterals::SQLToDelphi);
    copyAsCode("CopyAsCPP", &CodeLiterals::SQLToC);
    copyAsCode("SQLTOPHP", &CodeLiterals::SQLToPHP);
    copyAsCode("CopyasJAVA", &CodeLiterals::SQLToJava);
    MainCommands::setHandler(QStringLiteral("BusinessIntelligence"),
                             [](QAction *) { TSQLBuilderForm::instance().exec(); });
    MainCommands::setHandler(QStringLiteral("TreeFilter"), [](QAction *) {
        if (TConnectCenter *center = ConnectionPane::current())
            center->OpenSchema(center->GetSchemaName());
    });
    MainCommands::setHandler(QStringLiteral("CopyFromTree"), [](QAction *) {
        if (TConnectCenter *center = ConnectionPane::current())
            center->CopyTextExecute();
    });
    // The object tree runs main-window commands by name; names the main window does not know go on.
    TConnectCenter::Host &pane = TConnectCenter::host();
    pane.runCommand = [next = pane.runCommand](const QString &name) {
        TAForm *main = FormControl::MainForm();
        if (QAction *action = main && main->actLst ? main->actLst->action(name) : nullptr) {
            action->trigger();
            return;
        }
        if (next)
            next(name);
    };
}

} // namespace

void AppWiring::installServices()
{
    static AppDialogs dialogs;
    static AppStatus status;
    static AppConnectionServices connections;
    static AppToolServices tools;
    Service<IDialogs>::install(&dialogs);
    Service<IStatus>::install(&status);
    Service<IConnectionServices>::install(&connections);
    Service<IToolServices>::install(&tools);
}

void AppWiring::registerSubsystems()
{
    // Shown after the write or read that met the trouble has returned, so the settings code is not re-entered
    // from the message box's event loop.
    Registry::notice = [](const QString &text) {
        QTimer::singleShot(0, qApp, [text] {
            QMessageBox::warning(QApplication::activeWindow(), QApplication::applicationName(), text);
        });
    };
    PasswordMask::install();
    registerWindows();
    // Before the main window: once it exists, every handler registered refreshes all of its commands.
    registerMainCommands();
    TSVNForm::install();
}

void AppWiring::install(TAForm &form)
{
    // Statements run off the GUI thread while a box shows them with Stop.
    RunningStatementBox::install();
    // The starter snippets and word list of a fresh data folder.
    SnippetFiles::installShipped();
    CompletionList::installShipped();
    // The completion popup reads its word file at start, once the data folder is known.
    TFormCode::install();
    installOptionsConnections();
    EditorColours::install();
    // Before the Options dialog, whose creation applies the stored language.
    TLangForm::install(&form);
    TaCfgForm::install(&form);
    ShellWindows::install(form);
    SqlFormHost::instance().showOptions = [](int page) { FormFactory::Configuration(page); };
    TableDesignerWindow::install(form);
    ObjectTreeCommands::install(form);
}
