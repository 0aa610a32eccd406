#pragma once

#include <QString>

// A window that can search for the text typed into the main window's search box.
class IFindStrategy
{
public:
    virtual ~IFindStrategy() = default;
    virtual void Find(const QString &text) = 0;
};
