#pragma once

#include <QString>

#include <functional>

// Hides passwords in a failure's text before the error box shows it (and so before it can be copied or saved): a
// database's message may quote the statement that failed. Filled by the workbench, which knows the rules.
class ErrorTextMask
{
public:
    ErrorTextMask() = delete;

    static inline std::function<QString(const QString &text)> mask;
};
