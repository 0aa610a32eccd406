#pragma once

#include <QString>

#include <stdexcept>

// A report that cannot be saved or run as it stands (a bad file name, a part without a query).
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);
};
