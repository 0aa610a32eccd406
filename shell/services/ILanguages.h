#pragma once

// The program's languages, for the Options dialog.

#include "foundation/services/Service.h"

#include <QString>

class ILanguages
{
public:
    static constexpr const char *serviceName = "languages";

    virtual ~ILanguages() = default;

    // Applies a language file.
    virtual void changeLanguage(const QString &file) = 0;
    // The languages window, shown modally.
    virtual void showLanguages() = 0;
};

inline ILanguages &languages()
{
    return Service<ILanguages>::get();
}
