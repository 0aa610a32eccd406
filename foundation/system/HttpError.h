#pragma once

#include <QString>

#include <stdexcept>

// A web request that failed: refused, timed out, rejected certificate or an error status from the server.
class HttpError : public std::runtime_error
{
public:
    HttpError(const QString &message, int status = 0);

    // The HTTP status code, 0 when no answer came.
    int status() const { return m_status; }

private:
    int m_status;
};
