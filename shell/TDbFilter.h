#pragma once

#include <QString>
#include <QStringList>

// The kinds of statement the history shows after "Filter": a false flag hides rows of that kind.
struct TDbFilter
{
    bool EXEC = false;
    bool DDL = false;
    bool INSERT = false;
    bool DELETE = false;
    bool UPDATE = false;
    bool SELECT = false;
    bool ERROR = false;
    bool MERGE = false;
    bool TCL = false;
    bool DCL = false;
    bool PLAN = false;
    bool UNKNOWN = false;

    // The twelve kinds in the order of the fields.
    static const QStringList &kinds()
    {
        static const QStringList names{"EXEC",  "DDL",   "INSERT", "DELETE", "UPDATE", "SELECT",
                                       "ERROR", "MERGE", "TCL",    "DCL",    "PLAN",   "UNKNOWN"};
        return names;
    }
    bool &flag(int index)
    {
        bool *fields[] = {&EXEC, &DDL, &INSERT, &DELETE, &UPDATE, &SELECT, &ERROR, &MERGE, &TCL, &DCL, &PLAN, &UNKNOWN};
        return *fields[index];
    }
    bool flag(int index) const { return const_cast<TDbFilter *>(this)->flag(index); }
    // False only for one of the twelve kinds whose flag is off; other kinds ("EMPTY") always pass.
    bool passes(const QString &kind) const
    {
        const int index = int(kinds().indexOf(kind));
        return index < 0 || flag(index);
    }
};
