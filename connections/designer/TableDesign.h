#pragma once

// What the table designer edits, without its widgets: the column grid (row 0 is the header), the copy of it
// taken when an existing table was loaded, the mode, and the CREATE or ALTER script built from them.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class TADOConnection;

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

    // How names and texts go into the script: names quoted part by part where they need it, texts as
    // literals with inner quotes doubled (and backslashes for servers that read escapes).
    struct Quoting
    {
        std::function<QString(const QString &name)> name;
        // The driver's identifier quote; blank when it has none.
        QString quote = QStringLiteral("\"");
        bool backslashEscapes = false;

        // The driver's rules of an open connection; ANSI double quotes without one.
        static Quoting of(const TADOConnection *connection);
        // A qualified name as typed: owner and name, each quoted where it needs it.
        QString quoteName(const QString &text) const;
        // One raw name (a column): dots and quotes in it are part of the name.
        QString quotePart(const QString &text) const;
        QString literal(const QString &text) const;
    };

    // One column of a loaded table.
    struct LoadedColumn
    {
        QString name;
        QString typeName;
        qint64 size = 0;
    };

    static const QStringList &headerTexts();
    // The data-type drop-down.
    static const QStringList &Item();
    static inline const QString DefaultTableName = QStringLiteral("T1");
    static inline const QString PkMark = QStringLiteral("PK");

    TableDesign();

    // Rows of the grid, header included; every row holds ColumnCount cells.
    QList<QStringList> TableGrid;
    // The grid as loaded for an ALTER; empty in create mode.
    QList<QStringList> CompareGrid;
    bool IsCreate = true;
    QString AlterName;
    QString TableName = DefaultTableName;
    QString Comment;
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

    // Fills the grid from a table's columns and keeps the copy that the ALTER script compares with.
    void loadTable(const QString &tableName, const QList<LoadedColumn> &columns);

    QString BuildScript() const;
    QString BuildCreateTableScript() const;
    QString BuildAlterTableScript() const;

    // Empty once every blank character is removed.
    static bool isBlank(const QString &text);

private:
    QString lengthPart(int row) const;
    QString notNullPart(int row) const;
    static bool nameExists(const QList<QStringList> &grid, const QString &name);
    static int rowOfName(const QList<QStringList> &grid, const QString &name);
};
