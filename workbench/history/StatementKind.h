#pragma once

#include <QString>

// The classifier's kind of a statement, remembered for the last statement asked about: the script runner and
// the history ask about every statement of a script in turn, and the second answer then costs one comparison.
class StatementKind
{
public:
    StatementKind() = delete;

    // The reference holds until the next call on this thread.
    static const QString &of(const QString &statement);
    // Takes a kind found by a reader that classified the statement on its way (the script runner).
    static void remember(const QString &statement, const QString &kind);

    // A result that starts with this is of a statement the runner did not send (a command of the engine's own
    // client), the reason after it: no failure. Such a statement shows as of the kind notRunKind.
    static inline const QString notRunResult = QStringLiteral("Not run: ");
    static inline const QString notRunKind = QStringLiteral("NOT RUN");
};
