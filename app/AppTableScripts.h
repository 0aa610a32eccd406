#pragma once

#include "connections/services/ITableScripts.h"

// Table scripts written by the table window, in a new SQL editor tab.
class AppTableScripts : public ITableScripts
{
public:
    void showTableScript(int kind, const QString &table) override;
};
