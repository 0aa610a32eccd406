/*
 * Connects the workbench to the document tabs and the main window: SQL and description tabs open
 * through FormFactory's routines, commands run by name from the main window's action table, and
 * text prints on the default printer. searchWeb, searchCommands and snapshot have empty bodies.
 */
#include "app/AppDocumentServices.h"

#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "workbench/table/THideForm.h"

#include <QAction>
#include <QDialog>
#include <QPrinter>
#include <QTextDocument>

void AppDocumentServices::openSql(const QString &sql, const QString &connection, bool allowExecute)
{
    // FormFactory::SQLUpdate receives the negation of allowExecute as its third argument, so
    // allowExecute true passes false.
    FormFactory::SQLUpdate(sql, connection, !allowExecute);
}

void AppDocumentServices::openSqlInNewTab(const QString &sql, const QString &connection)
{
    // Passes true in the same third slot that openSql fills with !allowExecute, plus a fourth
    // argument of false.
    FormFactory::SQLUpdate(sql, connection, true, false);
}

void AppDocumentServices::openSqlFile(const QString &file)
{
    // The second argument is passed as an empty string.
    FormFactory::CreateNewSQLFormFromFile(file, QString());
}

void AppDocumentServices::openDescription(const QString &text, const QString &note)
{
    FormFactory::CreateDescFormNote(text, note);
}

void AppDocumentServices::describeDataSet(TCustomADODataSet &dataSet, const QString &tableName)
{
    FormFactory::CreateDescForm(&dataSet, tableName);
}

void AppDocumentServices::showFieldDialog(DataGrid &grid)
{
    THideForm::ShowField(grid);
}

void AppDocumentServices::runMainCommand(const QString &name)
{
    TAForm *main = FormControl::MainForm();
    // An unknown name, a missing action table or a missing main window leaves the call silent.
    if (QAction *action = main && main->actLst ? main->actLst->action(name) : nullptr)
        action->trigger();
}

// The program has no web search, command-browser search or template snapshot behind these commands yet: they
// do nothing, as before.
void AppDocumentServices::searchWeb(const QString &) {}

void AppDocumentServices::searchCommands(const QString &) {}

void AppDocumentServices::snapshot() {}

void AppDocumentServices::printText(const QString &text)
{
    // No print dialog is shown; the printer keeps its default settings.
    QPrinter printer;
    QTextDocument document;
    // Plain text is used so that markup in the text prints literally.
    document.setPlainText(text);
    document.print(&printer);
}

bool AppDocumentServices::execDialog(QDialog &dialog)
{
    // Only Accepted counts; rejecting or closing the dialog gives false.
    return dialog.exec() == QDialog::Accepted;
}
