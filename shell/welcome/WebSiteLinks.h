#pragma once

#include <QString>

// The addresses on the maker's web site, all built from the setting "Website".
class WebSiteLinks
{
public:
    WebSiteLinks() = delete;

    // The site address without trailing "/".
    static QString Site();
    // The newest version's number.
    static QString VersionFile();
    // The change list the update window shows.
    static QString ChangeList();
    // The news page of this program version.
    static QString News();
    static QString Help();
    // True for http and https addresses, the only ones handed to the browser.
    static bool IsWebAddress(const QString &address);
};
