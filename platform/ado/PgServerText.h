#pragma once

#include "platform/ado/ColumnData.h"
#include "platform/ado/PgResultCapture.h"

#include <vector>

// Puts the server's own values of PostgreSQL dates and timestamps with time zone into a result read through the
// driver: a BC date keeps its era (the driver gives 0044-03-15 for 0044-03-15 BC), and a timestamp with time zone
// keeps its offset, as the server's text of the session's zone (the driver gives the local time only, so two
// instants an hour apart at the end of summer time come out the same).
class PgServerText
{
public:
    PgServerText() = delete;

    // The results captured while the statement ran are matched to the columns read: from next on, the first run
    // of captured results with the columns' names, the types at the columns' kinds, the rows read in all (a
    // declared cursor's fetches come as several results), and, for every row, a null where the driver read a null
    // and the driver's value where the server's text is read the driver's way (era and offset dropped). Only then
    // do the columns take the server's values and next moves past the run; otherwise nothing changes and the
    // driver's values stay. Returns whether the columns took them.
    static bool apply(std::vector<ColumnData> &columns, const std::vector<PgCapturedResult> &captured, size_t &next);

    // A timestamp with time zone as the server writes it ("2024-10-27 02:30:00+01") as the same instant in UTC,
    // without an offset ("2024-10-27 01:30:00"), for engines that keep no zone; empty for any other text (an
    // infinity, a BC instant).
    static QString utcText(QStringView serverText);
};
