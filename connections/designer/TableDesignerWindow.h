#pragma once

#include "platform/ado/TFieldType.h"

#include <QString>

class TAForm;
class TTabForm;

// The one table designer of the program and the commands that show it: "Create table", "Alter table" and
// "Add" (a column) of the object tree's table and column menus.
namespace TableDesignerWindow {

// Names of the main window's commands that show the designer.
inline const QString NewTableCommand = QStringLiteral("NewTable");
inline const QString AlterTableCommand = QStringLiteral("AlterTable");
inline const QString AddFieldCommand = QStringLiteral("AddField");

// Hooks the commands into the connection pane.
void registerWindow();

// Adds the three commands to the main window's command list, "Create table" to its "Create object" menu.
void install(TAForm &main);

// The designer, created on first use under the main window.
TTabForm *designer();
// Create mode, shown modally.
void showCreate();
// Loads the table for altering and shows the designer modally; a failure to load is the caller's, and the
// designer is then not shown.
void showAlter(const QString &tableName);
// Runs one of the three commands; false for any other name.
bool runCommand(const QString &name);

} // namespace TableDesignerWindow
