#pragma once

#include <QString>
#include <QStringList>

// One entry of the import field list: the target column and where its value comes from. The sub-items are the
// cell name (a header text), the cell number (0-based CSV column, 1-based worksheet column) and the value script.
struct ImportField
{
    QString caption;
    bool checked = true;
    QStringList subItems;

    QString cellName() const { return subItems.value(0); }
    QString cellNumber() const { return subItems.value(1); }
    QString valueScript() const { return subItems.value(2); }
};
