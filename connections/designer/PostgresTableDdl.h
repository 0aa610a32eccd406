#pragma once

#include "connections/designer/TableDdl.h"

// PostgreSQL's table statements: the standard ones, with a cast of the stored values where a column changes to
// another kind of type.
class PostgresTableDdl : public TableDdl
{
protected:
    QString typeConversion(const ColumnChange &change) const override;
};
