#include "app/AppToolServices.h"

#include "shell/options/TaCfgForm.h"
#include "transfer/export/TWzdExt.h"
#include "transfer/import/TImpWzd.h"
#include "transfer/report/TRepoForm.h"
#include "workbench/vcs/TSVNForm.h"

#include <QApplication>

bool AppToolServices::has(Tool tool)
{
    // The Options dialog is there once it was installed beside the main window; the rest always is.
    return tool != Tool::Options || TaCfgForm::installed();
}

void AppToolServices::versionControl(const QString &file, int tag)
{
    TSVNForm::runCommand(file, tag);
}

QString AppToolServices::versionControlName(const QString &)
{
    // The command's caption is refreshed with every menu and tab change: no search for the tool then.
    return TSVNForm::DriverName();
}

void AppToolServices::exportWizard(TCustomADODataSet &dataSet)
{
    TWzdExt::showFor(&dataSet, QApplication::activeWindow());
}

void AppToolServices::importWizard()
{
    TImpWzd::showImportWizard();
}

void AppToolServices::reportFromSql(const QString &sql, const QString &connectionString)
{
    TRepoForm::showReportFromSql(sql, connectionString);
}

void AppToolServices::reportBuilder(const QString &connectionString)
{
    TRepoForm::showReportBuilder(connectionString);
}

void AppToolServices::showOptions(int entry)
{
    TaCfgForm::showInstalled(entry);
}

void AppToolServices::setResultRefresh(int)
{
    // No result window is made at start-up, so no refresh period is handed on.
}
