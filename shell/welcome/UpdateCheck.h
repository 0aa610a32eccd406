#pragma once

#include "foundation/system/HttpTimeouts.h"

#include <QString>

#include <functional>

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

    static Outcome Check(const QString &programVersion);
    // The Options dialog's "Check for update". A newer version shows the update window; otherwise the menu's check
    // says so. A failure shows the error box for the menu's check; at start-up it only goes to the status bar, so a
    // machine without network is not greeted by a box on every start.
    static void CheckForUpdateExecute(bool atStartup);
    // The error text of a failed check; detail is an exception's message.
    static QString FailureText(const QString &detail = QString());

    // Tests put their own in place of the modal update window.
    struct Host
    {
        std::function<void(const QString &siteVersion)> showUpdate;
    };
    static Host &host();
};
