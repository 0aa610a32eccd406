#pragma once

// The handlers the shell gives to the main window's commands, one function per menu, and the small helpers
// they share.

#include "shell/IDocumentForm.h"

#include <QString>

class MainCommands;
class QAction;
class TAForm;

namespace BuiltInCommands {

void addFileCommands(MainCommands &commands, TAForm &main);
void addEditCommands(MainCommands &commands, TAForm &main);
void addViewCommands(MainCommands &commands, TAForm &main);
void addToolsCommands(MainCommands &commands, TAForm &main);
void addWindowsCommands(MainCommands &commands, TAForm &main);
void addHelpCommands(MainCommands &commands, TAForm &main);

// The active SQL editor, else the main window's current editor.
IDocumentForm *editorForCommand();
// Triggers the editor's own command of that name ("PrintSQL"); false when it has none.
bool runEditorCommand(IDocumentForm *editor, const QString &name);
// Opens a folder in the file manager, creating it first.
void explore(const QString &folder);
// An update that enables the command only while the document kind can be created.
void enableWhenKind(QAction *action, DocumentKind kind);

} // namespace BuiltInCommands
