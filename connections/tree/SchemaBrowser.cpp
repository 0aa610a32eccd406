/*
 * Reads catalogue data for the connection pane over one read-only ADO connection and two read-only
 * queries bound to it. Opening by stored name or by connection string re-targets that connection,
 * and the stored name is recorded only after a successful open. A category listing either asks the
 * catalogue directly or runs the category's configured SQL after macro expansion, then folds its
 * rows into owner-qualified names. Object source is fetched by wrapping that same SQL with bound
 * filters. Opening errors become ConnectionError, while listing errors come back inside the
 * Listing.
 */
#include "connections/tree/SchemaBrowser.h"

#include "connections/ConnectionError.h"
#include "connections/ConnectionName.h"
#include "connections/ConnectionStore.h"
#include "connections/SqlNames.h"
#include "connections/schema/SchemaCategories.h"
#include "connections/schema/SchemaFile.h"
#include "connections/schema/SchemaSettings.h"
#include "connections/wizards/DdlScript.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "shell/FormFactory.h"
#include "shell/services/IConnectionServices.h"

#include <QFileInfo>

#include <exception>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

ConnectionError openError(const std::exception &e)
{
    // The ConnectionError text is the translated prefix, a line end, then the provider's message.
    return ConnectionError(translated("Database connection error.") + TextFiles::LineEnd + QString::fromUtf8(e.what()));
}

void openQuery(TADOQuery &query, const QString &sql)
{
    query.close();
    // Clearing the parameters keeps values bound by source() from attaching to the next statement.
    query.parameters().clear();
    query.setSql(sql);
    query.open();
}

// Names of one result, as the tree lists them: "owner.name" when an owner column is given, with the table of
// each when a table column is given; only consecutive equal names of one table collapse, so the SQL should
// order its rows.
QList<SchemaBrowser::Listed> listedNames(TADOQuery &query, const QString &nameColumn, const QString &ownerColumn,
                                         bool withOwner, const QString &tableColumn = QString())
{
    TField *name = query.fieldByName(nameColumn);
    // The owner and table fields are looked up only when their column is configured; the name
    // column must exist.
    TField *owner = ownerColumn.isEmpty() ? nullptr : query.fieldByName(ownerColumn);
    TField *table = tableColumn.isEmpty() ? nullptr : query.fieldByName(tableColumn);
    QList<SchemaBrowser::Listed> names;
    names.reserve(int(query.recordCount()));
    for (query.first(); !query.eof(); query.next()) {
        SchemaBrowser::Listed value{QString(), name->asString()};
        if (owner && withOwner)
            value.owner = owner->asString().isNull() ? QStringLiteral("") : owner->asString();
        if (table)
            value.table = table->asString().isNull() ? QStringLiteral("") : table->asString();
        // Example: rows (X,T1), (X,T1), (X,T2), (X,T1) list X under T1, then T2, then T1 again.
        if (names.isEmpty() || value.caption() != names.back().caption() || value.table != names.back().table)
            names.append(value);
    }
    return names;
}

// Table names of a connection by its schema: the catalogue when the schema says so or has no table SQL.
QStringList tableNames(TADOConnection &connection, TADOQuery &query, const SchemaFile::Content &schema,
                       bool needFullName)
{
    // Index 1 of the schema's categories is read as the tables category; the catalogue route uses
    // the schema's own system-tables flag.
    const SchemaFile::Category &tables = schema.categories[1];
    QStringList names;
    if (schema.tableDirect || tables.sql.trimmed().isEmpty()) {
        connection.GetTableNames(names, schema.sysTables);
        return names;
    }
    openQuery(query, SchemaBrowser::prepareScript(tables.sql));
    // needFullName is passed as withOwner, so without it owners are dropped and each caption is
    // the bare name.
    for (const SchemaBrowser::Listed &listed : listedNames(query, tables.name, tables.owner, needFullName))
        names.append(listed.caption());
    return names;
}

} // namespace

QString SchemaBrowser::Listed::caption() const
{
    // The test is isNull, not isEmpty, so an empty owner still yields ".name".
    return owner.isNull() ? name : owner + QLatin1Char('.') + name;
}

SchemaBrowser::SchemaBrowser()
    : m_connection(std::make_unique<TADOConnection>())
    , m_query(std::make_unique<TADOQuery>())
    , m_treeQuery(std::make_unique<TADOQuery>())
{
    // m_query serves opens(); m_treeQuery serves listings, sources, DDL and table names.
    m_connection->setReadOnly(true);
    for (TADOQuery *query : {m_query.get(), m_treeQuery.get()}) {
        query->setConnection(m_connection.get());
        query->setLockType(TLockType::ltReadOnly);
    }
}

SchemaBrowser::~SchemaBrowser() = default;

bool SchemaBrowser::isOpenOn(const QString &name) const
{
    return m_connection->connected() && ConnectionName::same(m_openedName, name);
}

bool SchemaBrowser::open(const QString &name, const Login *login)
{
    // The stored key is checked first, so an unknown name returns false before the current
    // connection is closed.
    if (name.isEmpty() || !RegKeyExistsHKCU(ConnectionKey(name)))
        return false;
    try {
        QString connectionString = GetConnectionString(name);
        // The login stays in the string, so that re-openings of this connection keep it.
        if (login)
            connectionString = OdbcConnectionString::withLogin(OdbcConnectionString::fromAdo(connectionString),
                                                               login->user, login->password);
        // The name is cleared before closing, so if open() throws, openedName() stays empty.
        m_openedName.clear();
        m_connection->close();
        m_connection->setConnectionString(connectionString);
        m_connection->open();
        m_openedName = name;
    } catch (const std::exception &e) {
        throw openError(e);
    }
    return true;
}

void SchemaBrowser::openString(const QString &connectionString)
{
    // Unlike open(), provider exceptions pass through unchanged, and no name is recorded.
    m_openedName.clear();
    m_connection->close();
    m_connection->setConnectionString(connectionString);
    m_connection->open();
}

SchemaBrowser::Listing SchemaBrowser::list(int k)
{
    const QString caption = SchemaCategories::GetObjName(k);
    bool direct = false;
    // Only "Tables" and "Procedures" can be read from the catalogue, each by its own setting;
    // every other category runs its configured SQL.
    if (caption == QLatin1String("Tables"))
        direct = Cfg::GetBool(SchemaSettings::TableDirect, false);
    else if (caption == QLatin1String("Procedures"))
        direct = Cfg::GetBool(SchemaSettings::ProcDirect, false);
    Listing listing;
    try {
        if (direct) {
            QStringList names;
            // direct is true only for those two captions, so this picks table names for "Tables"
            // and procedure names otherwise.
            if (caption.contains(QLatin1String("Tables")))
                m_connection->GetTableNames(names, Cfg::GetBool(SchemaSettings::SysTables, false));
            else
                m_connection->GetProcedureNames(names);
            listing.objects.reserve(names.size());
            // Catalogue names carry no owner, so their captions are the bare names.
            for (const QString &name : std::as_const(names))
                listing.objects.append({QString(), name});
        } else {
            openQuery(*m_treeQuery, prepareScript(Cfg::GetString(caption + SchemaSettings::SqlSuffix)));
            // The category's settings name its name, owner and table columns; owners are always
            // kept here.
            listing.objects = listedNames(*m_treeQuery, Cfg::GetString(caption + SchemaSettings::NameSuffix),
                                          Cfg::GetString(caption + SchemaSettings::OwnerSuffix), true,
                                          Cfg::GetString(caption + SchemaSettings::TableSuffix));
        }
    } catch (const std::exception &e) {
        // Rows read before the failure are discarded, and the caller sees only the error text.
        listing.objects.clear();
        listing.error = QString::fromUtf8(e.what());
    }
    return listing;
}

void SchemaBrowser::reopen()
{
    // Closing and opening again starts the connection afresh after a failed listing.
    m_connection->close();
    m_connection->open();
}

QStringList SchemaBrowser::columns(const QString &table) const
{
    QStringList names;
    // The table text reaches the catalogue as the caller passes it, quoted or not.
    m_connection->GetFieldNames(table, names);
    return names;
}

CatalogKeys::KeyColumns SchemaBrowser::keyColumns(const QString &table) const
{
    return CatalogKeys::ReadKeyColumns(*m_connection, table);
}

QString SchemaBrowser::quotedName(const QString &owner, const QString &name) const
{
    const SqlNames names = SqlNames::of(m_connection.get());
    const QString part = names.part(name);
    // An empty owner gives the quoted name alone.
    return owner.isEmpty() ? part : names.part(owner) + QLatin1Char('.') + part;
}

QStringList SchemaBrowser::tables(bool fullNames)
{
    // The schema comes from the current settings, not from a connection's schema file.
    return tableNames(*m_connection, *m_treeQuery, SchemaFile::fromSettings(), fullNames);
}

QStringList SchemaBrowser::tablesOf(const QString &connectionName)
{
    // The stored entry is read only to learn its schema file; a name with no entry throws before
    // any connection is made.
    TConnectInfo info;
    if (connectionName.isEmpty() || !ReadConnection(ConnectionKey(connectionName), info))
        throw ConnectionError(translated("The connection \"%1\" is not stored.").arg(connectionName));
    // This local connection is closed and freed on return, so the browser's own connection is left
    // untouched.
    TADOConnection connection;
    connection.setReadOnly(true);
    connection.setConnectionString(GetConnectionString(connectionName));
    try {
        connection.open();
    } catch (const std::exception &e) {
        throw openError(e);
    }
    const QString file = SchemaFile::path(info.Schema);
    // Falls back to the current settings when the connection names no schema or its file is
    // missing.
    const SchemaFile::Content schema =
        !info.Schema.isEmpty() && QFileInfo(file).isFile() ? SchemaFile::read(file) : SchemaFile::fromSettings();
    TADOQuery query;
    query.setConnection(&connection);
    return tableNames(connection, query, schema, true);
}

QString SchemaBrowser::source(const QString &category, const QString &owner, const QString &name, const QString &table)
{
    const QString nameColumn = Cfg::GetString(category + SchemaSettings::NameSuffix);
    const QString ownerColumn = Cfg::GetString(category + SchemaSettings::OwnerSuffix);
    const QString sourceColumn = Cfg::GetString(category + SchemaSettings::SourceSuffix);
    const QString sql = Cfg::GetString(category + SchemaSettings::SqlSuffix);
    // Without SQL, a name column or a source column, the category has no source and nothing is
    // queried.
    if (sql.trimmed().isEmpty() || nameColumn.isEmpty() || sourceColumn.isEmpty())
        return QString();
    // The table filter is added only when a table is given, so an empty table matches objects of
    // any table.
    const QString tableColumn = table.isEmpty() ? QString() : Cfg::GetString(category + SchemaSettings::TableSuffix);
    // The category's own SQL is wrapped, so that it may order its rows and name computed columns; the
    // object's name is bound, never spliced into the statement.
    QString inner = prepareScript(sql).trimmed();
    // Trailing semicolons would break the subquery: "select x from t;;" becomes "select x from t".
    while (inner.endsWith(QLatin1Char(';')))
        inner = inner.chopped(1).trimmed();
    // For inner "select a from b", name column N and owner column O, with an owner given this
    // gives "select * from (\nselect a from b\n) tree_object where N = ? and O = ?".
    QString text = QStringLiteral("select * from (\n%1\n) tree_object where %2 = ?").arg(inner, nameColumn);
    if (!owner.isEmpty())
        text += QStringLiteral(" and %1 = ?").arg(ownerColumn);
    if (!tableColumn.isEmpty())
        text += QStringLiteral(" and %1 = ?").arg(tableColumn);
    TADOQuery &query = *m_treeQuery;
    query.close();
    query.setSql(text);
    query.parameters().clear();
    // Parameters are positional, so binding in the order name, owner, table matches the order of
    // the "?" marks; each parameter is sized to its value's length.
    const auto bind = [&query](const char *parameter, const QString &value) {
        query.parameters().createParameter(QString::fromLatin1(parameter), TFieldType::ftWideString,
                                           TParameterDirection::pdInput, int(value.size()), value);
    };
    bind("name", name);
    if (!owner.isEmpty())
        bind("owner", owner);
    if (!tableColumn.isEmpty())
        bind("table", table);
    query.open();
    // findField gives null when the wrapped SQL lacks the source column; then, as when no row is
    // found, the result is empty.
    TField *field = query.findField(sourceColumn);
    // Only the first matching row's source is returned.
    query.first();
    const QString found = field && !query.eof() ? field->asString() : QString();
    // Closing and clearing leaves m_treeQuery ready for the next listing.
    query.close();
    query.parameters().clear();
    return found;
}

QString SchemaBrowser::tableDdl(const QString &table)
{
    m_treeQuery->close();
    // The query is left closed, holding a select of the quoted table; DdlScript::GenerateDDL
    // builds the script from it.
    m_treeQuery->setSql(QStringLiteral("select * from ") + m_connection->quoteIdentifier(table));
    return DdlScript::GenerateDDL(*m_treeQuery, table);
}

bool SchemaBrowser::opens(const QString &sql)
{
    // The probe runs on m_query, so m_treeQuery is undisturbed; errors from opening propagate to
    // the caller.
    openQuery(*m_query, sql);
    return m_query->active();
}

QString SchemaBrowser::prepareScript(const QString &text)
{
    // Macros are expanded by the connection services before any category SQL is sent.
    return connectionServices().expandMacros(text);
}
