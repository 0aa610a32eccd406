#pragma once

#include "workbench/SqlDialect.h"

#include <QString>

// The classifier's kind of a statement, remembered for the last statement asked about: the script runner and
// the history ask about every statement of a script in turn, and the second answer then costs one comparison.
class StatementKind
{
public:
    StatementKind() = delete;

    static QString of(const QString &statement);
    // As of(), reading the text with the quoting forms of its engine; the answer is the one of() then gives.
    static QString of(const QString &statement, const SqlDialect &dialect);
};
