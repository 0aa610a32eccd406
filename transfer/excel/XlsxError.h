#pragma once

#include <QString>

#include <stdexcept>

// A workbook that could not be read or written, or a cell outside what a worksheet holds.
class XlsxError : public std::runtime_error
{
public:
    explicit XlsxError(const QString &message);
};
