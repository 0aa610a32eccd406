#pragma once

#include "platform/registry/RegistryError.h"

// A write that found the store's write lock held by another program for longer than the store waits.
class RegistryLocked : public RegistryError
{
public:
    RegistryLocked(const QString &message, const QString &path)
        : RegistryError(message)
        , m_path(path)
    {}
    QString path() const { return m_path; }

private:
    QString m_path;
};
