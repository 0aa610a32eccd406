#pragma once

// The main window's commands that open the object dialogs and the two wizards, and the one instance of each
// dialog, kept for the whole run so that it keeps what was typed into it between showings.

#include "shell/ActionTable.h"

#include <QList>
#include <QString>

class QDialog;

class ObjectDialogs
{
public:
    ObjectDialogs() = delete;

    // The commands in the order of the main window's command list; their menu places are the list's.
    static QList<ActionSpec> commands();
    // The dialog a command opens, prepared as the command prepares it (object kind, grant or revoke, the
    // selected user), not shown; nullptr for a command that opens no dialog of this family.
    static QDialog *prepare(const QString &commandName);
    // Runs a command: shows its dialog modally, or generates the DDL of the selected table. False when the
    // command is not one of these.
    static bool run(const QString &commandName);
    // The CREATE TABLE script of a table on the connection pane's connection, opened in a new editor.
    static void GenerateDDLForTable(const QString &tableName);
    // Forgets the instances (tests).
    static void reset();
};
