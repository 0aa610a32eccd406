/*
 * Declares the Bazaar driver: its display name, the settings key its program path is read from,
 * and its overrides of each version-control operation.
 */
#pragma once

#include "workbench/vcs/BasicVersionControl.h"

// Bazaar through brz (or bzr). The setting "BazaarPath" may name the program or its folder.
class Bazaar : public BasicVersionControl
{
public:
    static inline const QString Name = QStringLiteral("Bazaar");
    static inline const QString PathSetting = QStringLiteral("BazaarPath");

    Bazaar(const QString &workingFolder, const QString &file = QString());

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
    // The using declaration above keeps the base's parameterless Checkout callable here; without
    // it this overload would hide it.
    void Checkout(const QString &repository, const QString &path) override;
    QString Description() const override;
    [[noreturn]] void Error() const override;
};
