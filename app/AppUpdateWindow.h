#pragma once

#include "shell/services/IUpdateWindow.h"

// The shell's update window.
class AppUpdateWindow : public IUpdateWindow
{
public:
    void showUpdate(const QString &siteVersion) override;
};
