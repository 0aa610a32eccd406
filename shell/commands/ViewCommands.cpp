// The View and Version Control menus' commands.
#include "foundation/settings/DataDir.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commands/BuiltInCommands.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IToolServices.h"

#include <QAction>
#include <QFileInfo>

namespace BuiltInCommands {

void addViewCommands(MainCommands &commands, TAForm &main)
{
    // Visibility is read before setWindowFlag, which leaves the window hidden. Only a window that
    // was showing is shown again, so a hidden main form stays hidden.
    commands.setBuiltIn("StayOnTop", [&main](QAction *action) {
        const bool visible = main.isVisible();
        main.setWindowFlag(Qt::WindowStaysOnTopHint, action->isChecked());
        // Changing a window flag hides the window.
        if (visible)
            main.show();
    });
    commands.setBuiltIn("ShowTemplate", [](QAction *) {
        // Runs the CodeCompletion editor command on the form that GetSQLForm returns.
        runEditorCommand(FormFactory::GetSQLForm(), QStringLiteral("CodeCompletion"));
    });
    // These panel commands share one handler; the action's integer data tells HideWindows which
    // window to act on.
    for (const char *name : {"NoteShow", "actDescription", "PluginsForm", "ControlPanel", "Template", "HistoryShow",
                             "WindowsList", "Param"})
        commands.setBuiltIn(name, [](QAction *action) { FormControl::HideWindows(action->data().toInt()); });
    commands.setBuiltIn("DataDirectory", [](QAction *) { explore(DataDir::GetDataDir()); });

    // Version control by Tag; the driver comes from the subsystem that registers the host entry.
    const auto whenDriver = [](QAction *action) {
        // Checked at each update, so the version control actions follow whether the tool services
        // currently report that tool.
        action->setEnabled(tools().has(IToolServices::Tool::VersionControl));
    };
    // All thirteen commands share one handler; the action's integer data tells CommandSVN which
    // operation to run.
    for (const char *name :
         {"SVNLog", "SVNCheckModification", "SVNAdd", "SVNUpdateRevision", "SVNCommit", "SVNDiff", "SVNRevert",
          "SVNRepositoryBrowser", "SVNSetting", "SVNAbout", "SVNCheckout", "SVNInit", "SVNCustomCommand"})
        commands.setBuiltIn(
            name, [](QAction *action) { FormFactory::CommandSVN(action->data().toInt()); }, whenDriver);
    commands.setBuiltIn("OpenSaveDirectory", [](QAction *) {
        const IDocumentForm *editor = editorForCommand();
        // Nothing happens without an editor or for one with no file name. Otherwise the folder
        // holding the file is opened.
        if (editor && !editor->fileName().isEmpty())
            explore(QFileInfo(editor->fileName()).absolutePath());
    });
}

} // namespace BuiltInCommands
