#pragma once

#include <QString>
#include <QtGlobal>

// The reference loop of the fetch benchmarks: plain ODBC, six columns bound (integer, text, double, timestamp,
// integer, text), blocks of 1024 rows, every cell touched.
struct RawFetchResult
{
    qint64 rows = 0;
    qint64 checksum = 0;
    // The bytes of the values received: fixed types at their C size, text at its length.
    double bytes = 0;
};

RawFetchResult rawBlockFetch(const QString &odbc, const QString &sql);
