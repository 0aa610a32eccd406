/*
 * Keeps the table designer's grid and turns it into a CREATE TABLE or ALTER TABLE script: row 0 is
 * the header, and each later row is one column with three hidden cells after the visible ones.
 * loadTable fills the grid from a loaded table and snapshots it into CompareGrid. The alter path
 * ties each row back to that snapshot through the hidden origin cell, the name the column was
 * loaded as, so renames, drops and additions can be told apart. Engine differences go to the
 * TableDdl chosen by the connection's family, and refusal, risks and warning let the caller stop
 * or confirm before running the script.
 */
#include "connections/designer/TableDesign.h"

#include "connections/designer/TableDdl.h"

#include "foundation/text/StrUtils.h"
#include "foundation/text/TextFiles.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/SqlLiteral.h"
#include "platform/ado/TADOConnection.h"

#include <QHash>
#include <QRegularExpression>

namespace {
// Where each row keeps the name it was loaded as, its collation clause and its extra clause, after the
// visible cells.
constexpr int OriginColumn = TableDesign::ColumnCount;
constexpr int CollationColumn = OriginColumn + 1;
constexpr int ExtraColumn = CollationColumn + 1;

// Gives every row the visible cells and the three hidden ones, so any row can be indexed up to
// ExtraColumn.
QStringList emptyRow()
{
    QStringList row;
    for (int i = 0; i <= ExtraColumn; ++i)
        row.append(QString());
    return row;
}

// "VARCHAR(20)" as type and sizes; a declaration that goes on after its sizes ("int(10) unsigned",
// "timestamp(6) without time zone") stays whole.
std::pair<QString, QString> splitDeclaredType(const QString &declared)
{
    const QString text = declared.trimmed();
    const qsizetype open = text.indexOf(QLatin1Char('('));
    // A declaration without a parenthesis, or one starting with it, comes back whole with no
    // sizes. Example: "VARCHAR(20)" has open 7, giving type "VARCHAR" and sizes "20"; "int(10)
    // unsigned" does not end in ')' and stays whole.
    if (open <= 0 || !text.endsWith(QLatin1Char(')')))
        return {text, QString()};
    return {text.left(open).trimmed(), text.mid(open + 1, text.size() - open - 2).trimmed()};
}

// Picks the defaults to write bare: a number, a quoted literal, anything with a "::" cast, a call
// such as now(), and the listed keywords in any letter case. defaultPart quotes everything else as
// a string literal, so "42" stays bare while "abc" becomes a literal.
bool isDefaultExpression(const QString &text)
{
    static const QRegularExpression call(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*\\s*\\(.*\\)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QStringList words{
        "NULL",      "TRUE",           "FALSE",        "CURRENT_DATE", "CURRENT_TIME", "CURRENT_TIMESTAMP",
        "LOCALTIME", "LOCALTIMESTAMP", "CURRENT_USER", "SESSION_USER"};
    const QString t = text.trimmed();
    static const QRegularExpression number(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?([eE][+-]?[0-9]+)?$"));
    return number.match(t).hasMatch() || t.startsWith(QLatin1Char('\'')) || t.contains(QLatin1String("::")) ||
           call.match(t).hasMatch() || words.contains(t.toUpper());
}

// A type name as the servers spell one type in several ways, without sizes and letter case: "character
// varying(20)" and "VARCHAR" are both "varchar".
QString baseType(const QString &type)
{
    static const QRegularExpression sizes(QStringLiteral("\\([^)]*\\)"));
    // Every parenthesised part is removed and the spaces collapsed before the lookup, so
    // "Character  Varying(20)" becomes "character varying" and then "varchar".
    const QString text = QString(type).remove(sizes).simplified().toLower();
    static const QHash<QString, QString> synonyms{{"character varying", "varchar"},
                                                  {"varchar2", "varchar"},
                                                  {"nvarchar", "varchar"},
                                                  {"character", "char"},
                                                  {"bpchar", "char"},
                                                  {"nchar", "char"},
                                                  {"integer", "int"},
                                                  {"int4", "int"},
                                                  {"int8", "bigint"},
                                                  {"int2", "smallint"},
                                                  {"double precision", "double"},
                                                  {"float8", "double"},
                                                  {"float4", "real"},
                                                  {"numeric", "decimal"},
                                                  {"bit varying", "varbit"}};
    // A name without a synonym comes back as normalised, so unknown types still compare by their
    // spelling.
    return synonyms.value(text, text);
}

// Changes of type that hold every value of the old one.
bool isWidening(const QString &from, const QString &to)
{
    // Integers widen along this list by index: "smallint" to "bigint" goes from 1 to 4, a
    // widening, while the reverse does not.
    static const QStringList integers{"tinyint", "smallint", "mediumint", "int", "bigint"};
    static const QStringList texts{"text", "mediumtext", "longtext"};
    if (integers.contains(from) && integers.contains(to))
        return integers.indexOf(to) >= integers.indexOf(from);
    if (from == QLatin1String("real") && to == QLatin1String("double"))
        return true;
    // A varchar or char may become any text type, but a text type may only become one at or after
    // its own index, so "longtext" to "text" is no widening. Pairs not covered here return false,
    // which risks reads as a possible loss.
    return (from == QLatin1String("varchar") || from == QLatin1String("char") || texts.contains(from)) &&
           texts.contains(to) && (!texts.contains(from) || texts.indexOf(to) >= texts.indexOf(from));
}

// Whether the sizes "to" hold every value the sizes "from" do, for one type: a longer text, more digits on
// both sides of the point, more fractions of a second, the same ENUM values and more.
bool sizesHold(const QString &from, const QString &to)
{
    const QStringList was = from.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QStringList now = to.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // SkipEmptyParts turns a blank size into an empty list, so the sizes hold only if both sides
    // are blank; adding or removing a size counts as a risk.
    if (was.isEmpty() || now.isEmpty())
        return was.isEmpty() && now.isEmpty();
    QList<int> a;
    QList<int> b;
    bool numbers = true;
    for (const QString &part : was) {
        bool ok = false;
        a.append(part.trimmed().toInt(&ok));
        numbers = numbers && ok;
    }
    for (const QString &part : now) {
        bool ok = false;
        b.append(part.trimmed().toInt(&ok));
        numbers = numbers && ok;
    }
    // When any part is not an integer, the sizes are read as value lists: each old value must
    // appear among the new parts as split, with or without one leading space.
    if (!numbers) {
        for (const QString &value : was) {
            if (!now.contains(value.trimmed()) && !now.contains(QLatin1Char(' ') + value.trimmed()))
                return false;
        }
        return true;
    }
    // A single size must not shrink: "20" to "30" holds, "30" to "20" does not.
    if (a.size() == 1 && b.size() == 1)
        return b[0] >= a[0];
    // Precision and scale: digits before the point and after it.
    const int scaleA = a.value(1);
    const int scaleB = b.value(1);
    return scaleB >= scaleA && b[0] - scaleB >= a[0] - scaleA;
}

} // namespace

const QStringList &TableDesign::headerTexts()
{
    static const QStringList texts{"PK",       "Name",   "Data type", "Length", "Default Value",
                                   "NOT NULL", "UNIQUE", "CHECK",     "COMMENT"};
    return texts;
}

const QStringList &TableDesign::Item()
{
    static const QStringList types{"ASCII",    "BIGINT",     "BINARY",    "BITSTRING",
                                   "BLOB",     "BOOLEAN",    "BYTE",      "CHAR",
                                   "COMPLEX",  "COUNTER",    "DATE",      "DECIMAL",
                                   "DOUBLE",   "ENUM",       "FLOAT",     "INT",
                                   "INTEGER",  "INTERVAL",   "LONGBLOB",  "LONGTEXT",
                                   "MACADDR",  "MEDIUMBLOB", "MEDIUMINT", "MEDIUMTEXT",
                                   "NUMBER",   "SET",        "SMALLINT",  "SYSDATE",
                                   "TEXT",     "TIME",       "TIMESTAMP", "TIMESTAMP WITH TIME ZONE",
                                   "TINYBLOB", "TINYINT",    "UUID",      "VARBINARY",
                                   "VARCHAR",  "VARCHAR2",   "VARINT",    "WITH TIME ZONE",
                                   "YEAR"};
    return types;
}

TableDesign::TableDesign()
{
    Reset();
}

bool TableDesign::isBlank(const QString &text)
{
    // A cell counts as blank when nothing is left after StrUtils::DeleteSpaces and trimming; blank
    // cells add nothing to the scripts.
    return StrUtils::DeleteSpaces(text).trimmed().isEmpty();
}

QString TableDesign::cell(int row, int column) const
{
    // Row 0 can be read here but not written by setCell. The hidden cells at ColumnCount and
    // beyond are out of reach of both, so out of range gives an empty string or does nothing.
    if (row < 0 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return QString();
    return TableGrid[row][column];
}

void TableDesign::setCell(int row, int column, const QString &text)
{
    if (row < 1 || row >= rowCount() || column < 0 || column >= ColumnCount)
        return;
    TableGrid[row][column] = text;
}

void TableDesign::setSelIndex(int row)
{
    // std::max keeps the upper bound at least 1, so clamp's bounds stay ordered and the selection
    // never lands on the header.
    SelIndex = std::clamp(row, 1, std::max(1, lastRow()));
}

void TableDesign::Reset()
{
    // Row 0 is the header texts plus three empty hidden cells, and row 1 is one empty data row, so
    // the grid always holds at least one data row.
    TableGrid = {headerTexts() + QStringList{QString(), QString(), QString()}, emptyRow()};
    SelIndex = 1;
}

void TableDesign::AddItem()
{
    TableGrid.append(emptyRow());
}

void TableDesign::DeleteOneRow()
{
    // With one data row left, it is emptied rather than removed, which keeps that minimum.
    if (rowCount() <= 2) {
        TableGrid[1] = emptyRow();
        SelIndex = 1;
        return;
    }
    if (SelIndex < 1 || SelIndex > lastRow())
        return;
    TableGrid.removeAt(SelIndex);
    // Clamping again keeps the selection on the row that moved into the gap, or on the new last
    // row when the last one was deleted.
    setSelIndex(SelIndex);
}

void TableDesign::SetPrimaryKey()
{
    // Clears every data row first, so the selected row becomes the only key column; setCell
    // ignores a selection outside the data rows.
    for (int row = 1; row < rowCount(); ++row)
        TableGrid[row][PkColumn].clear();
    setCell(SelIndex, PkColumn, PkMark);
}

void TableDesign::FieldTOP()
{
    // The first data row cannot move above the header; decrementing SelIndex keeps the moved row
    // selected.
    if (SelIndex <= 1 || SelIndex > lastRow())
        return;
    TableGrid.swapItemsAt(SelIndex, SelIndex - 1);
    --SelIndex;
}

void TableDesign::FieldDOWN()
{
    if (SelIndex < 1 || SelIndex >= lastRow())
        return;
    TableGrid.swapItemsAt(SelIndex, SelIndex + 1);
    ++SelIndex;
}

void TableDesign::appendTemplate(const QStringList &fields)
{
    QStringList row = emptyRow();
    // Fields fill the visible cells from NameColumn on, and any beyond the last visible column are
    // dropped. The origin stays empty, so an alter treats the row as an added column.
    for (int i = 0; i < fields.size() && NameColumn + i < ColumnCount; ++i)
        row[NameColumn + i] = fields[i];
    TableGrid.append(row);
}

QStringList TableDesign::templateOf(int row) const
{
    QStringList fields;
    // Reads the span that appendTemplate writes, so the result can be passed back to it.
    for (int column = NameColumn; column < ColumnCount; ++column)
        fields.append(cell(row, column));
    return fields;
}

void TableDesign::loadTable(const QString &tableName, const QList<LoadedColumn> &columns, const QString &comment)
{
    // After Reset the first loaded column goes into the row Reset leaves, and each later column
    // gets a new row from AddItem.
    Reset();
    IsCreate = false;
    TableName = tableName;
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            AddItem();
        const int row = i + 1;
        const LoadedColumn &column = columns[i];
        auto [type, length] = splitDeclaredType(column.typeName);
        // The driver's length wins over sizes in the declared type, which win over the numeric
        // size; a size of 0 gives no length. Example: "varchar(20)" with an empty length and size
        // 30 gives type "varchar" and length "20".
        if (!column.length.isEmpty())
            length = column.length;
        else if (length.isEmpty() && column.size != 0)
            length = QString::number(column.size);
        setCell(row, NameColumn, column.name);
        setCell(row, TypeColumn, type);
        setCell(row, LengthColumn, length);
        setCell(row, DefaultColumn, column.defaultText);
        setCell(row, NotNullColumn, column.notNull ? QStringLiteral("x") : QString());
        setCell(row, CommentColumn, column.comment);
        setCell(row, PkColumn, column.primaryKey ? PkMark : QString());
        // The hidden cells are written into the grid directly, since setCell reaches only visible
        // columns; the origin is what later ties this row to its snapshot.
        TableGrid[row][OriginColumn] = column.name;
        TableGrid[row][CollationColumn] = column.collation;
        TableGrid[row][ExtraColumn] = column.extra;
    }
    AlterName = tableName;
    Comment = comment;
    AlterComment = comment;
    // While the key name stays empty, the standard refusals reject any change of a key the table
    // had.
    AlterKeyName.clear();
    // The snapshot is taken once every loaded value is in place, and every later comparison in the
    // alter path runs against it.
    CompareGrid = TableGrid;
}

QString TableDesign::originOf(int row) const
{
    // Empty for the header, for out-of-range rows and for rows added after loading.
    return row >= 1 && row < rowCount() ? TableGrid[row][OriginColumn] : QString();
}

QString TableDesign::BuildScript() const
{
    return IsCreate ? BuildCreateTableScript() : BuildAlterTableScript();
}

QString TableDesign::defaultPart(int row) const
{
    const QString text = cell(row, DefaultColumn);
    if (isBlank(text))
        return QString();
    // A blank cell gives no default; otherwise the text is written bare when it reads as an
    // expression, or quoted by quoting.literal.
    return isDefaultExpression(text) ? text.trimmed() : quoting.literal(text);
}

QString TableDesign::definition(int row) const
{
    QString text = quoting.part(cell(row, NameColumn)) + QLatin1Char(' ') + cell(row, TypeColumn) + lengthPart(row);
    // A text column keeps its own collation, which MODIFY would otherwise replace with the table's.
    static const QStringList texts{"varchar", "char", "text", "tinytext", "mediumtext", "longtext", "enum", "set"};
    const QString collation = TableGrid[row].value(CollationColumn);
    // Only the first word of the base type is looked up, so a varchar keeps its collation while an
    // int drops it.
    if (!collation.isEmpty() && texts.contains(baseType(cell(row, TypeColumn)).section(u' ', 0, 0)))
        text += QLatin1Char(' ') + collation;
    // MODIFY keeps what the column is besides its type: a generated column stays generated (and takes no
    // default or NOT NULL), an AUTO_INCREMENT column keeps counting.
    const QString extra = TableGrid[row].value(ExtraColumn);
    // A case-insensitive "AS (" prefix marks a generated column, whose extra clause follows the
    // type directly and which skips NOT NULL, DEFAULT and the later extra clause.
    const bool generated = extra.startsWith(QLatin1String("AS ("), Qt::CaseInsensitive);
    if (generated)
        text += QLatin1Char(' ') + extra;
    if (!generated && !isBlank(cell(row, NotNullColumn)))
        text += QStringLiteral(" NOT NULL");
    if (!generated && !defaultPart(row).isEmpty())
        text += QStringLiteral(" DEFAULT ") + defaultPart(row);
    if (!generated && !extra.isEmpty())
        text += QLatin1Char(' ') + extra;
    if (!cell(row, CommentColumn).isEmpty())
        text += ddl().definitionComment(quoting.literal(cell(row, CommentColumn)));
    return text;
}

QString TableDesign::comment(const QString &table, int row) const
{
    return ddl().columnComment(table, quoting.part(cell(row, NameColumn)), quoting.literal(cell(row, CommentColumn)));
}

QString TableDesign::BuildCreateTableScript() const
{
    // A blank table name yields an empty script rather than a statement without a name.
    if (isBlank(TableName))
        return QString();
    const QString table = quoting.name(TableName);
    const TableDdl &ddl = this->ddl();
    QString script = QStringLiteral("CREATE TABLE ") + table + QStringLiteral(" (");
    QStringList uniques;
    QStringList keys;
    QStringList checks;
    QString comments;
    bool first = true;
    for (int row = 1; row < rowCount(); ++row) {
        // A row without a name would leave a stray comma or an empty key in the statement.
        if (isBlank(cell(row, NameColumn)))
            continue;
        const QString name = quoting.part(cell(row, NameColumn));
        // Each definition after the first is preceded by a comma, and each starts on a line of its
        // own.
        script += (first ? QString() : QStringLiteral(",")) + QLatin1Char(' ') + TextFiles::LineEnd + definition(row) +
                  QLatin1Char(' ');
        first = false;
        if (!isBlank(cell(row, UniqueColumn)))
            uniques.append(cell(row, UniqueColumn));
        if (!isBlank(cell(row, PkColumn)))
            keys.append(name);
        if (!isBlank(cell(row, CheckColumn)))
            checks.append(cell(row, CheckColumn));
        if (!ddl.commentStatements())
            continue;
        // Every named row adds a line break to the comments, even one without a comment.
        comments += TextFiles::LineEnd;
        if (!isBlank(cell(row, CommentColumn)))
            comments += comment(table, row);
    }
    if (!uniques.isEmpty())
        script += QStringLiteral(", UNIQUE (") + uniques.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!keys.isEmpty())
        script += QStringLiteral(", PRIMARY KEY (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    // One constraint per expression: a comma-separated list inside one CHECK is no valid SQL.
    for (const QString &check : std::as_const(checks))
        script += QStringLiteral(", CHECK (") + check + QLatin1Char(')');
    script += QLatin1Char(')');
    // tableOption puts the table comment after the closing parenthesis, and it returns empty in
    // the standard TableDdl; a COMMENT ON TABLE statement follows only where commentStatements is
    // true.
    if (!Comment.isEmpty())
        script += ddl.tableOption(quoting.literal(Comment));
    script += QLatin1Char(';') + TextFiles::LineEnd + comments;
    if (!Comment.isEmpty() && ddl.commentStatements())
        script += TextFiles::LineEnd + ddl.tableComment(table, quoting.literal(Comment));
    return script;
}

QString TableDesign::lengthPart(int row) const
{
    const QString length = cell(row, LengthColumn);
    return isBlank(length) ? QString() : QStringLiteral("(") + length.trimmed() + QStringLiteral(")");
}

QString TableDesign::notNullPart(int row) const
{
    return cell(row, NotNullColumn).isEmpty() ? QString() : QStringLiteral("NOT NULL");
}

int TableDesign::rowOfName(const QList<QStringList> &grid, const QString &name)
{
    // Data rows only: a column called "Name" is not the header.
    for (int row = 1; row < grid.size(); ++row) {
        if (grid[row][NameColumn] == name)
            return row;
    }
    return -1;
}

bool TableDesign::nameExists(const QList<QStringList> &grid, const QString &name)
{
    return rowOfName(grid, name) >= 0;
}

bool TableDesign::changed(int row, int saved, int first, int last) const
{
    for (int column = first; column <= last; ++column) {
        // Both sides are trimmed, so spaces added or removed around a value count as no change.
        if (CompareGrid[saved][column].trimmed() != cell(row, column).trimmed())
            return true;
    }
    return false;
}

QStringList TableDesign::keyBefore() const
{
    // Sorting compares the loaded key columns as a set, so reordering rows in the grid does not
    // change the key.
    QStringList names;
    for (int saved = 1; saved < CompareGrid.size(); ++saved) {
        if (!isBlank(CompareGrid[saved][PkColumn]) && !isBlank(CompareGrid[saved][NameColumn]))
            names.append(CompareGrid[saved][NameColumn]);
    }
    names.sort();
    return names;
}

QStringList TableDesign::keyAfter() const
{
    QStringList names;
    for (int row = 1; row < rowCount(); ++row) {
        if (isBlank(cell(row, PkColumn)) || isBlank(cell(row, NameColumn)))
            continue;
        // A row matches the snapshot through its origin, so renaming a key column leaves the key
        // unchanged.
        const bool loaded = !originOf(row).isEmpty() && rowOfName(CompareGrid, originOf(row)) >= 0;
        // An added column can never match a loaded one, whatever its name.
        names.append(loaded ? originOf(row) : QChar(0) + cell(row, NameColumn));
    }
    names.sort();
    return names;
}

bool TableDesign::keyChanged() const
{
    // A table being created has no earlier key to compare with, so it never reports a key change.
    return !IsCreate && keyBefore() != keyAfter();
}

QString TableDesign::refusal() const
{
    if (IsCreate)
        return QString();
    TableDdl::AlterChanges changes;
    changes.table = AlterName;
    for (int row = 1; row < rowCount(); ++row) {
        const int saved = rowOfName(CompareGrid, originOf(row));
        // A column counts as changed when any cell from its type to its CHECK differs from the
        // snapshot; a rename or comment alone does not count.
        if (!originOf(row).isEmpty() && saved >= 0 && changed(row, saved, TypeColumn, CheckColumn))
            changes.changedColumns.append(cell(row, NameColumn));
        // A named row without an origin is an added column.
        if (!isBlank(cell(row, NameColumn)) && originOf(row).isEmpty() && !isBlank(cell(row, UniqueColumn)))
            changes.uniqueColumnsAdded.append(cell(row, NameColumn));
    }
    changes.keyChanged = keyChanged();
    changes.hadKey = !keyBefore().isEmpty();
    changes.keyNameKnown = !AlterKeyName.isEmpty();
    // All reasons are joined with spaces into one message; an empty result means the script may be
    // written.
    return ddl().refusals(changes).join(QLatin1Char(' '));
}

QStringList TableDesign::risks() const
{
    QStringList columns;
    if (IsCreate)
        return columns;
    for (int row = 1; row < rowCount(); ++row) {
        // Only rows tied to a snapshot row are checked, since added and unnamed rows hold no
        // stored values.
        const int saved =
            isBlank(cell(row, NameColumn)) || originOf(row).isEmpty() ? -1 : rowOfName(CompareGrid, originOf(row));
        if (saved < 0)
            continue;
        bool risky = false;
        if (changed(row, saved, TypeColumn, LengthColumn)) {
            const QString from = baseType(CompareGrid[saved][TypeColumn]);
            const QString to = baseType(cell(row, TypeColumn));
            // Sizes may be in the type cell too: "timestamp(6) without time zone", "int(11) auto_increment".
            const auto sizes = [](const QString &type, const QString &length) {
                static const QRegularExpression inside(QStringLiteral("\\(([^)]*)\\)"));
                // The length cell wins; when it is blank, the first parenthesised group of the
                // type cell gives the sizes.
                return isBlank(length) ? inside.match(type).captured(1).trimmed() : length.trimmed();
            };
            // The same base type compares sizes, while different types must be a known widening.
            // Example: int to bigint is a widening and passes; varchar with length 50 to length 20
            // fails sizesHold and is risky.
            risky = from == to ? !sizesHold(sizes(CompareGrid[saved][TypeColumn], CompareGrid[saved][LengthColumn]),
                                            sizes(cell(row, TypeColumn), cell(row, LengthColumn)))
                               : !isWidening(from, to);
        }
        // Setting NOT NULL is a risk only on engines that replace stored nulls; clearing it never
        // is.
        if (ddl().notNullReplacesNulls() && changed(row, saved, NotNullColumn, NotNullColumn) &&
            !isBlank(cell(row, NotNullColumn)))
            risky = true;
        if (risky)
            columns.append(cell(row, NameColumn));
    }
    return columns;
}

QString TableDesign::warning() const
{
    QStringList parts;
    if (const QStringList columns = risks(); !columns.isEmpty())
        parts.append(QStringLiteral("The new type, size or NOT NULL of %1 may not hold every value stored there: the "
                                    "server may cut, round or replace such values, or refuse the change.")
                         .arg(columns.join(QStringLiteral(", "))));
    const bool keepOldNames = !IsCreate && ddl().viewsKeepOldNames();
    if (keepOldNames && AlterName != TableName)
        parts.append(
            QStringLiteral("Views and triggers that name %1 keep its old name and stop working.").arg(AlterName));
    QStringList renamed;
    // The loop runs only when keepOldNames is true, so other engines and new tables get no column
    // warning.
    for (int row = 1; row < rowCount() && keepOldNames; ++row) {
        // A column counts as renamed only when its origin still names a snapshot row.
        if (!isBlank(cell(row, NameColumn)) && !originOf(row).isEmpty() && cell(row, NameColumn) != originOf(row) &&
            rowOfName(CompareGrid, originOf(row)) >= 0)
            renamed.append(originOf(row));
    }
    if (!renamed.isEmpty())
        parts.append(QStringLiteral("Views and triggers that name the column %1 keep the old name and stop working.")
                         .arg(renamed.join(QStringLiteral(", "))));
    if (parts.isEmpty())
        return QString();
    // The question is added only when there is something to warn about; an empty result means no
    // confirmation is needed.
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" Alter the table anyway?");
}

QString TableDesign::BuildAlterTableScript() const
{
    const TableDdl &ddl = this->ddl();
    // The table starts as the new name, which the later statements use once the rename has run.
    QString table = quoting.name(TableName);
    QString script;
    if (AlterName != TableName) {
        // The new name stays in the old owner: the servers take no owner after RENAME TO.
        const QList<SqlIdentifier::Part> from = SqlIdentifier::split(AlterName, quoting.quote);
        const QList<SqlIdentifier::Part> to = SqlIdentifier::split(TableName, quoting.quote);
        // Owners match when both names have the same number of parts and equal first parts; then
        // only the last part is written after RENAME TO, and otherwise the full new name is.
        const bool sameOwner = from.size() == to.size() && from.size() > 1 && from.first().text == to.first().text;
        const bool bareName = to.size() == 1 && from.size() > 1;
        const QString target = sameOwner || bareName ? quoting.part(to.back().text) : table;
        script += QStringLiteral("Alter table ") + quoting.name(AlterName) + QStringLiteral(" rename to ") + target +
                  QLatin1Char(';');
        // A bare new name is the table in its old owner, which the statements after the rename must name.
        if (bareName) {
            QStringList parts;
            for (qsizetype i = 0; i + 1 < from.size(); ++i)
                parts.append(quoting.part(from[i].text));
            // Example: renaming s.old to the bare name new writes "rename to new", and the
            // statements that follow name the table s.new, each part quoted.
            table = parts.join(QLatin1Char('.')) + QLatin1Char('.') + target;
        }
    }
    const QString alter = TextFiles::LineEnd + QStringLiteral("Alter table ") + table + QLatin1Char(' ');
    // Rows left without a name describe no column.
    const auto named = [this](int row) { return !isBlank(cell(row, NameColumn)); };
    const auto savedRow = [this, &named](int row) {
        // A row whose name is blank, whose origin is empty, or whose origin no longer names a
        // snapshot row gives -1, and is then treated as an added column if it is named.
        return named(row) && !originOf(row).isEmpty() ? rowOfName(CompareGrid, originOf(row)) : -1;
    };

    // The old key goes before its columns can: a dropped key column would take the key with it.
    const bool newKey = keyChanged() && ddl.changesKey();
    // AlterKeyName gives the old key's constraint name; refusal reports when it is empty and a key
    // existed.
    if (newKey && !keyBefore().isEmpty())
        script += alter + ddl.dropKey(quoting.part(AlterKeyName)) + QLatin1Char(';');
    // Drops first, so that a column may be renamed to the name of one dropped.
    for (int saved = 1; saved < CompareGrid.size(); ++saved) {
        const QString name = CompareGrid[saved][NameColumn];
        bool kept = false;
        // A snapshot column is dropped when no named grid row ties back to it, so blanking a
        // loaded row's name also drops that column.
        for (int row = 1; row < rowCount() && !kept; ++row)
            kept = savedRow(row) == saved;
        if (!isBlank(name) && !kept)
            script += alter + QStringLiteral("drop column ") + quoting.part(name) + QLatin1Char(';');
    }
    // A column is followed by the name it was loaded as, so a new name is a rename that keeps its rows.
    for (int row = 1; row < rowCount(); ++row) {
        if (savedRow(row) >= 0 && cell(row, NameColumn) != originOf(row))
            script += alter + QStringLiteral("rename column ") + quoting.part(originOf(row)) + QStringLiteral(" to ") +
                      quoting.part(cell(row, NameColumn)) + QLatin1Char(';');
    }
    for (int row = 1; row < rowCount(); ++row) {
        if (named(row) && savedRow(row) < 0) {
            // The CHECK goes to addedColumn for engines that take it only inside the definition,
            // and is added as its own statement only where addsConstraints is true.
            const QString check = isBlank(cell(row, CheckColumn)) ? QString() : cell(row, CheckColumn);
            script +=
                alter + QStringLiteral("add column ") + ddl.addedColumn(definition(row), check) + QLatin1Char(';');
            if (!isBlank(cell(row, CommentColumn)) && ddl.commentStatements())
                script += TextFiles::LineEnd + comment(table, row);
            if (ddl.addsConstraints() && !isBlank(cell(row, UniqueColumn)))
                script += alter + QStringLiteral("add unique (") + cell(row, UniqueColumn) + QStringLiteral(");");
            if (ddl.addsConstraints() && !isBlank(cell(row, CheckColumn)))
                script += alter + QStringLiteral("add check (") + cell(row, CheckColumn) + QStringLiteral(");");
        }
    }
    for (int row = 1; row < rowCount(); ++row) {
        const int saved = savedRow(row);
        if (saved < 0)
            continue;
        // Every kept column gets a ColumnChange; the standard columnChange writes nothing when all
        // of its flags are false.
        TableDdl::ColumnChange change;
        change.table = table;
        change.column = quoting.part(cell(row, NameColumn));
        change.definition = definition(row);
        // The type carries the length cell, so a change of length alone also writes the type
        // statement.
        change.type = cell(row, TypeColumn) + lengthPart(row);
        change.fromType = baseType(CompareGrid[saved][TypeColumn]);
        change.toType = baseType(cell(row, TypeColumn));
        change.typeChanged = changed(row, saved, TypeColumn, LengthColumn);
        change.defaultChanged = changed(row, saved, DefaultColumn, DefaultColumn);
        change.notNullChanged = changed(row, saved, NotNullColumn, NotNullColumn);
        change.commentChanged = changed(row, saved, CommentColumn, CommentColumn);
        change.defaultValue = defaultPart(row);
        change.notNull = !notNullPart(row).isEmpty();
        change.commentLiteral = quoting.literal(cell(row, CommentColumn));
        script += ddl.columnChange(alter, change);
        if (ddl.addsConstraints() && changed(row, saved, UniqueColumn, UniqueColumn) &&
            !isBlank(cell(row, UniqueColumn)))
            script += alter + QStringLiteral("add unique (") + cell(row, UniqueColumn) + QStringLiteral(");");
        if (ddl.addsConstraints() && changed(row, saved, CheckColumn, CheckColumn) && !isBlank(cell(row, CheckColumn)))
            script += alter + QStringLiteral("add check (") + cell(row, CheckColumn) + QStringLiteral(");");
    }
    // The new key is written after every column statement, so renamed and added key columns
    // already exist under their new names.
    if (newKey && !keyAfter().isEmpty()) {
        QStringList keys;
        for (int row = 1; row < rowCount(); ++row) {
            if (!isBlank(cell(row, PkColumn)) && named(row))
                keys.append(quoting.part(cell(row, NameColumn)));
        }
        script += alter + QStringLiteral("add primary key (") + keys.join(QStringLiteral(", ")) + QStringLiteral(");");
    }
    // Only a table comment that differs from the loaded one is written.
    if (Comment != AlterComment)
        script += ddl.commentChange(alter, table, quoting.literal(Comment));
    return script;
}

const TableDdl &TableDesign::ddl() const
{
    // The engine is chosen again on each call from quoting.kind, and TableDdl::of returns
    // long-lived instances, so callers may hold the reference.
    return TableDdl::of(quoting.kind);
}
