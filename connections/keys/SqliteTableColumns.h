#pragma once

#include "connections/keys/TableColumns.h"

// SQLite's catalogue of a table: its table_info pragma, which keeps no comments.
class SqliteTableColumns : public TableColumns
{
protected:
    QList<Column> columns(TADOConnection &connection, const QString &table) const override;
    PrimaryKey key(TADOConnection &connection, const QString &table) const override;
};
