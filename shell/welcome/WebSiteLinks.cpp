/*
 * Builds the site's addresses from the stored setting and tells web addresses from others.
 */
#include "shell/welcome/WebSiteLinks.h"

#include "foundation/settings/DataDir.h"
#include "foundation/system/VersionHelper.h"

#include <QUrl>

QString WebSiteLinks::Site()
{
    QString site = DataDir::GetWebSite().trimmed();
    // Every trailing slash goes, so a setting ending in two slashes still gives one slash before
    // each file name.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

QString WebSiteLinks::VersionFile()
{
    return Site() + QStringLiteral("/version.txt");
}

QString WebSiteLinks::ChangeList()
{
    return Site() + QStringLiteral("/changelog.txt");
}

QString WebSiteLinks::News()
{
    // The program version becomes the page fragment, so the browser jumps to that version's entry.
    return Site() + QStringLiteral("/changelog.html#") + VersionHelper::GetExeVersion();
}

QString WebSiteLinks::Help()
{
    return Site() + QStringLiteral("/help.html");
}

bool WebSiteLinks::IsWebAddress(const QString &address)
{
    const QUrl url(address.trimmed());
    const QString scheme = url.scheme().toLower();
    // The scheme is compared without case; no host, or a scheme such as file, is refused.
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}
