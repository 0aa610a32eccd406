#pragma once

// What the version-control drivers and their window show beyond the small dialogs: a tool's printed text and
// the "Open from version control" dialog.

#include "foundation/services/Service.h"

#include <QString>

class IVersionControlServices
{
public:
    static constexpr const char *serviceName = "version control";

    virtual ~IVersionControlServices() = default;

    // The text a tool printed, under a title; a tool that printed nothing only reaches the status bar.
    virtual void showOutput(const QString &title, const QString &text) = 0;
    // The "Open from version control" dialog, shown modally.
    virtual void showCheckout() = 0;
};

inline IVersionControlServices &versionControlServices()
{
    return Service<IVersionControlServices>::get();
}
