#pragma once

#include <QString>

// psqlODBC's declare/fetch mode sends a text that starts with SELECT or WITH as
// "declare ... cursor with hold for <text>;fetch ...", so that large results come in blocks. Some such
// statements cannot stand inside DECLARE (SELECT ... INTO, WITH holding INSERT, UPDATE, DELETE or MERGE) and a
// text ending in a "--" comment hides the fetch. This gives the text to send so that each runs as psql runs it.
class DeclareFetchText
{
public:
    // sql unchanged where the driver may wrap it as it is; with a line break after a final "--" comment; led by
    // an empty comment, which the driver does not wrap, where DECLARE would refuse it.
    static QString forDriver(const QString &sql);
};
