/*
 * Passes table-script requests to TTblForm::GenerateCommand with no table window.
 */
#include "app/AppTableScripts.h"

#include "workbench/table/TTblForm.h"

void AppTableScripts::showTableScript(int kind, const QString &table)
{
    TTblForm::GenerateCommand(kind, nullptr, table);
}
