// The Windows menu's commands and the layout buttons on the menu bar.
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commands/BuiltInCommands.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IDialogs.h"

#include <QAction>
#include <QTabWidget>

namespace BuiltInCommands {

// Registers the Windows commands. Each pair of names in the loops runs the same handler, so both
// entries of a pair act alike.
void addWindowsCommands(MainCommands &commands, TAForm &main)
{
    for (const char *name : {"DEFullScreen", "FullscreenEX"})
        commands.setBuiltIn(name, [](QAction *) { FormControl::FullScreen(); });
    for (const char *name : {"FormSQL", "Codeeditoronly"})
        commands.setBuiltIn(name, [&main](QAction *) { main.FormSQLExecute(); });
    for (const char *name : {"FormLeft", "FormLeftEX"})
        commands.setBuiltIn(name, [&main](QAction *) { main.FormLeftExecute(); });
    for (const char *name : {"FormFull", "FormFullEX"})
        commands.setBuiltIn(name, [&main](QAction *) { main.FormFullExecute(); });
    commands.setBuiltIn("CloneSQL", [](QAction *) { FormFactory::CloneSQL(); });
    commands.setBuiltIn("ChangeTabName", [&main](QAction *) {
        // Without an active document there is no tab to rename.
        if (!FormFactory::activeDocument())
            return;
        const QString caption = Translation::TranslateText(QStringLiteral("Set tab name"));
        const QString prompt = Translation::TranslateText(QStringLiteral("New tab name :"));
        // The prompt starts from the current note. When askText returns no value, the tab name is
        // left as it is.
        if (const std::optional<QString> name = dialogs().askText(caption, prompt, FormFactory::GetNote(), &main))
            FormFactory::SetNote(*name);
    });
    commands.setBuiltIn("CloseCurrentTab", [&main](QAction *) {
        // An empty tab widget reports currentIndex -1, so the count check keeps that index away
        // from DeleteTab.
        if (main.PageBin->count() > 0)
            FormFactory::DeleteTab(main.PageBin->currentIndex());
    });
    commands.setBuiltIn("CloseAllExcludeCurrent", [](QAction *) { FormFactory::CloseAllButNotCurrent(); });
}

} // namespace BuiltInCommands
