#pragma once

#include "workbench/vcs/BasicVersionControl.h"

// Git. gitInstallDir (the setting "InitDirectory") may name the program or its folder; else git on the search path.
class Git : public BasicVersionControl
{
public:
    static inline const QString Name = QStringLiteral("GIT");

    Git(const QString &workingFolder, const QString &file, const QString &gitInstallDir);

    void Add() override;
    void Commit(const QString &comment) override;
    void Log() override;
    void Status() override;
    void Update() override;
    void Diff(const QString &projectFile) override;
    void Revert() override;
    void RepoBrowser() override;
    void Setting() override;
    void About() override;
    void Init() override;
    using BasicVersionControl::Checkout;
    void Checkout(const QString &repository, const QString &path) override;
    QString Description() const override;
    [[noreturn]] void Error() const override;
};
