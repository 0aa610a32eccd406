/*
 * Gives field types the SQL names that DatasetHelpers uses for result grids.
 */
#include "app/AppFieldTypeNames.h"

#include "workbench/results/DatasetHelpers.h"

QString AppFieldTypeNames::sqlTypeName(TFieldType type)
{
    return DatasetHelpers::FieldTypeToSQLName(type);
}
