#pragma once

#include "workbench/services/IDocumentServices.h"

// The workbench's way to the document tabs and the main window's commands: FormFactory's routines, the
// field-visibility dialog, the default printer.
class AppDocumentServices : public IDocumentServices
{
public:
    void openSql(const QString &sql, const QString &connection, bool allowExecute) override;
    void openSqlInNewTab(const QString &sql, const QString &connection) override;
    void openSqlFile(const QString &file) override;
    void openDescription(const QString &text, const QString &note) override;
    void describeDataSet(TCustomADODataSet &dataSet, const QString &tableName) override;
    void showFieldDialog(DataGrid &grid) override;
    void runMainCommand(const QString &name) override;
    void searchWeb(const QString &text) override;
    void searchCommands(const QString &text) override;
    void snapshot() override;
    void printText(const QString &text) override;
    bool execDialog(QDialog &dialog) override;
};
