#pragma once

#include "workbench/services/IVersionControlServices.h"

// A tool's printed text in the output dialog over the main window, its completion in the status bar, and the
// checkout dialog.
class AppVersionControlServices : public IVersionControlServices
{
public:
    void showOutput(const QString &title, const QString &text) override;
    void showCheckout() override;
};
