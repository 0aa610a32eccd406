// The program's wiring: the windows that subsystems contribute and what each needs of the others.
#include "app/AppWiring.h"

#include "app/AppConnectDialogServices.h"
#include "app/AppConnectionDialogs.h"
#include "app/AppConnectionServices.h"
#include "app/AppDialogs.h"
#include "app/AppDocumentServices.h"
#include "app/AppFieldTypeNames.h"
#include "app/AppLanguages.h"
#include "app/AppRecentFileList.h"
#include "app/AppSqlEditorServices.h"
#include "app/AppStatus.h"
#include "app/AppStoredConnections.h"
#include "app/AppTableScripts.h"
#include "app/AppToolServices.h"
#include "app/AppTransferServices.h"
#include "app/AppUpdateWindow.h"
#include "app/AppVersionControlServices.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionStore.h"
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
#include "workbench/editor/EditorStyles.h"
#include "workbench/files/EditorFiles.h"
#include "workbench/files/RecentFiles.h"
#include "workbench/history/PasswordMask.h"
#include "workbench/history/THistoryForm.h"
#include "workbench/literals/CodeLiterals.h"
#include "workbench/params/TFParam.h"
#include "workbench/results/DatasetHelpers.h"
#include "workbench/results/GridDrawing.h"
#include "workbench/results/TExForm.h"
#include "workbench/snippets/SnippetFiles.h"
#include "workbench/snippets/TPatternForm.h"
#include "workbench/sqlform/TSQLForm.h"
#include "workbench/table/THideForm.h"
#include "workbench/table/TTblForm.h"
#include "workbench/unittests/TUnitForm.h"
#include "workbench/vcs/TSVNForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTimer>
#include <QTreeWidget>

namespace {

void registerHistoryPanel()
{
    FormControl::ToolWindowCreator history;
    history.create = [](TAForm &main) -> QWidget * { return new THistoryForm(*main.Filter); };
    history.load = [](QWidget *window) {
        if (auto *panel = qobject_cast<THistoryForm *>(window))
            panel->LoadHistory();
    };
    FormControl::registerToolWindow(QStringLiteral("HistoryForm"), history);
}

void registerResultTabs()
{
    FormFactory::registerCreator(DocumentKind::Result, &TExForm::create);
    GridDrawing::setIconProvider([](int image) { return AllImages::icon(image); });
}

// Table tabs, the field-visibility dialog and the parameters panel.
void registerTableWindows()
{
    TTblForm::registerCreator();
    TFParam::registerWindow();
}

// The welcome page, window list, notes and search windows of the shell, with what they need of other subsystems.
void registerShellWindows()
{
    ShellWindows::registerWindows();
}

// Every window a subsystem adds to the main window or its document strip registers here: tool windows through
// FormControl::registerToolWindow, document kinds through FormFactory::registerCreator. The connection pane
// registers "ConnectCenter".
void registerWindows()
{
    registerHistoryPanel();
    registerResultTabs();
    TSQLForm::registerCreator();
    ConnectionPane::registerWindow();
    TableDesignerWindow::registerWindow();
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
    // The shell windows' services.
    static AppStoredConnections storedConnections;
    static AppRecentFileList recentFileList;
    static AppUpdateWindow updateWindow;
    Service<IStoredConnections>::install(&storedConnections);
    Service<IRecentFileList>::install(&recentFileList);
    Service<IUpdateWindow>::install(&updateWindow);
    static AppLanguages languages;
    static EditorStyles editorStyles;
    Service<ILanguages>::install(&languages);
    Service<IEditorStyles>::install(&editorStyles);
    // The connection layer's services.
    static AppConnectionDialogs connectionDialogs;
    static AppConnectDialogServices connectDialogServices;
    Service<IConnectionDialogs>::install(&connectionDialogs);
    Service<IConnectDialogServices>::install(&connectDialogServices);
    static AppFieldTypeNames fieldTypeNames;
    Service<IFieldTypeNames>::install(&fieldTypeNames);
    static AppTableScripts tableScripts;
    Service<ITableScripts>::install(&tableScripts);
    static AppDocumentServices documents;
    static AppSqlEditorServices sqlEditor;
    Service<IDocumentServices>::install(&documents);
    Service<ISqlEditorServices>::install(&sqlEditor);
    static AppVersionControlServices versionControl;
    Service<IVersionControlServices>::install(&versionControl);
    static AppTransferServices transfer;
    Service<ITransferServices>::install(&transfer);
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
    EditorColours::loadEditorStyles();
    // Before the Options dialog, whose creation applies the stored language.
    TLangForm::install(&form);
    TaCfgForm::install(&form);
    ShellWindows::install(form);
    TableDesignerWindow::install(form);
    ObjectTreeCommands::install(form);
}
