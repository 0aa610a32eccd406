#pragma once

#include "platform/ado/TParameter.h"

#include <memory>
#include <vector>

// The parameter list of a query or command, in statement order. The list holds exactly what the program
// puts in it; the statement text is never searched for markers.
class TParameters
{
public:
    // Appends a parameter and returns it; the list owns it.
    TParameter *createParameter(const QString &name, TFieldType dataType, TParameterDirection direction, int size,
                                const QVariant &value);
    // The first parameter of that name, compared without regard to case; nullptr when there is none.
    TParameter *findParam(const QString &name) const;
    // As findParam, but throws EADOError when there is none.
    TParameter *paramByName(const QString &name) const;
    TParameter *items(int index) const;
    TParameter *operator[](int index) const { return items(index); }
    int count() const { return int(m_items.size()); }
    void remove(int index);
    void clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TParameter>> m_items;
};
