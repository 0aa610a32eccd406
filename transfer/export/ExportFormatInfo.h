#pragma once

#include <QString>

// What an export format writes, as the wizard lists it and the save dialog offers it.
struct ExportFormatInfo
{
    QString caption;
    QString fileName;
    QString extension;
    // Label and pattern pairs separated by "|".
    QString filter;
};
