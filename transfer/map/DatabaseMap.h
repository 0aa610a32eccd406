#pragma once

// What the database map shows, apart from drawing it: the tables of one connection with their columns, types and
// key flags, the foreign-key pairs between them, the boxes' places in rows of fixed-width columns, and the text
// summary. TDataMapForm draws it.

#include "transfer/map/DrawTable.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class TADOConnection;

class DatabaseMap
{
public:
    // Box geometry in pixels.
    // Boxes stand apart by a gutter across and a gap down, so relation lines run between them, never over one.
    static constexpr int ColumnWidth = 290;
    static constexpr int BoxWidth = 245;
    static constexpr int Margin = 5;
    static constexpr int TopMargin = 10;
    static constexpr int RowGap = 30;
    static constexpr int HeaderHeight = 15;
    static constexpr int RowHeight = 20;
    static constexpr int FirstRowTop = 17;
    static int BoxHeight(int columns) { return columns * RowHeight + 35; }

    // What loading asks of the program; unset entries do nothing.
    struct Host
    {
        // Table names of a stored connection read another way (the connection pane's list), for a connection
        // whose own table list fails.
        std::function<QStringList(const QString &connectionName)> tablesFromConnection;
        // Loading progress: table i of the maximum; -1 when loading is over.
        std::function<void(int position, int maximum)> progress;
    };

    QStringList TableLst;
    QList<DrawTable> Arr;
    QStringList PrimaryKeyList;
    QStringList FKeyList;
    QStringList FK;
    QString InfoText;

    // Replaces everything with the tables of the open connection (system tables too when "SysTables" is set).
    void Load(TADOConnection &Selected, const QString &connectionName, const Host &host = Host());
    // Box i from the catalogue, or from the table's query when the catalogue fails.
    void FillTableInfo(TADOConnection &Selected, int i, const QString &table);
    // The four lists from the fields of "select * from <table> where 1=2"; what was read before an error stays.
    void ReadTableStructure(TADOConnection &Selected, const QString &table, QStringList &names, QStringList &types,
                            QStringList &primaryFlags, QStringList &foreignFlags) const;
    static QString BuildMapInfo(const QStringList &tables, const QStringList &pairs);

    // The boxes' rectangles for a drawing width, in Arr order, and the height of the whole map.
    struct Layout
    {
        QList<QRect> boxes;
        int height = 0;
    };
    static Layout LayoutBoxes(const QList<int> &columnCounts, int width);
    Layout layout(int width) const;
    // The order boxes are placed in: related tables next to each other.
    QList<int> placementOrder() const;

    // A foreign key between two boxes: the referenced table's box and column, the referencing one's. A column
    // not found in its box is -1.
    struct Relation
    {
        int from = -1;
        int fromColumn = -1;
        int to = -1;
        int toColumn = -1;
    };
    // The pairs of FK whose tables both have a box; the others are left out.
    QList<Relation> Relations() const;
    // The box of a table name: an exact match first, else one that differs only in letter case; -1 without one.
    int indexOfTable(const QString &name) const;
};
