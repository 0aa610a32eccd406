#pragma once

// What the table designer edits, without its widgets: the column grid (row 0 is the header), the copy of it
// taken when an existing table was loaded, the mode, and the CREATE or ALTER script built from them.

#include "connections/SqlNames.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TADOConnection;
class TableDdl;

class TableDesign
{
public:
    enum Column {
        PkColumn,
        NameColumn,
        TypeColumn,
        LengthColumn,
        DefaultColumn,
        NotNullColumn,
        UniqueColumn,
        CheckColumn,
        CommentColumn,
        ColumnCount
    };

    // How names and texts go into the script, and for which server: the rules every generated statement
    // of the program follows.
    using Quoting = SqlNames;

    // One column of a loaded table.
    struct LoadedColumn
    {
        QString name;
        QString typeName{};
        qint64 size = 0;
        // The declared sizes ("10,2", "'a','b'"); when set, size is not used.
        QString length{};
        QString defaultText{};
        bool notNull = false;
        QString comment{};
        bool primaryKey = false;
        // Written after the type and length of the column as loaded: its own character set and collation.
        QString collation{};
        // Written after the default: what the column is besides its type (MySQL's AUTO_INCREMENT, or the
        // generation of a generated column, which then has no default or NOT NULL of its own).
        QString extra{};
    };

    static const QStringList &headerTexts();
    // The data-type drop-down.
    static const QStringList &Item();
    static inline const QString DefaultTableName = QStringLiteral("T1");
    static inline const QString PkMark = QStringLiteral("PK");

    TableDesign();

    // Rows of the grid, header included; every row holds ColumnCount cells and, after them, the name the
    // row was loaded as, its collation clause and its extra clause.
    QList<QStringList> TableGrid;
    // The grid as loaded for an ALTER; empty in create mode.
    QList<QStringList> CompareGrid;
    bool IsCreate = true;
    QString AlterName;
    QString TableName = DefaultTableName;
    QString Comment;
    // The table's comment as loaded.
    QString AlterComment;
    // The name of the loaded table's primary key, where the server drops a key by its name.
    QString AlterKeyName;
    // The data row the row commands work on.
    int SelIndex = 1;
    Quoting quoting;

    int rowCount() const { return int(TableGrid.size()); }
    int lastRow() const { return rowCount() - 1; }
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString &text);
    void setSelIndex(int row);

    // The header and one empty data row.
    void Reset();
    void AddItem();
    void DeleteOneRow();
    // Marks row SelIndex as the only key column.
    void SetPrimaryKey();
    void FieldTOP();
    void FieldDOWN();
    // Appends a row from a template: the name, then type, length, default, not null, unique, check, comment.
    void appendTemplate(const QStringList &fields);
    // Row SelIndex as a template (columns 1 to 8).
    QStringList templateOf(int row) const;

    // Fills the grid from a table's columns and keeps the copy that the ALTER script compares with. A type
    // declared with sizes ("VARCHAR(20)") goes into the type and length cells.
    void loadTable(const QString &tableName, const QList<LoadedColumn> &columns, const QString &comment = QString());
    // The column a data row was loaded as; empty for a row added since.
    QString originOf(int row) const;

    // Why the edits cannot be written for this server (SQLite cannot change a column); empty when they can.
    QString refusal() const;
    // Loaded columns whose new type, size or NOT NULL may not hold every stored value (a shorter text, fewer
    // digits, another kind of type), and the question to ask before such a script is handed on.
    QStringList risks() const;
    QString warning() const;

    QString BuildScript() const;
    QString BuildCreateTableScript() const;
    QString BuildAlterTableScript() const;

    // Empty once every blank character is removed.
    static bool isBlank(const QString &text);

private:
    // The statements of the engine quoting is for.
    const TableDdl &ddl() const;
    QString lengthPart(int row) const;
    QString notNullPart(int row) const;
    // The default cell as an SQL expression: numbers, quoted texts, calls and the current-time words as
    // typed, anything else as a text literal.
    QString defaultPart(int row) const;
    // Name, type, length, NOT NULL, default and (on MySQL) the comment: a whole column definition.
    QString definition(int row) const;
    bool changed(int row, int saved, int first, int last) const;
    QString comment(const QString &table, int row) const;
    // The key columns as loaded and as edited, by the names they were loaded as; added columns by their names.
    QStringList keyBefore() const;
    QStringList keyAfter() const;
    bool keyChanged() const;
    static bool nameExists(const QList<QStringList> &grid, const QString &name);
    static int rowOfName(const QList<QStringList> &grid, const QString &name);
};
