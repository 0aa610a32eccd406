#pragma once

// The SQL type names of field types, which the data layer above the connections knows.

#include "foundation/services/Service.h"
#include "platform/ado/TFieldType.h"

#include <QString>

class IFieldTypeNames
{
public:
    static constexpr const char *serviceName = "field type names";

    virtual ~IFieldTypeNames() = default;

    virtual QString sqlTypeName(TFieldType type) = 0;
};

inline IFieldTypeNames &fieldTypeNames()
{
    return Service<IFieldTypeNames>::get();
}
