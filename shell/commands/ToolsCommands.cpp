// The Tools and Database menus' commands that the shell runs itself.
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/desktop/Desktop.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commands/BuiltInCommands.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IToolServices.h"

#include <QAction>
#include <QDir>

namespace BuiltInCommands {

// Registers the Tools and Database commands. Each setBuiltIn pairs a command name with a handler
// that receives its QAction and, where a third callable is given, a callable that sets the
// action's enabled state.
void addToolsCommands(MainCommands &commands, TAForm &main)
{
    // The main form is unused here; the parameter keeps the signature of the other add functions.
    Q_UNUSED(main)
    for (const char *name : {"LOADODBC", "Services", "Registry"})
        commands.setBuiltIn(name, [](QAction *action) { FormFactory::RunService(action->data().toInt()); });
    commands.setBuiltIn("CmdPrompt", [](QAction *) {
        // The terminal program comes from the cmd setting, with x-terminal-emulator when the key
        // is unset.
        const QString program = Cfg::GetString(QStringLiteral("cmd"), QStringLiteral("x-terminal-emulator"));
        // A setting holding an empty string also falls back to x-terminal-emulator, so
        // startProgram never gets an empty program. The program starts with no arguments in the
        // executable's folder.
        Desktop::instance().startProgram(program.isEmpty() ? QStringLiteral("x-terminal-emulator") : program, {},
                                         DataDir::GetExeDir());
    });
    commands.setBuiltIn(
        "GLOBALEXECSQL", [](QAction *) { FormFactory::GlobalExec(); },
        [](QAction *action) { enableWhenKind(action, DocumentKind::Console); });

    // One handler serves every transfer command: the action's integer data tells ImportExport
    // which transfer to run, so these commands differ only in their data and enabling rule.
    const auto transfer = [](QAction *action) { FormFactory::ImportExport(action->data().toInt()); };
    // Wraps any callable returning bool into an enabling rule; present is called at each update,
    // not once at registration.
    const auto whenHook = [](auto present) { return [present](QAction *action) { action->setEnabled(present()); }; };
    // Enables the action only while the tool services report that tool.
    const auto whenTool = [](IToolServices::Tool tool) {
        return [tool](QAction *action) { action->setEnabled(tools().has(tool)); };
    };
    commands.setBuiltIn("Extract", transfer, whenTool(IToolServices::Tool::ExportWizard));
    commands.setBuiltIn("ImpWiz2", transfer, whenTool(IToolServices::Tool::ImportWizard));
    // Only a table window has a table to script.
    commands.setBuiltIn("CreateDDL", transfer,
                        whenHook([] { return FormFactory::CanGetTableForm(); }));
    // Both commands follow the Reports tool for their enabled state.
    for (const char *name : {"ShowDBTree", "CreateReport"})
        commands.setBuiltIn(name, transfer, whenTool(IToolServices::Tool::Reports));
    commands.setBuiltIn("ReportConfigurator", transfer, whenTool(IToolServices::Tool::ReportBuilder));

    commands.setBuiltIn(
        "WebCrawAction", [](QAction *) { FormFactory::CreateNewExtractor(); },
        [](QAction *action) { enableWhenKind(action, DocumentKind::Extractor); });
    commands.setBuiltIn("SnapshotDir", [](QAction *) {
        // The data folder gets a trailing separator before the subfolder name, so "templates"
        // becomes a child of it and is never glued onto the folder's last name.
        explore(DataDir::AddTrailingBackslash(DataDir::GetDataDir()) + QStringLiteral("templates"));
    });
    commands.setBuiltIn("ViewWorkDir", [](QAction *) { explore(DataDir::GetExeDir()); });
    commands.setBuiltIn("OpenPluginFolder", [](QAction *) {
        explore(DataDir::AddTrailingBackslash(DataDir::GetDataDir()) + QStringLiteral("plugins"));
    });
    commands.setBuiltIn("CloudStorageDir", [](QAction *) {
        const QString folder = Cfg::GetString(QStringLiteral("CloudStorePath"));
        // A path made only of blanks counts as unset and opens the documents folder instead.
        explore(folder.trimmed().isEmpty() ? DataDir::GetMyDocumentsDir() : folder);
    });
    commands.setBuiltIn("RefreshConnection", [](QAction *) { FormFactory::UpdateConnectionList(); });
}

} // namespace BuiltInCommands
