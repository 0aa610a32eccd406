#pragma once

#include <QString>

#include <stdexcept>

// The mobile gateway's server could not start.
class GatewayError : public std::runtime_error
{
public:
    explicit GatewayError(const QString &message);
};
