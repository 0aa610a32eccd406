/*
 * Gathers a database's tables, columns and key flags into the boxes of a map, and arranges those
 * boxes on a grid of a given width. Load fills TableLst, the key column lists, Arr (one entry per
 * table), FK and InfoText in that order. The key lists come before the columns because the
 * columns' flags are taken from them. layout orders the boxes so that tables joined by foreign
 * keys come close together, places them with LayoutBoxes and maps the rectangles back to Arr's
 * order. Relations turns the FK strings into index pairs between those boxes.
 */
#include "transfer/map/DatabaseMap.h"

#include "connections/keys/CatalogKeys.h"
#include "connections/schema/SchemaSettings.h"
#include "foundation/settings/Cfg.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "workbench/results/DatasetHelpers.h"

#include <QSet>

#include <exception>

namespace {

// Passes the UTF-8 literal through the program's translation lookup.
QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// A field's kind as its type class names it ("String", "Integer"), for tables the catalogue does not describe.
QString fieldClassName(TFieldType type)
{
    using FT = TFieldType;
    // Several types share a name: ftFixedChar and ftFixedWideChar read as "String", and every
    // unlisted type reads as "Variant".
    switch (type) {
    case FT::ftString:
        return QStringLiteral("String");
    case FT::ftWideString:
        return QStringLiteral("WideString");
    case FT::ftFixedChar:
    case FT::ftFixedWideChar:
        return QStringLiteral("String");
    case FT::ftSmallint:
    case FT::ftShortint:
        return QStringLiteral("Smallint");
    case FT::ftInteger:
        return QStringLiteral("Integer");
    case FT::ftWord:
    case FT::ftByte:
        return QStringLiteral("Word");
    case FT::ftLongWord:
        return QStringLiteral("LongWord");
    case FT::ftAutoInc:
        return QStringLiteral("AutoInc");
    case FT::ftLargeint:
        return QStringLiteral("Largeint");
    case FT::ftBoolean:
        return QStringLiteral("Boolean");
    case FT::ftFloat:
    case FT::ftSingle:
    case FT::ftExtended:
        return QStringLiteral("Float");
    case FT::ftCurrency:
        return QStringLiteral("Currency");
    case FT::ftBCD:
        return QStringLiteral("BCD");
    case FT::ftFMTBcd:
        return QStringLiteral("FMTBCD");
    case FT::ftDate:
        return QStringLiteral("Date");
    case FT::ftTime:
        return QStringLiteral("Time");
    case FT::ftDateTime:
        return QStringLiteral("DateTime");
    case FT::ftTimeStamp:
    case FT::ftOraTimeStamp:
        return QStringLiteral("SQLTimeStamp");
    case FT::ftBytes:
        return QStringLiteral("Bytes");
    case FT::ftVarBytes:
        return QStringLiteral("VarBytes");
    case FT::ftMemo:
    case FT::ftFmtMemo:
        return QStringLiteral("Memo");
    case FT::ftWideMemo:
        return QStringLiteral("WideMemo");
    case FT::ftGuid:
        return QStringLiteral("Guid");
    case FT::ftBlob:
    case FT::ftGraphic:
    case FT::ftTypedBinary:
    case FT::ftOraBlob:
        return QStringLiteral("Blob");
    default:
        return QStringLiteral("Variant");
    }
}

QString keyEntry(const QString &table, const QString &column)
{
    // Key entries are compared in this upper-case form, so "Orders" and "Id" give "ORDERS ID".
    return table.toUpper() + QLatin1Char(' ') + column.toUpper();
}

} // namespace

void DatabaseMap::Load(TADOConnection &Selected, const QString &connectionName, const Host &host)
{
    // The box data of an earlier load is dropped before anything here can throw.
    TableLst.clear();
    Arr.clear();
    FK.clear();
    InfoText.clear();
    try {
        Selected.GetTableNames(TableLst, Cfg::GetBool(SchemaSettings::SysTables, false));
    } catch (const std::exception &) {
        // Without a fallback the catalogue's error goes to the caller; with one, the host supplies
        // the names for this connection.
        if (!host.tablesFromConnection)
            throw;
        TableLst = host.tablesFromConnection(connectionName);
    }
    // The key lists are read before the columns because FillTableInfo and ReadTableStructure take
    // the P and F flags from them.
    FKeyList = CatalogKeys::GetKeyColumnList(Selected, TableLst, CatalogKeys::ForeignKeys);
    PrimaryKeyList = CatalogKeys::GetKeyColumnList(Selected, TableLst, CatalogKeys::PrimaryKeys);
    Arr.resize(TableLst.size());
    for (int i = 0; i < TableLst.size(); ++i) {
        // Progress reports the table about to be read against the last index. A final -1 marks the
        // end, so an empty list reports -1 of -1.
        if (host.progress)
            host.progress(i, int(TableLst.size()) - 1);
        Arr[i].SetTableName(TableLst[i]);
        FillTableInfo(Selected, i, TableLst[i]);
    }
    if (host.progress)
        host.progress(-1, int(TableLst.size()) - 1);
    // FK is read once the boxes exist, and Relations later resolves its pairs against the boxes'
    // table names.
    FK = CatalogKeys::GetForeignKeyPairs(Selected, TableLst);
    InfoText = BuildMapInfo(TableLst, FK);
}

void DatabaseMap::FillTableInfo(TADOConnection &Selected, int i, const QString &table)
{
    QStringList names, types, primaryFlags, foreignFlags;
    try {
        CatalogKeys::GetColumnsWithKeyFlags(Selected, table, names, types, primaryFlags, foreignFlags, PrimaryKeyList,
                                            FKeyList, &DatasetHelpers::VarTypeName);
    } catch (const std::exception &) {
        // The lists are emptied so that the fallback does not append to anything the failed call
        // left in them.
        names.clear();
        types.clear();
        primaryFlags.clear();
        foreignFlags.clear();
        ReadTableStructure(Selected, table, names, types, primaryFlags, foreignFlags);
    }
    // The lists are moved into the box and are not used here afterwards.
    Arr[i].SetFields(std::move(names));
    Arr[i].SetFieldTypes(std::move(types));
    Arr[i].SetPrimaryKeys(std::move(primaryFlags));
    Arr[i].SetForeignKeys(std::move(foreignFlags));
}

// Fallback for when the catalogue fails: the columns are read off an opened query, and the key
// flags are looked up in the lists Load read.
void DatabaseMap::ReadTableStructure(TADOConnection &Selected, const QString &table, QStringList &names,
                                     QStringList &types, QStringList &primaryFlags, QStringList &foreignFlags) const
{
    TADOQuery Qry;
    Qry.setConnection(&Selected);
    Qry.setLockType(TLockType::ltReadOnly);
    const QString select = QStringLiteral("select * from ") + Selected.quoteIdentifier(table);
    try {
        // The always-false condition yields the fields without fetching rows; if that query fails,
        // the plain select is tried instead.
        DatasetHelpers::OpenQuery(Qry, select + QStringLiteral(" where 1=2"));
    } catch (const std::exception &) {
        try {
            DatasetHelpers::OpenQuery(Qry, select);
        } catch (const std::exception &) {
            // The table cannot be read at all: its box stays empty.
            return;
        }
    }
    const QSet<QString> primary(PrimaryKeyList.cbegin(), PrimaryKeyList.cend());
    const QSet<QString> foreign(FKeyList.cbegin(), FKeyList.cend());
    // Only the part after the last dot is used for the key lookup, so "dbo.Orders" with column
    // "Id" looks for "ORDERS ID".
    const QString bareName = table.section(QLatin1Char('.'), -1);
    for (int k = 0; k < Qry.fieldCount(); ++k) {
        const TField *field = Qry.fields(k);
        names.append(field->fieldName());
        const qint64 size = field->size();
        // A field without a size still gets the separating space, as in "Integer ", while a sized
        // one reads "String (50)".
        types.append(QStringLiteral("%1 %2").arg(fieldClassName(field->dataType()),
                                                 size > 0 ? QStringLiteral("(%1)").arg(size) : QString()));
        const QString entry = keyEntry(bareName, field->fieldName());
        // Flags are kept per column, "P" or "N" and "F" or "N", in the same order as names.
        primaryFlags.append(primary.contains(entry) ? QStringLiteral("P") : QStringLiteral("N"));
        foreignFlags.append(foreign.contains(entry) ? QStringLiteral("F") : QStringLiteral("N"));
    }
}

// Puts one entry on each line: the table names between two "---" lines, then the translated count
// label with the number directly after it, the foreign-keys label, and each pair.
QString DatabaseMap::BuildMapInfo(const QStringList &tables, const QStringList &pairs)
{
    const QString br = QStringLiteral("\n");
    QString names;
    for (const QString &table : tables)
        names += table + br;
    QString tail = translated("Count") + QString::number(tables.size()) + br + translated("Foreign keys") + br;
    for (const QString &pair : pairs)
        tail += pair + br;
    return translated("Tables") + br + QStringLiteral("---") + br + names + QStringLiteral("---") + br + tail;
}

// Fills rows left to right and starts a new row when another column would not fit in width. With a
// width below 2 * ColumnWidth + Margin, every box gets a row of its own. Each row is as high as
// its tallest box plus RowGap.
DatabaseMap::Layout DatabaseMap::LayoutBoxes(const QList<int> &columnCounts, int width)
{
    Layout result;
    int col = 0;
    int rowTop = 0;
    int rowHeight = 0;
    for (const int columns : columnCounts) {
        const int h = BoxHeight(columns);
        result.boxes.append(QRect(col * ColumnWidth + Margin, rowTop + TopMargin, BoxWidth, h));
        rowHeight = qMax(rowHeight, h + RowGap);
        if (width < col * ColumnWidth + 2 * ColumnWidth + Margin) {
            col = 0;
            rowTop += rowHeight;
            rowHeight = 0;
        } else {
            ++col;
        }
    }
    // The row still open counts too, so the last boxes are inside the map.
    result.height = columnCounts.isEmpty() ? 0 : rowTop + rowHeight + TopMargin;
    return result;
}

QList<int> DatabaseMap::placementOrder() const
{
    // Tables joined by foreign keys are placed one after the other, walking outwards from the most connected
    // table, so that related boxes land side by side or in the next row.
    const qsizetype count = Arr.size();
    // Self-references are left out, and two tables joined by two keys list each other twice, which
    // raises both counts.
    QList<QList<int>> neighbours(count);
    for (const Relation &relation : Relations()) {
        if (relation.from == relation.to)
            continue;
        neighbours[relation.from].append(relation.to);
        neighbours[relation.to].append(relation.from);
    }
    QList<int> order;
    order.reserve(count);
    QList<bool> placed(count, false);
    while (order.size() < count) {
        // The next start is the unplaced table with the most neighbours; ties go to the lowest
        // index, since only a strictly larger count replaces the current choice.
        int start = -1;
        for (int i = 0; i < count; ++i)
            if (!placed[i] && (start < 0 || neighbours[i].size() > neighbours[start].size()))
                start = i;
        placed[start] = true;
        order.append(start);
        // This is a breadth-first walk: order grows while it is scanned, so the tables found from
        // each entry are visited in turn until the start's whole connected group is placed.
        for (qsizetype next = order.size() - 1; next < order.size(); ++next) {
            for (const int other : std::as_const(neighbours[order[next]])) {
                if (!placed[other]) {
                    placed[other] = true;
                    order.append(other);
                }
            }
        }
    }
    return order;
}

DatabaseMap::Layout DatabaseMap::layout(int width) const
{
    const QList<int> order = placementOrder();
    QList<int> counts;
    counts.reserve(Arr.size());
    // counts[k] belongs to the k-th placed table, not to Arr[k].
    for (const int box : order)
        counts.append(Arr[box].GetFieldCount());
    const Layout placed = LayoutBoxes(counts, width);
    // Back in Arr order.
    Layout result;
    result.height = placed.height;
    result.boxes.resize(Arr.size());
    // boxes[i] becomes the rectangle of Arr[i] again.
    for (qsizetype i = 0; i < order.size(); ++i)
        result.boxes[order[i]] = placed.boxes[i];
    return result;
}

int DatabaseMap::indexOfTable(const QString &name) const
{
    // An exact match wins wherever it stands; otherwise the result is the first case-insensitive
    // match, or -1 when there is none.
    int folded = -1;
    for (int i = 0; i < Arr.size(); ++i) {
        const QString boxName = Arr[i].GetTableName();
        if (boxName == name)
            return i;
        if (folded < 0 && boxName.compare(name, Qt::CaseInsensitive) == 0)
            folded = i;
    }
    return folded;
}

QList<DatabaseMap::Relation> DatabaseMap::Relations() const
{
    QList<Relation> relations;
    // Finds a column's position within a box, ignoring case; it gives -1 when the box has no such
    // column, and the relation keeps that -1.
    const auto columnOf = [this](int box, const QString &column) {
        const QStringList &fields = Arr[box].GetFields();
        for (int k = 0; k < fields.size(); ++k) {
            if (fields[k].compare(column, Qt::CaseInsensitive) == 0)
                return k;
        }
        return -1;
    };
    for (const QString &pair : FK) {
        // Each pair is the referenced column, a space, then the referencing column: "Customers.Id
        // Orders.CustomerId" gives from Customers column Id and to Orders column CustomerId.
        const QString referenced = pair.section(QLatin1Char(' '), 0, 0);
        const QString referencing = pair.section(QLatin1Char(' '), 1);
        // The column follows the last dot: table names may carry an owner.
        const QString fromTable = referenced.section(QLatin1Char('.'), 0, -2);
        const QString toTable = referencing.section(QLatin1Char('.'), 0, -2);
        Relation relation;
        relation.from = indexOfTable(fromTable);
        relation.to = indexOfTable(toTable);
        // Pairs that name a table with no box are dropped.
        if (relation.from < 0 || relation.to < 0)
            continue;
        relation.fromColumn = columnOf(relation.from, referenced.section(QLatin1Char('.'), -1));
        relation.toColumn = columnOf(relation.to, referencing.section(QLatin1Char('.'), -1));
        relations.append(relation);
    }
    return relations;
}
