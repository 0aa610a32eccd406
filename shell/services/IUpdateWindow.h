#pragma once

// The window that offers a newer version of the program; the tests note the offer instead.

#include "foundation/services/Service.h"

#include <QString>

class IUpdateWindow
{
public:
    static constexpr const char *serviceName = "update window";

    virtual ~IUpdateWindow() = default;

    // Shown modally.
    virtual void showUpdate(const QString &siteVersion) = 0;
};

inline IUpdateWindow &updateWindow()
{
    return Service<IUpdateWindow>::get();
}
