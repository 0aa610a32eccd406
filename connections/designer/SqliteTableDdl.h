#pragma once

#include "connections/designer/TableDdl.h"

// SQLite's table statements: no comments, and ALTER TABLE only renames and adds columns (a CHECK inside the added
// column's definition), so other changes of a loaded table are refused with the way round them.
class SqliteTableDdl : public TableDdl
{
public:
    bool commentStatements() const override { return false; }
    QString commentChange(const QString &alter, const QString &table, const QString &literal) const override;
    QStringList refusals(const AlterChanges &changes) const override;
    bool changesKey() const override { return false; }
    QString addedColumn(const QString &definition, const QString &check) const override;
    bool addsConstraints() const override { return false; }
    QString columnChange(const QString &alter, const ColumnChange &change) const override;
};
