#pragma once

// The scripts of a table that the table window of the workbench writes, asked for from the object tree.

#include "foundation/services/Service.h"

#include <QString>

class ITableScripts
{
public:
    static constexpr const char *serviceName = "table scripts";

    virtual ~ITableScripts() = default;

    // The select (0), insert (1), update (2) or delete (3) script of a table, without a grid.
    virtual void showTableScript(int kind, const QString &table) = 0;
};

inline ITableScripts &tableScripts()
{
    return Service<ITableScripts>::get();
}
