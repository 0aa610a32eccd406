#pragma once

#include "workbench/vcs/BasicVersionControl.h"

// Mercurial through hg. The setting "MercPath" may name the program or its folder.
class Mercurial : public BasicVersionControl
{
public:
    static inline const QString Name = QStringLiteral("Mercurial");
    static inline const QString PathSetting = QStringLiteral("MercPath");
    // Where the repository browser serves the working folder: the loopback address only.
    static inline const QString ServeAddress = QStringLiteral("127.0.0.1");
    static constexpr int ServePort = 8000;

    Mercurial(const QString &workingFolder, const QString &file = QString());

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
