#pragma once

#include "connections/keys/TableColumns.h"

// PostgreSQL's catalogue of a table: pg_attribute and pg_constraint, the table named as the server reads a
// typed name.
class PostgresTableColumns : public TableColumns
{
protected:
    QList<Column> columns(TADOConnection &connection, const QString &table) const override;
    PrimaryKey key(TADOConnection &connection, const QString &table) const override;
    QString comment(TADOConnection &connection, const QString &table) const override;
};
