/*
 * Holds the single SqlFormHost shared by the process, built on the first call.
 */
#include "workbench/sqlform/SqlFormHost.h"

SqlFormHost &SqlFormHost::instance()
{
    static SqlFormHost host;
    return host;
}
