/*
 * Turns SQLite's memory statistics off, which works only before SQLite initializes.
 */
#include "platform/ado/SqliteTuning.h"

#include <sqlite3.h>

bool SqliteTuning::beforeFirstUse()
{
    return sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
}
