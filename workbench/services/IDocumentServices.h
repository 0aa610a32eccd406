#pragma once

// What the workbench's windows ask of the program around them beyond dialogs: the document tabs they open,
// the main window's commands and the outside helpers (web search, printing). The main program provides them;
// the tests record what is asked.

#include "foundation/services/Service.h"

#include <QString>

class DataGrid;
class QDialog;
class TCustomADODataSet;

class IDocumentServices
{
public:
    static constexpr const char *serviceName = "documents";

    virtual ~IDocumentServices() = default;

    // A new SQL editor tab with the text on the named stored connection; allowExecute lets "AutoSQL" run it.
    virtual void openSql(const QString &sql, const QString &connection, bool allowExecute) = 0;
    // As openSql, never run, and always in a tab of its own: Shift does not add it to the last editor.
    virtual void openSqlInNewTab(const QString &sql, const QString &connection) = 0;
    // A script file in a new SQL editor tab without a connection.
    virtual void openSqlFile(const QString &file) = 0;
    // A description tab with a text under a note.
    virtual void openDescription(const QString &text, const QString &note) = 0;
    // A description tab of a data set's fields.
    virtual void describeDataSet(TCustomADODataSet &dataSet, const QString &tableName) = 0;
    // The field-visibility dialog over a grid.
    virtual void showFieldDialog(DataGrid &grid) = 0;
    // Runs a main-window command by name.
    virtual void runMainCommand(const QString &name) = 0;
    virtual void searchWeb(const QString &text) = 0;
    // The command browser's search.
    virtual void searchCommands(const QString &text) = 0;
    // The main window's "Create SQL template" command.
    virtual void snapshot() = 0;
    // Prints a text on the default printer.
    virtual void printText(const QString &text) = 0;
    // Shows a dialog modally; true when it was accepted.
    virtual bool execDialog(QDialog &dialog) = 0;
};

inline IDocumentServices &documentServices()
{
    return Service<IDocumentServices>::get();
}
