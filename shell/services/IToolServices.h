#pragma once

// The tools of higher layers that the main window's commands open: version control, the transfer and report
// windows, the Options dialog and the field-visibility dialog.

#include "foundation/services/Service.h"

#include <QString>

class QWidget;
class TCustomADODataSet;

class IToolServices
{
public:
    static constexpr const char *serviceName = "tools";

    enum class Tool { VersionControl, ExportWizard, ImportWizard, Reports, ReportBuilder, Options };

    virtual ~IToolServices() = default;

    // Whether the tool is in place; the commands that open it are disabled otherwise.
    virtual bool has(Tool tool) = 0;
    // Version control for a file (empty: none): runs a command by its Tag; the driver's name.
    virtual void versionControl(const QString &file, int tag) = 0;
    virtual QString versionControlName(const QString &file) = 0;
    // The transfer and report windows, each shown modally.
    virtual void exportWizard(TCustomADODataSet &dataSet) = 0;
    virtual void importWizard() = 0;
    virtual void reportFromSql(const QString &sql, const QString &connectionString) = 0;
    virtual void reportBuilder(const QString &connectionString) = 0;
    // The Options dialog, shown modally on a navigation entry (-1: the page it shows, "General" when none);
    // nothing when it is already showing.
    virtual void showOptions(int entry) = 0;
    // The refresh period of the result window made at start-up.
    virtual void setResultRefresh(int milliseconds) = 0;
};

inline IToolServices &tools()
{
    return Service<IToolServices>::get();
}
