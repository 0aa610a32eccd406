#pragma once

#include "foundation/system/HttpTimeouts.h"

#include <QString>

#include <stop_token>

// The check for a newer program version: the site's version file against the program's own version.
class UpdateCheck
{
public:
    UpdateCheck() = delete;

    enum class Result { Newer, NotNewer, Unreachable };
    struct Outcome
    {
        Result result = Result::Unreachable;
        // The version file's text as it came.
        QString siteVersion;
    };

    // A short connect limit: the check also runs at start-up.
    static constexpr HttpTimeouts Timeouts{1000, 10000};

    // Waits for the site; a request for stop ends the wait.
    static Outcome Check(const QString &programVersion, std::stop_token stop = {});
    // The Options dialog's "Check for update", and the check at start-up. It returns at once: the site is asked on a
    // thread of its own and the answer is shown when it comes. A newer version shows the update window; otherwise
    // the menu's check says so. A failure shows the error box for the menu's check; at start-up it is not shown at
    // all, so a machine without network starts as quietly as one with it.
    static void CheckForUpdateExecute(bool atStartup);
    // A check asked for and not yet answered.
    static bool running();
    // Stops a running check without showing anything.
    static void cancel();
    // The error text of a failed check; detail is an exception's message.
    static QString FailureText(const QString &detail = QString());
};
