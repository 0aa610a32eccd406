#include "shell/welcome/UpdateCheck.h"

#include "foundation/system/VersionHelper.h"
#include "foundation/system/WebHelper.h"
#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/welcome/TWebUpdateForm.h"
#include "shell/welcome/WebSiteLinks.h"
#include "shell/windows/ShellMessage.h"

#include <QWidget>

#include <exception>

UpdateCheck::Outcome UpdateCheck::Check(const QString &programVersion)
{
    Outcome outcome;
    outcome.siteVersion = WebHelper::HttpGetText(WebSiteLinks::VersionFile(), Timeouts);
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
    if (!detail.isEmpty())
        text += QLatin1Char(' ') + detail;
    return text + QStringLiteral("\r\n") + Translation::TranslateText(QStringLiteral("Or check update manually on ")) +
           WebSiteLinks::Site();
}

void UpdateCheck::CheckForUpdateExecute(bool atStartup)
{
    QString failure;
    try {
        const Outcome outcome = Check(VersionHelper::GetExeFullVersion());
        switch (outcome.result) {
        case Result::Newer:
            if (host().showUpdate)
                host().showUpdate(outcome.siteVersion);
            else
                TWebUpdateForm::instance().showModal(outcome.siteVersion);
            return;
        case Result::NotNewer:
            if (!atStartup)
                ShellMessage::show(QString(), Translation::TranslateText(QStringLiteral("No update is available")));
            return;
        case Result::Unreachable:
            failure = FailureText();
            break;
        }
    } catch (const std::exception &e) {
        failure = FailureText(QString::fromUtf8(e.what()));
    }
    if (QWidget *splash = FormControl::Splash(); splash && splash->isVisible())
        splash->hide();
    if (atStartup) {
        if (const auto &status = FormFactory::host().showStatus)
            status(failure.section(QStringLiteral("\r\n"), 0, 0));
        return;
    }
    FormControl::ShowErrorMsg(failure);
}

UpdateCheck::Host &UpdateCheck::host()
{
    static Host hooks;
    return hooks;
}
