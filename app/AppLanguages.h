#pragma once

#include "shell/services/ILanguages.h"

// The languages window of the run.
class AppLanguages : public ILanguages
{
public:
    void changeLanguage(const QString &file) override;
    void showLanguages() override;
};
