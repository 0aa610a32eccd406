#pragma once

#include <QString>

// The one check a connection name passes before it becomes a registry key or a file name, and the one rule for
// comparing names: the store ignores letter case, so "Prod" and "PROD" are the same connection.
class ConnectionName
{
public:
    ConnectionName() = delete;

    // Why the name cannot be used, or empty text when it can.
    static QString problem(const QString &name);
    static bool isValid(const QString &name) { return problem(name).isEmpty(); }
    // Throws ConnectionError with the problem.
    static void validate(const QString &name);

    static bool same(const QString &a, const QString &b);
};
