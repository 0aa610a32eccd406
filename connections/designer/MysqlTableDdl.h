#pragma once

#include "connections/designer/TableDdl.h"

// The MySQL family's table statements: comments inside the definitions and the table's options, a changed column
// written whole by MODIFY, the primary key dropped without a name.
class MysqlTableDdl : public TableDdl
{
public:
    bool commentStatements() const override { return false; }
    QString definitionComment(const QString &literal) const override;
    QString tableOption(const QString &literal) const override;
    QString commentChange(const QString &alter, const QString &table, const QString &literal) const override;
    QStringList refusals(const AlterChanges &changes) const override;
    // Outside strict mode the server fills the nulls in with 0 or an empty text instead of refusing.
    bool notNullReplacesNulls() const override { return true; }
    // The server keeps views and trigger bodies as text: they go on naming what was renamed.
    bool viewsKeepOldNames() const override { return true; }
    QString dropKey(const QString &keyName) const override;
    QString columnChange(const QString &alter, const ColumnChange &change) const override;
};
