#pragma once

#include <QString>

#include <stdexcept>

// The system refused to watch a folder; the message names the folder and the system's reason.
class NotifyError : public std::runtime_error
{
public:
    NotifyError(const QString &folder, int systemError);

    int systemError() const { return m_systemError; }

private:
    int m_systemError;
};
