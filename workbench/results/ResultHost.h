#pragma once

#include "shell/SlotGuard.h"

#include <QString>

#include <functional>

class DataGrid;
class QWidget;
class TCustomADODataSet;

// What result tabs and the BLOB viewer ask of the program around them: the document-tab manager
// (FormFactory), message and file dialogs; failures go to the error box through the slot guard. The main window fills
// these in; unset entries fall back to plain behaviour (nothing opens, Qt dialogs, a plain column chooser), so tests
// set what they watch.
struct ResultHost
{
    // FormFactory.SQLUpdate: a new editor tab with the text on the named stored connection.
    std::function<void(const QString &sql, const QString &connection)> openSql;
    // FormFactory.ShowField: the field-visibility dialog over the grid.
    std::function<void(DataGrid &grid)> showFieldDialog;
    // FormFactory.CreateDescForm: a description tab of the data set's fields.
    std::function<void(TCustomADODataSet &dataSet, const QString &tableName)> openDescription;
    std::function<void(const QString &message)> showMessage;
    // File names chosen by the user; empty when cancelled.
    std::function<QString(QWidget *parent)> saveFileName;
    std::function<QString(QWidget *parent)> openFileName;

    static ResultHost &instance();

    void message(const QString &message) const;

    // Runs a command handler so that no exception leaves it into Qt: a failure goes to the error box.
    template <typename F> static void guard(F &&handler) noexcept { SlotGuard::run(std::forward<F>(handler)); }
};
