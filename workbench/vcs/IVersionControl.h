#pragma once

// What the program asks of a version-control tool. A driver is held through std::shared_ptr and lives as long
// as a reference to it. Operations that fail raise exceptions with the message a user should read.

#include <QString>

#include <memory>

class IVersionControl
{
public:
    virtual ~IVersionControl() = default;

    virtual void Add() = 0;
    virtual void Commit(const QString &comment) = 0;
    virtual void Log() = 0;
    virtual void Status() = 0;
    virtual void Update() = 0;
    virtual void Diff(const QString &projectFile) = 0;
    virtual void Revert() = 0;
    virtual void RepoBrowser() = 0;
    virtual void Setting() = 0;
    virtual void About() = 0;
    virtual void Init() = 0;
    virtual void Checkout() = 0;
    virtual void Checkout(const QString &repository, const QString &path) = 0;
    virtual void CustomCommand(const QString &command) = 0;
    virtual QString Description() const = 0;
};

using VersionControlPtr = std::shared_ptr<IVersionControl>;
