/*
 * Writes CREATE TABLE scripts from the ODBC catalogue and hands whole-schema scripts to the
 * SQLite, PostgreSQL and MySQL writers. For a generic driver, ReadTable gathers a table's columns,
 * primary key and foreign keys into a Table, CreateTable renders one, and DependencyOrder sorts
 * several so that referenced tables come first; Script ties these together. GenerateDDL instead
 * takes its columns from an open query, filling their types from the catalogue where the names
 * match. GenerateDDL and Script(objects) open the connection when it is closed; the other
 * functions do not.
 */
#include "connections/wizards/DdlScript.h"

#include "connections/keys/CatalogKeys.h"
#include "connections/keys/TableColumns.h"
#include "connections/wizards/SchemaScripts.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADODataSet.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "platform/ado/TFieldType.h"

#include <QHash>
#include <QSet>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

qint64 integerOf(const TField *field)
{
    // -1 stands for a missing or null catalogue value; TypeText writes a size only when it is
    // above zero.
    return field && !field->isNull() ? field->asInteger() : -1;
}

QString textOf(const TField *field)
{
    return field && !field->isNull() ? field->asString() : QString();
}

// A column name is one part even when it holds a dot.
QString quoteColumn(const TADOConnection &connection, const QString &column)
{
    // Without a dot the connection's own quoting applies; with one, the name is wrapped whole with
    // inner quotes doubled, so a.b becomes "a.b" under double quotes and is not read as
    // table.column. A blank quote leaves the name bare.
    if (!column.contains(QLatin1Char('.')))
        return connection.quoteIdentifier(column);
    const QString quote = connection.identifierQuote();
    if (quote.trimmed().isEmpty())
        return column;
    return quote + QString(column).replace(quote, quote + quote) + quote;
}

QString columnList(const TADOConnection &connection, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(quoteColumn(connection, column));
    // Joined with commas and no spaces.
    return quoted.join(QLatin1Char(','));
}

void readColumns(TADOConnection &connection, const CatalogKeys::TableName &name, DdlScript::Table &table)
{
    TADODataSet rows;
    // The catalogue restriction is left empty, then the schema and the table follow.
    connection.OpenSchema(TSchemaInfo::siColumns, {QString(), name.owner, name.name}, rows);
    TField *owner = rows.fieldByName(QStringLiteral("TABLE_SCHEMA"));
    TField *tableName = rows.fieldByName(QStringLiteral("TABLE_NAME"));
    TField *column = rows.fieldByName(QStringLiteral("COLUMN_NAME"));
    TField *nullable = rows.fieldByName(QStringLiteral("IS_NULLABLE"));
    TField *type = rows.fieldByName(QStringLiteral("TYPE_NAME"));
    TField *length = rows.fieldByName(QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
    TField *precision = rows.fieldByName(QStringLiteral("NUMERIC_PRECISION"));
    TField *scale = rows.fieldByName(QStringLiteral("NUMERIC_SCALE"));
    for (rows.first(); !rows.eof(); rows.next()) {
        // The name restriction is a pattern ("_" matches any letter): only the table itself counts.
        if (!sameName(tableName->asString(), name.name) ||
            (!name.owner.isEmpty() && !sameName(owner->asString(), name.owner)))
            continue;
        DdlScript::Column c;
        c.name = column->asString();
        c.type = DdlScript::TypeText(type->asString(), integerOf(length), integerOf(precision), integerOf(scale));
        // A null IS_NULLABLE counts as nullable, as does any nonzero value, so no NOT NULL is
        // written for either.
        c.nullable = nullable->isNull() || nullable->asInteger() != 0;
        table.columns.append(c);
    }
}

void readForeignKeys(TADOConnection &connection, const CatalogKeys::TableName &name, DdlScript::Table &table)
{
    TADODataSet rows;
    try {
        // Of the six restrictions, the first three name the primary-key side and the last three
        // the foreign-key side; only the foreign side is restricted, to the table being read.
        connection.OpenSchema(TSchemaInfo::siForeignKeys,
                              {QString(), QString(), QString(), QString(), name.owner, name.name}, rows);
    } catch (const std::exception &) {
        return; // a driver without the foreign-key catalogue gives a script without foreign keys
    }
    TField *pkOwner = rows.fieldByName(QStringLiteral("PK_TABLE_SCHEMA"));
    TField *pkTable = rows.fieldByName(QStringLiteral("PK_TABLE_NAME"));
    TField *pkColumn = rows.fieldByName(QStringLiteral("PK_COLUMN_NAME"));
    TField *fkTable = rows.fieldByName(QStringLiteral("FK_TABLE_NAME"));
    TField *fkOwner = rows.fieldByName(QStringLiteral("FK_TABLE_SCHEMA"));
    TField *fkColumn = rows.fieldByName(QStringLiteral("FK_COLUMN_NAME"));
    TField *ordinal = rows.fieldByName(QStringLiteral("ORDINAL"));
    TField *fkName = rows.fieldByName(QStringLiteral("FK_NAME"));
    QString lastKey;
    for (rows.first(); !rows.eof(); rows.next()) {
        if (!sameName(fkTable->asString(), name.name) ||
            (!name.owner.isEmpty() && !sameName(textOf(fkOwner), name.owner)))
            continue;
        // The referenced table carries its schema only when the caller named an owner and the
        // catalogue gives the primary-key schema; otherwise it is the bare name.
        const QString referenced = !name.owner.isEmpty() && !textOf(pkOwner).isEmpty()
                                       ? textOf(pkOwner) + QLatin1Char('.') + pkTable->asString()
                                       : pkTable->asString();
        // Key name and referenced table together identify a key, so two unnamed keys to different
        // tables still stay apart.
        const QString key = textOf(fkName) + QLatin1Char('\n') + referenced;
        // A new key starts on the first row, on ordinal 1 or a null ordinal (read as -1), or when
        // the identity changes; other rows add their column pair to the last key. E.g. rows fk1/1
        // (a to x) and fk1/2 (b to y) give one key (a,b) referencing (x,y).
        if (table.foreignKeys.isEmpty() || integerOf(ordinal) <= 1 || key != lastKey)
            table.foreignKeys.append({{}, referenced, {}});
        lastKey = key;
        table.foreignKeys.back().columns.append(fkColumn->asString());
        table.foreignKeys.back().refColumns.append(pkColumn->asString());
    }
}

} // namespace

QString DdlScript::TypeText(const QString &typeName, qint64 length, qint64 precision, qint64 scale)
{
    const QString lower = typeName.toLower();
    // A type that already carries its size is returned as it stands.
    if (typeName.contains(QLatin1Char('(')))
        return typeName;
    // Checks ignore case but keep the given spelling, and "char" as a substring covers varchar,
    // nchar and character alike: (varchar, 30) gives varchar(30).
    if (lower.contains(QLatin1String("char")) && length > 0)
        return typeName + QStringLiteral("(%1)").arg(length);
    // (NUMERIC, 10, 2) gives NUMERIC(10,2); a scale of 0 or -1 gives NUMERIC(10).
    if ((lower == QLatin1String("numeric") || lower == QLatin1String("decimal")) && precision > 0)
        return typeName + (scale > 0 ? QStringLiteral("(%1,%2)").arg(precision).arg(scale)
                                     : QStringLiteral("(%1)").arg(precision));
    return typeName;
}

QString DdlScript::FieldTypeText(TFieldType type, qint64 size)
{
    using FT = TFieldType;
    // Used for query columns the catalogue did not describe; any type not listed becomes BLOB.
    switch (type) {
    case FT::ftSmallint:
    case FT::ftWord:
        return QStringLiteral("SMALLINT");
    case FT::ftInteger:
    case FT::ftAutoInc:
        return QStringLiteral("INTEGER");
    case FT::ftLargeint:
        return QStringLiteral("BIGINT");
    case FT::ftBoolean:
        return QStringLiteral("BOOLEAN");
    case FT::ftFloat:
        return QStringLiteral("DOUBLE PRECISION");
    case FT::ftCurrency:
    case FT::ftBCD:
    case FT::ftFMTBcd:
        return QStringLiteral("NUMERIC");
    case FT::ftDate:
        return QStringLiteral("DATE");
    case FT::ftTime:
        return QStringLiteral("TIME");
    case FT::ftDateTime:
    case FT::ftTimeStamp:
        return QStringLiteral("TIMESTAMP");
    case FT::ftString:
    case FT::ftWideString:
    case FT::ftFixedChar:
        // A size of 0 or less gets VARCHAR(255).
        return size > 0 ? QStringLiteral("VARCHAR(%1)").arg(size) : QStringLiteral("VARCHAR(255)");
    case FT::ftMemo:
    case FT::ftWideMemo:
    case FT::ftFmtMemo:
        return QStringLiteral("TEXT");
    default:
        return QStringLiteral("BLOB");
    }
}

DdlScript::Table DdlScript::ReadTable(TADOConnection &connection, const QString &table)
{
    Table result;
    result.name = table;
    // SplitTableName gives owner and name for the catalogue restrictions, while result.name keeps
    // the text as passed.
    const CatalogKeys::TableName name = CatalogKeys::SplitTableName(connection, table);
    readColumns(connection, name, result);
    // Where the ODBC catalogue leaves out part of a declared type, the engine's own catalogue gives it.
    if (!TableColumns::of(connection.driverFamily().kind).odbcTypesWhole()) {
        const QList<TableColumns::Column> declared = TableColumns::read(connection, table);
        // Names match exactly, case included; a column with no declared match keeps its ODBC type,
        // and a later duplicate in the declared list overwrites an earlier one.
        for (Column &column : result.columns) {
            for (const TableColumns::Column &d : declared) {
                if (d.name == column.name)
                    column.type = d.type;
            }
        }
    }
    const CatalogKeys::KeyColumns keys = CatalogKeys::ReadKeyColumns(connection, table);
    // Primary-key columns follow the table's column order, not the key's own order.
    for (const Column &column : std::as_const(result.columns)) {
        if (keys.isPrimary(column.name))
            result.primaryKey.append(column.name);
    }
    readForeignKeys(connection, name, result);
    return result;
}

QString DdlScript::CreateTable(const TADOConnection &connection, const Table &table)
{
    QStringList lines{QStringLiteral("/* Create Table */"), QString(),
                      QStringLiteral(" CREATE TABLE ") + connection.quoteIdentifier(table.name) +
                          QStringLiteral(" ( ")};
    for (qsizetype i = 0; i < table.columns.size(); ++i) {
        const Column &column = table.columns[i];
        QString line = u' ' + quoteColumn(connection, column.name) + u' ' + column.type + u' ';
        // A key column is NOT NULL through the key itself.
        if (!column.nullable && !table.primaryKey.contains(column.name))
            line += QStringLiteral("NOT NULL ");
        // Only the last column line goes without a comma; each key clause below begins with ", "
        // to continue the list.
        if (i + 1 < table.columns.size())
            line += u',';
        lines.append(line);
    }
    // The key clauses follow the column lines on one line, then ");" closes the statement.
    QString text = lines.join(QLatin1Char('\n')) + u'\n';
    if (!table.primaryKey.isEmpty())
        text += QStringLiteral(", PRIMARY KEY (") + columnList(connection, table.primaryKey) + QStringLiteral(") ");
    for (const ForeignKey &key : table.foreignKeys) {
        text += QStringLiteral(", FOREIGN KEY (") + columnList(connection, key.columns) +
                QStringLiteral(") REFERENCES ") + connection.quoteIdentifier(key.refTable) + QStringLiteral(" (") +
                columnList(connection, key.refColumns) + QStringLiteral(") ");
    }
    return text + QStringLiteral(");");
}

QString DdlScript::GenerateDDL(TADOQuery &query, const QString &TBName)
{
    // The query must have a connection; it is opened here when closed.
    TADOConnection &connection = *query.connection();
    if (!connection.connected())
        connection.open();
    // Where the server declares its tables itself, one table's script is the wizard's, every clause kept; the
    // query's rows are not needed.
    if (connection.driverFamily().kind != OdbcDriverFamily::Kind::Generic)
        return Script(connection, {TBName}, {}).trimmed();
    // The generic path needs the query open, as its fields decide the columns and their order.
    if (!query.active())
        query.open();
    const Table described = ReadTable(connection, TBName);
    QHash<QString, Column> byName;
    for (const Column &column : described.columns)
        byName.insert(column.name.toUpper(), column);
    Table table;
    table.name = TBName;
    table.foreignKeys = described.foreignKeys;
    for (int i = 0; i < query.fieldCount(); ++i) {
        const TField *field = query.fields(i);
        const QString label = field->displayLabel();
        // A label with no catalogue column yields a default Column with an empty type, which the
        // next branch fills.
        Column column = byName.value(label.toUpper());
        column.name = label;
        if (column.type.isEmpty()) {
            column.type = FieldTypeText(field->dataType(), field->size());
            // Such columns are written nullable, as nothing says otherwise.
            column.nullable = true;
        }
        table.columns.append(column);
        // The key keeps only labels the query selects, so a key column absent from the query drops
        // out of PRIMARY KEY; foreign keys are copied whole.
        if (described.primaryKey.contains(label, Qt::CaseInsensitive))
            table.primaryKey.append(label);
    }
    return CreateTable(connection, table);
}

QList<DdlScript::Table> DdlScript::DependencyOrder(const QList<Table> &tables)
{
    QList<Table> ordered;
    QList<bool> placed(tables.size(), false);
    // A reference matches a table by its full name or by the part after its last dot, case-blind,
    // so a reference to cust finds a table listed as s.cust.
    const auto indexOf = [&](const QString &name) {
        for (qsizetype i = 0; i < tables.size(); ++i) {
            if (sameName(tables[i].name, name) || sameName(tables[i].name.section(QLatin1Char('.'), -1), name))
                return i;
        }
        return qsizetype(-1);
    };
    // Repeatedly place the first table whose referenced tables are all placed; a cycle places the first left.
    while (ordered.size() < tables.size()) {
        qsizetype next = -1;
        for (qsizetype i = 0; i < tables.size() && next < 0; ++i) {
            if (placed[i])
                continue;
            bool ready = true;
            for (const ForeignKey &key : tables[i].foreignKeys) {
                const qsizetype target = indexOf(key.refTable);
                // A reference to a table outside the list, or to the table itself, never holds it
                // back.
                ready = ready && (target < 0 || target == i || placed[target]);
            }
            if (ready)
                next = i;
        }
        // No table is ready only inside a reference cycle; the first unplaced one then goes next,
        // so the loop always ends. E.g. A to B alone gives B, A, while A to B and B to A give A,
        // B.
        if (next < 0)
            next = placed.indexOf(false);
        placed[next] = true;
        ordered.append(tables[next]);
    }
    return ordered;
}

// Same placement over names, returning indices into keys: a need is met when it is the key itself,
// is not among the keys, or is already placed, and keys past the end of needs have none. E.g. keys
// [v1, v2] with needs [[v2], []] give [1, 0].
QList<qsizetype> DdlScript::ReadyOrder(const QStringList &keys, const QList<QStringList> &needs)
{
    const QSet<QString> all(keys.begin(), keys.end());
    QSet<QString> made;
    QList<bool> placed(keys.size(), false);
    QList<qsizetype> order;
    while (order.size() < keys.size()) {
        qsizetype next = -1;
        for (qsizetype i = 0; i < keys.size() && next < 0; ++i) {
            if (placed[i])
                continue;
            bool ready = true;
            for (const QString &need : needs.value(i))
                ready = ready && (need == keys[i] || !all.contains(need) || made.contains(need));
            if (ready)
                next = i;
        }
        // A cycle again places the first unplaced key.
        if (next < 0)
            next = placed.indexOf(false);
        placed[next] = true;
        made.insert(keys[next]);
        order.append(next);
    }
    return order;
}

QString DdlScript::Script(TADOConnection &connection, const QStringList &tables, const QStringList &views)
{
    Objects objects;
    objects.tables = tables;
    objects.views = views;
    return Script(connection, objects);
}

QString DdlScript::Script(TADOConnection &connection, const Objects &objects)
{
    if (!connection.connected())
        connection.open();
    // SQLite, PostgreSQL and MySQL write the whole script from their own catalogues; only the
    // generic kind falls through.
    switch (connection.driverFamily().kind) {
    case OdbcDriverFamily::Kind::SQLite:
        return SqliteSchemaScript::script(connection, objects);
    case OdbcDriverFamily::Kind::PostgreSQL:
        return PostgresSchemaScript::script(connection, objects);
    case OdbcDriverFamily::Kind::MySQL:
        return MysqlSchemaScript::script(connection, objects);
    case OdbcDriverFamily::Kind::Generic:
        break;
    }
    // Tables take the catalogue path, in dependency order.
    QString text = Script(connection, objects.tables);
    // The ODBC catalogue has no view or routine text.
    for (const QString &view : objects.views)
        text += QStringLiteral("\n-- ") + view;
    // Functions, procedures, triggers and types each leave only a comment line with owner and
    // name.
    for (const QList<Listed> *group : {&objects.functions, &objects.procedures, &objects.triggers, &objects.types}) {
        for (const Listed &object : *group)
            text +=
                QStringLiteral("\n-- ") + (object.owner.isEmpty() ? object.name : object.owner + u'.' + object.name);
    }
    return text;
}

QString DdlScript::Script(TADOConnection &connection, const QStringList &tables)
{
    QList<Table> read;
    for (const QString &table : tables)
        read.append(ReadTable(connection, table));
    QStringList scripts;
    // Every table is read before ordering, so references among the given tables are known; the
    // scripts are separated by a blank line.
    for (const Table &table : DependencyOrder(read))
        scripts.append(CreateTable(connection, table));
    return scripts.join(QStringLiteral("\n\n"));
}
