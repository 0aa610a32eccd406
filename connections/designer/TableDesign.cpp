#include "connections/designer/TableDesign.h"

#include "foundation/text/StrUtils.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/SqlIdentifier.h"
#include "platform/ado/SqlLiteral.h"
#include "platform/ado/TADOConnection.h"

namespace {

const QString crlf = QStringLiteral("\r\n");

QStringList emptyRow()
{
    QStringList row;
    for (int i = 0; i < TableDesign::ColumnCount; ++i)
        row.append(QString());
    return row;
}

} // namespace

TableDesign::Quoting TableDesign::Quoting::of(const TADOConnection *connection)
{
    Quoting quoting;
    if (connection && connection->connected()) {
        quoting.name = [connection](const QString &name) { return connection->quoteIdentifier(name); };
        quoting.quote = connection->identifierQuote();
        quoting.backslashEscapes = connection->driverFamily().backslashEscapes;
    }
    return quoting;
}

QString TableDesign::Quoting::quoteName(const QString &text) const
{
    if (name)
        return name(text);
    return SqlIdentifier::quote(text, quote, SqlIdentifier::Folding::None);
}

QString TableDesign::Quoting::quotePart(const QString &text) const
{
    if (quote.trimmed().isEmpty())
        return text;
    // Such names always need quotes; without these characters the part reads as a whole name anyway.
    if (text.contains(quote) || text.contains(QLatin1Char('.')))
        return quote + QString(text).replace(quote, quote + quote) + quote;
    return quoteName(text);
}

QString TableDesign::Quoting::literal(const QString &text) const
{
    return SqlLiteral::text(text, backslashEscapes);
}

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
    return StrUtils::DeleteSpaces(text).trimmed().isEmpty();
}

QString TableDesign::cell(int row, int column) const
{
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
    SelIndex = std::clamp(row, 1, std::max(1, lastRow()));
}

void TableDesign::Reset()
{
    TableGrid = {headerTexts(), emptyRow()};
    SelIndex = 1;
}

void TableDesign::AddItem()
{
    TableGrid.append(emptyRow());
}

void TableDesign::DeleteOneRow()
{
    if (rowCount() <= 2) {
        TableGrid[1] = emptyRow();
        SelIndex = 1;
        return;
    }
    if (SelIndex < 1 || SelIndex > lastRow())
        return;
    TableGrid.removeAt(SelIndex);
    setSelIndex(SelIndex);
}

void TableDesign::SetPrimaryKey()
{
    for (int row = 1; row < rowCount(); ++row)
        TableGrid[row][PkColumn].clear();
    setCell(SelIndex, PkColumn, PkMark);
}

void TableDesign::FieldTOP()
{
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
    for (int i = 0; i < fields.size() && NameColumn + i < ColumnCount; ++i)
        row[NameColumn + i] = fields[i];
    TableGrid.append(row);
}

QStringList TableDesign::templateOf(int row) const
{
    QStringList fields;
    for (int column = NameColumn; column < ColumnCount; ++column)
        fields.append(cell(row, column));
    return fields;
}

void TableDesign::loadTable(const QString &tableName, const QList<LoadedColumn> &columns)
{
    Reset();
    IsCreate = false;
    TableName = tableName;
    for (int i = 0; i < columns.size(); ++i) {
        if (i > 0)
            AddItem();
        const int row = i + 1;
        setCell(row, NameColumn, columns[i].name);
        setCell(row, TypeColumn, columns[i].typeName);
        if (columns[i].size != 0)
            setCell(row, LengthColumn, QString::number(columns[i].size));
    }
    AlterName = tableName;
    CompareGrid = TableGrid;
}

QString TableDesign::BuildScript() const
{
    return IsCreate ? BuildCreateTableScript() : BuildAlterTableScript();
}

QString TableDesign::BuildCreateTableScript() const
{
    if (isBlank(TableName))
        return QString();
    const QString table = quoting.quoteName(TableName);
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
        const QString name = quoting.quotePart(cell(row, NameColumn));
        const QString length = cell(row, LengthColumn);
        const QString defaultText = cell(row, DefaultColumn);
        QString defaultPart;
        if (!isBlank(defaultText)) {
            const bool number = StrUtils::IsIntegerText(defaultText.trimmed());
            defaultPart = QStringLiteral(" DEFAULT ") + (number ? defaultText : quoting.literal(defaultText));
        }
        script += (first ? QString() : QStringLiteral(",")) + QLatin1Char(' ') + crlf + name + QLatin1Char(' ') +
                  cell(row, TypeColumn) +
                  (isBlank(length) ? QString() : QStringLiteral("(") + length + QStringLiteral(")")) +
                  (isBlank(cell(row, NotNullColumn)) ? QString() : QStringLiteral(" NOT NULL ")) + defaultPart +
                  QLatin1Char(' ');
        first = false;
        if (!isBlank(cell(row, UniqueColumn)))
            uniques.append(cell(row, UniqueColumn));
        if (!isBlank(cell(row, PkColumn)))
            keys.append(name);
        if (!isBlank(cell(row, CheckColumn)))
            checks.append(cell(row, CheckColumn));
        comments += crlf;
        if (!isBlank(cell(row, CommentColumn)))
            comments += QStringLiteral("COMMENT ON COLUMN ") + table + QLatin1Char('.') + name +
                        QStringLiteral(" IS ") + quoting.literal(cell(row, CommentColumn)) + QLatin1Char(';');
    }
    if (!uniques.isEmpty())
        script += QStringLiteral(", UNIQUE (") + uniques.join(QLatin1Char(',')) + QLatin1Char(')');
    if (!keys.isEmpty())
        script += QStringLiteral(", PRIMARY KEY (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    // One constraint per expression: a comma-separated list inside one CHECK is no valid SQL.
    for (const QString &check : std::as_const(checks))
        script += QStringLiteral(", CHECK (") + check + QLatin1Char(')');
    script += QStringLiteral(");") + crlf + comments;
    if (!Comment.isEmpty())
        script += crlf + QStringLiteral("COMMENT ON TABLE %1 IS %2;").arg(table, quoting.literal(Comment));
    return script;
}

QString TableDesign::lengthPart(int row) const
{
    const QString length = cell(row, LengthColumn);
    return length.isEmpty() ? QString() : QStringLiteral("(") + length + QStringLiteral(")");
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

QString TableDesign::BuildAlterTableScript() const
{
    const QString table = quoting.quoteName(TableName);
    QString script;
    if (AlterName != TableName)
        script += QStringLiteral("Alter table ") + quoting.quoteName(AlterName) + QStringLiteral(" rename to ") +
                  table + QLatin1Char(';');
    const auto columnStatement = [&](const char *verb, int row) {
        return crlf + QStringLiteral("Alter table ") + table + QLatin1Char(' ') + QLatin1String(verb) +
               QLatin1Char(' ') + quoting.quotePart(cell(row, NameColumn)) + QLatin1Char(' ') + cell(row, TypeColumn) +
               QLatin1Char(' ') + lengthPart(row) + QLatin1Char(' ') + notNullPart(row) + QLatin1Char(';');
    };
    // Rows left without a name describe no column.
    const auto named = [this](int row) { return !isBlank(cell(row, NameColumn)); };

    for (int row = 1; row < rowCount(); ++row) {
        if (named(row) && !nameExists(CompareGrid, cell(row, NameColumn)))
            script += columnStatement("add column", row);
    }
    // A column is compared with its own saved row, wherever either now stands.
    for (int row = 1; row < rowCount(); ++row) {
        const int saved = named(row) ? rowOfName(CompareGrid, cell(row, NameColumn)) : -1;
        if (saved < 0)
            continue;
        bool changed = false;
        for (int column = TypeColumn; column <= UniqueColumn; ++column)
            changed = changed || CompareGrid[saved][column] != cell(row, column);
        if (changed)
            script += columnStatement("modify column", row);
    }
    for (int row = 1; row < rowCount(); ++row) {
        const int saved = named(row) ? rowOfName(CompareGrid, cell(row, NameColumn)) : -1;
        if (saved >= 0 && CompareGrid[saved][CommentColumn] != cell(row, CommentColumn))
            script += crlf + QStringLiteral("COMMENT ON COLUMN ") + table + QLatin1Char('.') +
                      quoting.quotePart(cell(row, NameColumn)) + QStringLiteral(" IS ") +
                      quoting.literal(cell(row, CommentColumn)) + QLatin1Char(';');
    }
    for (int saved = 1; saved < CompareGrid.size(); ++saved) {
        const QString name = CompareGrid[saved][NameColumn];
        if (!isBlank(name) && !nameExists(TableGrid, name))
            script += crlf + QStringLiteral("Alter table ") + table + QStringLiteral(" drop column ") +
                      quoting.quotePart(name) + QLatin1Char(';');
    }
    return script;
}
