#pragma once

// How one engine writes what the table designer builds: where comments go, which changes of a loaded table it
// takes and the statements for them. This class writes the standard forms, for an engine not known; each known
// engine has a class of its own, chosen once by the family of the connection.

#include "platform/ado/OdbcDriverFamily.h"

#include <QString>
#include <QStringList>

class TableDdl
{
public:
    // One loaded column as edited, for the statements that change it.
    struct ColumnChange
    {
        // The table and the column's name, as the statements write them.
        QString table;
        QString column;
        // The whole definition, as CREATE TABLE writes it.
        QString definition;
        // The new type with its sizes, and the old and new types as compared (see baseType).
        QString type;
        QString fromType;
        QString toType;
        bool typeChanged = false;
        bool defaultChanged = false;
        bool notNullChanged = false;
        bool commentChanged = false;
        // The default as an SQL expression; empty for none.
        QString defaultValue;
        bool notNull = false;
        QString commentLiteral;
    };

    // What the edits of a loaded table change, for the reasons they cannot be written.
    struct AlterChanges
    {
        QString table;
        // Loaded columns whose type, length, default, NOT NULL, UNIQUE or CHECK changed.
        QStringList changedColumns;
        // Added columns marked UNIQUE.
        QStringList uniqueColumnsAdded;
        bool keyChanged = false;
        bool hadKey = false;
        bool keyNameKnown = false;
    };

    virtual ~TableDdl() = default;

    // The statements of a family's engine.
    static const TableDdl &of(OdbcDriverFamily::Kind kind);

    // True where comments are COMMENT ON statements after the table's; false where the definitions hold them
    // or the engine keeps none.
    virtual bool commentStatements() const { return true; }
    // A column's comment at the end of its definition; empty where comments are statements of their own.
    virtual QString definitionComment(const QString &literal) const;
    // What follows the parentheses of CREATE TABLE for the table's comment.
    virtual QString tableOption(const QString &literal) const;
    QString columnComment(const QString &table, const QString &column, const QString &literal) const;
    QString tableComment(const QString &table, const QString &literal) const;
    // The statements that give a loaded table a new comment; alter is "ALTER TABLE name ".
    virtual QString commentChange(const QString &alter, const QString &table, const QString &literal) const;

    // Why the edits cannot be written: empty when they can.
    virtual QStringList refusals(const AlterChanges &changes) const;
    // True where a new NOT NULL may replace the nulls stored instead of refusing them.
    virtual bool notNullReplacesNulls() const { return false; }
    // True where views and triggers keep a renamed table's or column's old name as text.
    virtual bool viewsKeepOldNames() const { return false; }

    // True where a loaded table's primary key can be dropped and added.
    virtual bool changesKey() const { return true; }
    virtual QString dropKey(const QString &keyName) const;
    // An added column's definition, with its CHECK where the engine takes it only there.
    virtual QString addedColumn(const QString &definition, const QString &check) const;
    // True where UNIQUE and CHECK constraints are added to a loaded table by statements of their own.
    virtual bool addsConstraints() const { return true; }
    // The statements that change one loaded column; alter is the line break and "ALTER TABLE name ".
    virtual QString columnChange(const QString &alter, const ColumnChange &change) const;

protected:
    // What follows the new type in ALTER COLUMN ... TYPE: the conversion of the stored values, where needed.
    virtual QString typeConversion(const ColumnChange &change) const;
};
