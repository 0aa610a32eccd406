#pragma once

#include "connections/services/IFieldTypeNames.h"

// Field types named as the result grids name them.
class AppFieldTypeNames : public IFieldTypeNames
{
public:
    QString sqlTypeName(TFieldType type) override;
};
