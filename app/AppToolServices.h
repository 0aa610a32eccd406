#pragma once

#include "shell/services/IToolServices.h"

// Version control, the transfer and report windows, the Options dialog and the field-visibility dialog.
class AppToolServices : public IToolServices
{
public:
    bool has(Tool tool) override;
    void versionControl(const QString &file, int tag) override;
    QString versionControlName(const QString &file) override;
    void exportWizard(TCustomADODataSet &dataSet) override;
    void importWizard() override;
    void reportFromSql(const QString &sql, const QString &connectionString) override;
    void reportBuilder(const QString &connectionString) override;
    void showOptions(int entry) override;
    void setResultRefresh(int milliseconds) override;
};
