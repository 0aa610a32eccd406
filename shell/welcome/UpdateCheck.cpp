/*
 * Asks the site for its version file and compares it with the program's version. Check does the
 * request and the comparison. BackgroundCheck, one object owned by the application, runs Check on
 * a thread of its own and brings the answer back to the main thread through a queued call. Its
 * report flag is set by a check from the menu, not at start-up, and decides whether "no update" or
 * a failure is shown; a newer version is shown either way.
 */
#include "shell/welcome/UpdateCheck.h"

#include "foundation/system/HttpError.h"
#include "foundation/system/ThreadProc.h"
#include "foundation/system/VersionHelper.h"
#include "foundation/system/WebHelper.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IUpdateWindow.h"
#include "shell/welcome/TWebUpdateForm.h"
#include "shell/welcome/WebSiteLinks.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>

namespace {

// The check running in the background, owned by the application so that it is stopped before the program ends.
class BackgroundCheck : public QObject
{
public:
    using QObject::QObject;
    // Destroyed with the application object, so a thread still waiting on the site is stopped
    // before the program ends.
    ~BackgroundCheck() override { stop(); }

    static BackgroundCheck *instance()
    {
        // A QPointer turns null once the object is deleted, so a new object is made if the
        // application already destroyed the old one.
        static QPointer<BackgroundCheck> check;
        if (!check)
            check = new BackgroundCheck(QCoreApplication::instance());
        return check;
    }

    bool running() const { return m_running; }

    void start(bool atStartup)
    {
        // Example: the start-up check is waiting with m_report false; a menu check now sets it
        // true, and that one answer is reported; another start-up call leaves the flag as it was.
        if (m_running) {
            // A check from the menu while the start-up one still waits reports what that one finds.
            m_report = m_report || !atStartup;
            return;
        }
        // Ends whatever the previous handle still holds before a new thread replaces it.
        stop();
        m_running = true;
        m_report = !atStartup;
        const QString version = VersionHelper::GetExeFullVersion();
        m_thread = ThreadProc::StartThreadProc([this, version](std::stop_token stop) {
            UpdateCheck::Outcome outcome;
            QString failure;
            try {
                outcome = UpdateCheck::Check(version, stop);
            } catch (const std::exception &e) {
                failure = UpdateCheck::FailureText(QString::fromUtf8(e.what()));
            }
            // A stopped check posts nothing, so cancel and stop show nothing even when the answer
            // already came.
            if (stop.stop_requested())
                return;
            // The queued call runs arrived on this object's thread; with this as context, Qt drops
            // the call if the object is gone first.
            QMetaObject::invokeMethod(
                this, [this, outcome, failure] { SlotGuard::run([&] { arrived(outcome, failure); }); },
                Qt::QueuedConnection);
        });
    }

    void stop()
    {
        m_running = false;
        m_report = false;
        try {
            ThreadProc::KillThreadProc(m_thread);
        } catch (const std::exception &) {
            // The routine keeps its failures to itself; nothing is left to report for a stopped check.
        }
    }

private:
    void arrived(const UpdateCheck::Outcome &outcome, QString failure)
    {
        // Read before stop, which clears it.
        const bool report = m_report;
        stop();
        if (failure.isEmpty()) {
            switch (outcome.result) {
            // A newer version opens the update window even for the quiet start-up check.
            case UpdateCheck::Result::Newer:
                updateWindow().showUpdate(outcome.siteVersion);
                return;
            case UpdateCheck::Result::NotNewer:
                if (report)
                    dialogs().message(QString(), Translation::TranslateText(QStringLiteral("No update is available!")),
                                      FormControl::MainForm());
                return;
            // Gets the general failure text and, like a thrown error, is shown only for a menu
            // check.
            case UpdateCheck::Result::Unreachable:
                failure = UpdateCheck::FailureText();
                break;
            }
        }
        if (report)
            FormControl::ShowErrorMsg(failure);
    }

    ThreadProc::Handle m_thread;
    bool m_running = false;
    bool m_report = false;
};

} // namespace

UpdateCheck::Outcome UpdateCheck::Check(const QString &programVersion, std::stop_token stop)
{
    Outcome outcome;
    // Only HttpError is caught here; other exceptions reach the caller, and on the background
    // thread they become failure text.
    try {
        outcome.siteVersion =
            QString::fromUtf8(WebHelper::Exchange(WebSiteLinks::VersionFile(), "GET", {}, Timeouts, stop).body);
    } catch (const HttpError &) {
        // No answer is the same as an empty version file: the site cannot say.
    }
    // An empty or failed reply gives Unreachable; a site version the comparison finds newer gives
    // Newer, any other NotNewer.
    if (outcome.siteVersion.isEmpty())
        outcome.result = Result::Unreachable;
    else
        outcome.result =
            VersionHelper::IsNewerVersion(programVersion, outcome.siteVersion) ? Result::Newer : Result::NotNewer;
    return outcome;
}

QString UpdateCheck::FailureText(const QString &detail)
{
    QString text =
        Translation::TranslateText(QStringLiteral("An error occurred while checking for updates! Check connection."));
    // The detail follows the general sentence after one space; the second line names the site for
    // a manual check.
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + detail;
    return text + TextFiles::LineEnd + Translation::TranslateText(QStringLiteral("Or check update manually on ")) +
           WebSiteLinks::Site();
}

void UpdateCheck::CheckForUpdateExecute(bool atStartup)
{
    BackgroundCheck::instance()->start(atStartup);
}

bool UpdateCheck::running()
{
    return BackgroundCheck::instance()->running();
}

void UpdateCheck::cancel()
{
    BackgroundCheck::instance()->stop();
}
