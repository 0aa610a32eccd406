#pragma once

#include <QString>

// The program's version, taken from the build's project version, and comparison of version texts.
class VersionHelper
{
public:
    VersionHelper() = delete;

    // "major.minor".
    static QString GetExeVersion();
    // Four parts joined by ".", missing parts written as 0.
    static QString GetExeFullVersion();
    // True when other is a higher version than current. Blanks and line breaks around either text are ignored,
    // missing or non-numeric parts count as 0; equal or empty texts are never newer.
    static bool IsNewerVersion(const QString &current, const QString &other);
};
