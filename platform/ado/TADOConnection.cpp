/*
 * Opens and closes an ODBC connection from an ADO-form or ODBC-form connection string, and answers
 * catalogue questions either as name lists or as schema rowsets. Every open goes through
 * driverConnect, which picks a driver family from the string and logs in without a prompt. It then
 * fills m_caps, the identifier quote and folding, the search-pattern escape and the session's
 * backslash rule, and createStatement hands m_caps to each OdbcStatement. Catalogue questions go
 * through catalogue(), which runs one ODBC catalogue function on a new statement and reads all its
 * columns. OpenSchema reshapes those columns through RowsetBuilder into OLE DB-named columns and
 * opens a TADODataSet on them, calling placeOwner first so a family whose owners are catalogues
 * stays in one database.
 */
#include "platform/ado/TADOConnection.h"

#include "platform/ado/EADOError.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/ado/OdbcStatement.h"
#include "platform/ado/OdbcTypeMap.h"
#include "platform/ado/PgResultCapture.h"
#include "platform/ado/SqliteHandleCapture.h"
#include "platform/ado/TADODataSet.h"

#include <QScopeGuard>

#include <optional>

namespace {

// How long the login may take; a server that does not answer is reported instead of hanging the window.
constexpr int LoginTimeoutSeconds = 5;

// NULL for an absent catalogue, schema or name: drivers read "" as "objects without one".
struct CatalogArg
{
    explicit CatalogArg(const QString &value)
        : text(value)
    {}
    // An empty text gives a NULL pointer with length 0, and a non-empty one a terminated string
    // marked SQL_NTS. Each use below keeps the CatalogArg alive until the catalogue call has
    // returned.
    SQLWCHAR *ptr() { return text.isEmpty() ? nullptr : const_cast<SQLWCHAR *>(Odbc::wide(text)); }
    SQLSMALLINT length() const { return text.isEmpty() ? 0 : SQL_NTS; }
    QString text;
};

// An entry past the end of the list reads as empty, and surrounding spaces are trimmed, so a blank
// entry also counts as absent and becomes NULL through CatalogArg.
QString restriction(const QStringList &list, int index)
{
    return index < list.size() ? list[index].trimmed() : QString();
}

// A text answer of SQLGetInfoW, or empty when the call fails. The driver gives the length in
// bytes, so it is halved to characters and capped at 255 to stay inside the zeroed buffer: a
// 6-byte answer gives 3 characters.
QString infoText(SQLHDBC dbc, SQLUSMALLINT type)
{
    SQLWCHAR buffer[256] = {};
    SQLSMALLINT length = 0;
    if (!Odbc::succeeded(SQLGetInfoW(dbc, type, buffer, sizeof buffer, &length)))
        return QString();
    return Odbc::fromWide(buffer, qMin<qsizetype>(length / 2, 255));
}

// The first value of a one-row query; nothing when it fails.
std::optional<QByteArray> scalarText(SQLHDBC dbc, const char *sql)
{
    SQLHSTMT statement = nullptr;
    if (!Odbc::succeeded(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &statement)))
        return std::nullopt;
    // The guard frees the statement on every return below, the failing ones included.
    const auto done = qScopeGuard([statement] { SQLFreeHandle(SQL_HANDLE_STMT, statement); });
    char buffer[1024] = {};
    SQLLEN length = 0;
    // Only the first column of the first row is read. A NULL value comes back with a negative
    // length and is treated like a failed call.
    if (!Odbc::succeeded(SQLExecDirect(statement, reinterpret_cast<SQLCHAR *>(const_cast<char *>(sql)), SQL_NTS)) ||
        !Odbc::succeeded(SQLFetch(statement)) ||
        !Odbc::succeeded(SQLGetData(statement, 1, SQL_C_CHAR, buffer, sizeof buffer, &length)) || length < 0)
        return std::nullopt;
    // The text ends at its first NUL within 1023 bytes, so an answer longer than the buffer
    // arrives cut short.
    return QByteArray(buffer, qstrnlen(buffer, sizeof buffer - 1));
}

// The session's rule for backslashes in '...': the server's settings decide, whatever the engine's usual default.
bool sessionBackslashEscapes(SQLHDBC dbc, const OdbcDriverFamily &family)
{
    // Each family names the setting that governs its string literals. When the query fails or the
    // family names none, the answer falls back to family.backslashEscapes. A sql_mode containing
    // NO_BACKSLASH_ESCAPES gives false, and standard_conforming_strings "off" gives true while
    // "on" gives false.
    switch (family.sql.stringRuleSetting) {
    case SqlTextRules::StringRuleSetting::SqlMode:
        // The mode is upper-cased first, so the flag is found whatever case the server reports it
        // in.
        if (const std::optional<QByteArray> mode = scalarText(dbc, "SELECT @@SESSION.sql_mode"))
            return !mode->toUpper().contains("NO_BACKSLASH_ESCAPES");
        break;
    case SqlTextRules::StringRuleSetting::StandardConformingStrings:
        if (const std::optional<QByteArray> on = scalarText(dbc, "SHOW standard_conforming_strings"))
            return on->trimmed().toLower() == "off";
        break;
    case SqlTextRules::StringRuleSetting::None:
        break;
    }
    return family.backslashEscapes;
}

// Integer-like field types become SQL_INTEGER, booleans become SQL_BIT, and every other type
// becomes a wide varchar of 128. OdbcTypeMap::describe fills in the rest from sqlType, and
// fieldType is assigned after it so the caller's type is the one kept.
ColumnInfo columnOf(const char *name, TFieldType type)
{
    ColumnInfo info;
    info.name = QString::fromLatin1(name);
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftSmallint:
    case TFieldType::ftWord:
        info.sqlType = SQL_INTEGER;
        break;
    case TFieldType::ftBoolean:
        info.sqlType = SQL_BIT;
        break;
    default:
        info.sqlType = SQL_WVARCHAR;
        info.size = 128;
        break;
    }
    OdbcTypeMap::describe(info);
    info.fieldType = type;
    return info;
}

// Builds schema rowsets column by column from catalogue results.
class RowsetBuilder
{
public:
    // Columns are indexed in the order addColumn adds them. Each row must append exactly one value
    // to every column, NULL included, or the columns fall out of step with each other.
    void addColumn(const char *name, TFieldType type) { m_columns.emplace_back(columnOf(name, type)); }
    // Copies one catalogue cell as UTF-8 bytes, and a NULL cell stays NULL.
    void text(int column, const ColumnData &source, qint64 row)
    {
        ColumnData &target = m_columns[size_t(column)];
        if (source.isNull(row)) {
            target.appendNull();
        } else {
            const QByteArray bytes = source.textAt(row).toUtf8();
            target.appendBytes(bytes.constData(), size_t(bytes.size()));
        }
    }
    // For values computed here rather than copied from a cell; this path never appends NULL.
    void textValue(int column, const QString &value)
    {
        const QByteArray bytes = value.toUtf8();
        m_columns[size_t(column)].appendBytes(bytes.constData(), size_t(bytes.size()));
    }
    // Copies an integer cell, and a NULL cell stays NULL.
    void integer(int column, const ColumnData &source, qint64 row)
    {
        ColumnData &target = m_columns[size_t(column)];
        source.isNull(row) ? target.appendNull() : target.appendInteger(source.integerValueAt(row));
    }
    void integerValue(int column, qint64 value) { m_columns[size_t(column)].appendInteger(value); }
    void null(int column) { m_columns[size_t(column)].appendNull(); }
    // Moves the columns out, so the builder no longer holds them afterwards.
    std::vector<ColumnData> take() { return std::move(m_columns); }

private:
    std::vector<ColumnData> m_columns;
};

// Turns an UPDATE_RULE or DELETE_RULE code from SQLForeignKeys into OLE DB text. NULL gives an
// empty string, and any code not listed, SQL_NO_ACTION included, reads as NO ACTION.
QString ruleName(const ColumnData &column, qint64 row)
{
    if (column.isNull(row))
        return QString();
    switch (column.integerValueAt(row)) {
    case SQL_CASCADE:
        return QStringLiteral("CASCADE");
    case SQL_SET_NULL:
        return QStringLiteral("SET NULL");
    case SQL_SET_DEFAULT:
        return QStringLiteral("SET DEFAULT");
    case SQL_RESTRICT:
        return QStringLiteral("RESTRICT");
    default:
        return QStringLiteral("NO ACTION");
    }
}

} // namespace

TADOConnection::TADOConnection(QObject *parent)
    : QObject(parent)
{}

// Closing here still emits beforeDisconnect, so datasets on this connection close while the handle
// is still valid.
TADOConnection::~TADOConnection()
{
    close();
}

void TADOConnection::setConnectionString(const QString &connectionString)
{
    if (connected())
        throw EADOError(QStringLiteral("Operation is not allowed when the connection is open"));
    m_connectionString = connectionString;
}

void TADOConnection::open()
{
    if (connected())
        return;
    // The password is read back out of the translated string so that error messages can mask it
    // along with both connection strings.
    const QString odbc = OdbcConnectionString::fromAdo(m_connectionString);
    driverConnect(odbc, {m_connectionString, odbc, OdbcConnectionString::attribute(odbc, QStringLiteral("PWD"))});
}

void TADOConnection::open(const QString &userId, const QString &password)
{
    // Unlike open(), an open connection is closed first, because the login changes.
    close();
    const QString odbc =
        OdbcConnectionString::withLogin(OdbcConnectionString::fromAdo(m_connectionString), userId, password);
    driverConnect(odbc, {m_connectionString, odbc, password});
}

// The secrets are texts that error messages must not show. The full driver string goes in front of
// them because it also carries the login.
void TADOConnection::driverConnect(const QString &odbc, const QStringList &secrets)
{
    // This family is judged from the string alone; a Generic one is refined after login from the
    // driver's own name.
    const OdbcDriverFamily &family = OdbcDriverFamily::forOdbcString(odbc);
    const QString full = OdbcConnectionString::forDriver(odbc, family);
    QStringList masked = secrets;
    masked.prepend(full);

    SQLHDBC dbc = nullptr;
    Odbc::check(SQLAllocHandle(SQL_HANDLE_DBC, Odbc::environment(), &dbc), SQL_HANDLE_ENV, Odbc::environment());
    // The login time-out and the read-only mode are requests; a driver that does not take one still connects.
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(LoginTimeoutSeconds)), 0);
    // Must be set before SQLDriverConnectW, since the access mode is asked for with the
    // connection.
    if (m_readOnly)
        SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE, reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

    QString text = full;
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    // Both captures are begun just before the login and ended right after it, in reverse order.
    // What they return is kept below only for families that use it.
    SqliteHandleCapture::begin();
    PgResultCapture::begin();
    const SQLRETURN rc = SQLDriverConnectW(dbc, nullptr, const_cast<SQLWCHAR *>(Odbc::wide(text)), SQL_NTS, out,
                                           SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT);
    pg_conn *pg = PgResultCapture::end();
    sqlite3 *sqlite = SqliteHandleCapture::end();
    // Whatever Odbc::raise throws passes through the catch, which frees the unconnected handle and
    // then rethrows the same exception.
    if (!Odbc::succeeded(rc)) {
        try {
            Odbc::raise(SQL_HANDLE_DBC, dbc, masked, QStringLiteral("The connection could not be opened"));
        } catch (...) {
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
            throw;
        }
    }
    // From here on connected() is true, and each step below works on a live session.
    m_dbc = dbc;

    // If the driver does not answer, both values keep their initial settings: no extensions and
    // mixed case.
    SQLUINTEGER extensions = 0;
    SQLGetInfo(dbc, SQL_GETDATA_EXTENSIONS, &extensions, sizeof extensions, nullptr);
    SQLUSMALLINT identifierCase = SQL_IC_MIXED;
    SQLGetInfo(dbc, SQL_IDENTIFIER_CASE, &identifierCase, sizeof identifierCase, nullptr);
    m_family = &family;
    if (family.kind == OdbcDriverFamily::Kind::Generic)
        m_family = &OdbcDriverFamily::forDriver(infoText(dbc, SQL_DRIVER_NAME));
    m_caps.getDataExtensions = extensions;
    m_caps.utf8Char = m_family->charIsUtf8(full);
    m_caps.narrowNames = m_family->utf8Char == OdbcDriverFamily::Utf8Char::Always;
    // Copies the family's value quirks into the OdbcValueQuirks base part of m_caps, and leaves
    // the fields set on the lines around it untouched.
    static_cast<OdbcValueQuirks &>(m_caps) = m_family->values;
    // The family may be known only now, from the driver, for a string that never got its options.
    m_caps.moreResults = m_family->handlesMoreResults(full);
    m_caps.utf8Sql = m_caps.utf8Char && m_family->utf8Sql;
    // This is true only when the family names a declare-fetch key and the full string gives that
    // key the value 1, spaces trimmed. A key that starts with NUL means the family has none.
    m_caps.declareFetch =
        *m_family->declareFetchKey &&
        OdbcConnectionString::attribute(full, QString::fromLatin1(m_family->declareFetchKey)).trimmed() ==
            QLatin1String("1");
    // The captured native handles are kept only for families that use them, and otherwise stay
    // null.
    m_caps.sqlite = m_family->sqliteHandle ? sqlite : nullptr;
    m_caps.pg = m_family->pgHandle ? pg : nullptr;
    m_quote = infoText(dbc, SQL_IDENTIFIER_QUOTE_CHAR);
    // Any other answer, SQL_IC_MIXED and SQL_IC_SENSITIVE among them, means unquoted names are not
    // folded.
    m_folding = identifierCase == SQL_IC_UPPER   ? SqlIdentifier::Folding::Upper
                : identifierCase == SQL_IC_LOWER ? SqlIdentifier::Folding::Lower
                                                 : SqlIdentifier::Folding::None;
    m_patternEscape = infoText(dbc, SQL_SEARCH_PATTERN_ESCAPE);
    // This runs queries on the new session, so it can only come after the login has succeeded.
    m_backslashEscapes = sessionBackslashEscapes(dbc, *m_family);
    // Sent last, so handlers see the caps, quote, folding and escape rules already in place.
    emit afterConnect();
}

// A closed connection returns at once, so a second close emits nothing.
void TADOConnection::close()
{
    if (!m_dbc)
        return;
    // Sent while the handle still works, so datasets can finish with their statements before the
    // disconnect.
    emit beforeDisconnect();
    SQLDisconnect(m_dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
    m_dbc = nullptr;
    m_caps.sqlite = nullptr;
}

// Before the first login the family is judged from the connection string alone. It can differ from
// the one chosen once the driver names itself.
const OdbcDriverFamily &TADOConnection::driverFamily() const
{
    return m_family ? *m_family : OdbcDriverFamily::forOdbcString(OdbcConnectionString::fromAdo(m_connectionString));
}

std::unique_ptr<OdbcStatement> TADOConnection::createStatement()
{
    // Opens on demand, so any statement request can throw the login's EADOError.
    if (!connected())
        open();
    return std::make_unique<OdbcStatement>(m_dbc, m_caps);
}

QString TADOConnection::quoteIdentifier(const QString &name) const
{
    return SqlIdentifier::quote(name, m_quote, m_folding);
}

// Runs one catalogue call on a new statement and passes its return code to check. It then reads
// the whole result into columns, in the column order the ODBC function defines.
std::vector<ColumnData> TADOConnection::catalogue(const std::function<SQLRETURN(SQLHSTMT)> &call)
{
    auto statement = createStatement();
    statement->check(call(statement->handle()));
    return statement->readResult();
}

QString TADOConnection::currentCatalog() const
{
    if (!m_dbc)
        return QString();
    SQLWCHAR buffer[256] = {};
    SQLINTEGER length = 0;
    if (!Odbc::succeeded(SQLGetConnectAttrW(m_dbc, SQL_ATTR_CURRENT_CATALOG, buffer, sizeof buffer, &length)))
        return QString();
    // The length comes back in bytes and is converted to characters, then bounded to 0..255 so it
    // stays within the buffer: 10 bytes give 5 characters.
    return Odbc::fromWide(buffer, qBound<qsizetype>(0, length / qsizetype(sizeof(SQLWCHAR)), std::size(buffer) - 1));
}

// An example: with owner "shop" and no catalogue, the catalogue becomes "shop" and the owner is
// cleared. With neither given, the catalogue becomes the current database.
void TADOConnection::placeOwner(QString &catalog, QString &owner) const
{
    if (!driverFamily().ownerIsCatalog || !catalog.isEmpty())
        return;
    catalog = owner.isEmpty() ? currentCatalog() : owner;
    owner.clear();
}

// Column 2 of SQLTables is TABLE_NAME, and only that is kept, so a name used in several schemas
// appears once for each of them.
void TADOConnection::GetTableNames(QStringList &list, bool systemTables)
{
    if (!connected())
        open();
    QString types = systemTables ? QStringLiteral("TABLE,VIEW,SYSTEM TABLE") : QStringLiteral("TABLE,VIEW");
    QString catalogName, ownerName;
    // Both are empty here, so for owner-is-catalogue families the listing keeps to the current
    // database.
    placeOwner(catalogName, ownerName);
    CatalogArg catalog(catalogName);
    const auto result = catalogue([&](SQLHSTMT s) {
        return SQLTablesW(s, catalog.ptr(), catalog.length(), nullptr, 0, nullptr, 0,
                          const_cast<SQLWCHAR *>(Odbc::wide(types)), SQL_NTS);
    });
    list.clear();
    if (result.size() >= 3) {
        for (qint64 r = 0; r < result[2].count(); ++r)
            list.append(result[2].textAt(r));
    }
}

void TADOConnection::GetProcedureNames(QStringList &list)
{
    // createStatement opens the connection if needed. No catalogue, schema or name restriction is
    // passed.
    const auto result = catalogue([](SQLHSTMT s) { return SQLProceduresW(s, nullptr, 0, nullptr, 0, nullptr, 0); });
    list.clear();
    if (result.size() >= 3) {
        for (qint64 r = 0; r < result[2].count(); ++r)
            list.append(result[2].textAt(r));
    }
}

void TADOConnection::GetFieldNames(const QString &tableName, QStringList &list)
{
    if (!connected())
        open();
    // The last part is the name and the one before it the owner; earlier parts are not used. For
    // "db.dbo.orders" the name is orders and the owner is dbo.
    const QList<SqlIdentifier::Part> parts = SqlIdentifier::split(tableName, m_quote);
    const QString name = parts.back().text;
    QString owner = parts.size() > 1 ? parts[parts.size() - 2].text : QString();
    QString catalogName;
    placeOwner(catalogName, owner);
    // The table argument is a search pattern: "_" and "%" in a real name must not match other tables.
    QString pattern = name;
    // The escape character is doubled first, so the escapes added for "_" and "%" are not doubled
    // again. With escape "\", "my_tab%" becomes "my\_tab\%". With no escape reported, the name is
    // sent as it is.
    if (!m_patternEscape.isEmpty()) {
        pattern.replace(m_patternEscape, m_patternEscape + m_patternEscape);
        pattern.replace(QLatin1Char('_'), m_patternEscape + QLatin1Char('_'));
        pattern.replace(QLatin1Char('%'), m_patternEscape + QLatin1Char('%'));
    }
    CatalogArg catalog(catalogName), schema(owner), table(pattern);
    const auto result = catalogue([&](SQLHSTMT s) {
        return SQLColumnsW(s, catalog.ptr(), catalog.length(), schema.ptr(), schema.length(), table.ptr(),
                           table.length(), nullptr, 0);
    });
    list.clear();
    if (result.size() >= 4) {
        for (qint64 r = 0; r < result[3].count(); ++r) {
            // TABLE_NAME (column 2) must equal the name ignoring case, so rows the pattern matched
            // for other tables are dropped. Column 3 is COLUMN_NAME.
            if (result[2].textAt(r).compare(name, Qt::CaseInsensitive) == 0)
                list.append(result[3].textAt(r));
        }
    }
}

// Restrictions 0, 1 and 2 are catalogue, owner and table. Each branch fills out with its own
// column layout, and the layout is complete even when the driver returns no rows.
void TADOConnection::OpenSchema(TSchemaInfo schema, const QStringList &restrictions, TADODataSet &dataSet)
{
    if (!connected())
        open();
    QString catalogName = restriction(restrictions, 0), ownerName = restriction(restrictions, 1);
    placeOwner(catalogName, ownerName);
    CatalogArg catalog(catalogName), owner(ownerName), table(restriction(restrictions, 2));
    RowsetBuilder out;

    // Key rowsets need a table; without one every table of the restricted schema is asked in turn.
    auto eachTable = [&](const std::function<void(CatalogArg &, CatalogArg &, CatalogArg &)> &perTable) {
        if (!table.text.isEmpty()) {
            perTable(catalog, owner, table);
            return;
        }
        // Only base tables are walked, so views give no key rows.
        QString types = QStringLiteral("TABLE");
        const auto tables = catalogue([&](SQLHSTMT s) {
            return SQLTablesW(s, catalog.ptr(), catalog.length(), owner.ptr(), owner.length(), nullptr, 0,
                              const_cast<SQLWCHAR *>(Odbc::wide(types)), SQL_NTS);
        });
        if (tables.size() < 3)
            return;
        for (qint64 r = 0; r < tables[2].count(); ++r) {
            // Each table is asked with its own catalogue and schema from the listing rather than
            // the restriction.
            CatalogArg c(tables[0].textAt(r)), o(tables[1].textAt(r)), t(tables[2].textAt(r));
            perTable(c, o, t);
        }
    };

    switch (schema) {
    case TSchemaInfo::siTables:
    case TSchemaInfo::siProcedures: {
        // SQLTables gives type at 3 and remarks at 4. SQLProcedures gives remarks at 6 and
        // PROCEDURE_TYPE at 7, which is why the two column indexes differ.
        const bool tables = schema == TSchemaInfo::siTables;
        QString types = restriction(restrictions, 3);
        CatalogArg typeArg(types);
        const auto result = catalogue([&](SQLHSTMT s) {
            if (tables)
                return SQLTablesW(s, catalog.ptr(), catalog.length(), owner.ptr(), owner.length(), table.ptr(),
                                  table.length(), typeArg.ptr(), typeArg.length());
            return SQLProceduresW(s, catalog.ptr(), catalog.length(), owner.ptr(), owner.length(), table.ptr(),
                                  table.length());
        });
        const char *prefix = tables ? "TABLE_" : "PROCEDURE_";
        for (const char *suffix : {"CATALOG", "SCHEMA", "NAME"})
            out.addColumn((QByteArray(prefix) + suffix).constData(), TFieldType::ftWideString);
        out.addColumn(tables ? "TABLE_TYPE" : "PROCEDURE_TYPE",
                      tables ? TFieldType::ftWideString : TFieldType::ftSmallint);
        out.addColumn("DESCRIPTION", TFieldType::ftWideString);
        const int typeColumn = tables ? 3 : 7;
        const int remarksColumn = tables ? 4 : 6;
        // A result with too few columns adds no rows, and leaves only the empty layout.
        for (qint64 r = 0; result.size() > size_t(typeColumn) && r < result[0].count(); ++r) {
            for (int c = 0; c < 3; ++c)
                out.text(c, result[size_t(c)], r);
            tables ? out.text(3, result[size_t(typeColumn)], r) : out.integer(3, result[size_t(typeColumn)], r);
            out.text(4, result[size_t(remarksColumn)], r);
        }
        break;
    }
    case TSchemaInfo::siColumns: {
        CatalogArg column(restriction(restrictions, 3));
        const auto result = catalogue([&](SQLHSTMT s) {
            return SQLColumnsW(s, catalog.ptr(), catalog.length(), owner.ptr(), owner.length(), table.ptr(),
                               table.length(), column.ptr(), column.length());
        });
        for (const char *name : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"})
            out.addColumn(name, TFieldType::ftWideString);
        out.addColumn("ORDINAL_POSITION", TFieldType::ftInteger);
        out.addColumn("COLUMN_DEFAULT", TFieldType::ftWideString);
        out.addColumn("IS_NULLABLE", TFieldType::ftBoolean);
        out.addColumn("DATA_TYPE", TFieldType::ftWord);
        out.addColumn("TYPE_NAME", TFieldType::ftWideString);
        out.addColumn("CHARACTER_MAXIMUM_LENGTH", TFieldType::ftInteger);
        out.addColumn("NUMERIC_PRECISION", TFieldType::ftInteger);
        out.addColumn("NUMERIC_SCALE", TFieldType::ftInteger);
        // SQLColumns places ORDINAL_POSITION at 16, COLUMN_DEF at 12, NULLABLE at 10, DATA_TYPE at
        // 4, TYPE_NAME at 5, COLUMN_SIZE at 6 and DECIMAL_DIGITS at 8. Fewer than 17 columns means
        // no rows.
        for (qint64 r = 0; result.size() >= 17 && r < result[0].count(); ++r) {
            for (int c = 0; c < 4; ++c)
                out.text(c, result[size_t(c)], r);
            out.integer(4, result[16], r);
            out.text(5, result[12], r);
            // Only SQL_NO_NULLS gives false; a NULL entry or an unknown nullability counts as
            // nullable.
            out.integerValue(6, result[10].isNull(r) || result[10].integerValueAt(r) != SQL_NO_NULLS);
            const OdbcTypeMap::Entry &type = OdbcTypeMap::lookup(short(result[4].integerValueAt(r)));
            out.integerValue(7, type.oleDbType);
            out.text(8, result[5], r);
            // COLUMN_SIZE is a length for character types and a precision for other types. The
            // column it does not fill gets NULL, so each row still appends to every column.
            if (type.isCharacter) {
                out.integer(9, result[6], r);
                out.null(10);
            } else {
                out.null(9);
                out.integer(10, result[6], r);
            }
            out.integer(11, result[8], r);
        }
        break;
    }
    case TSchemaInfo::siPrimaryKeys: {
        for (const char *name : {"TABLE_CATALOG", "TABLE_SCHEMA", "TABLE_NAME", "COLUMN_NAME"})
            out.addColumn(name, TFieldType::ftWideString);
        out.addColumn("ORDINAL", TFieldType::ftInteger);
        out.addColumn("PK_NAME", TFieldType::ftWideString);
        eachTable([&](CatalogArg &c, CatalogArg &o, CatalogArg &t) {
            const auto result = catalogue([&](SQLHSTMT s) {
                return SQLPrimaryKeysW(s, c.ptr(), c.length(), o.ptr(), o.length(), t.ptr(), t.length());
            });
            // For a table without a key the PostgreSQL driver falls back to an index named after the table
            // ("t_pkey"), which may belong to another table since renamed: a key counts only where its index is one of
            // the table's own.
            QStringList ownIndexes;
            const bool checkIndexes =
                m_family && m_family->keyFallsBackToIndex && result.size() >= 6 && result[0].count() > 0;
            if (checkIndexes) {
                const auto indexes = catalogue([&](SQLHSTMT s) {
                    return SQLStatisticsW(s, c.ptr(), c.length(), o.ptr(), o.length(), t.ptr(), t.length(),
                                          SQL_INDEX_UNIQUE, SQL_QUICK);
                });
                // Column 5 of SQLStatistics is INDEX_NAME. Here it gathers the names of the
                // table's own unique indexes.
                for (qint64 r = 0; indexes.size() >= 6 && r < indexes[5].count(); ++r)
                    ownIndexes << indexes[5].textAt(r);
            }
            for (qint64 r = 0; result.size() >= 6 && r < result[0].count(); ++r) {
                // Rows with an empty table name are skipped. When the index check applies, a key
                // whose PK_NAME is not among the table's own indexes is skipped as well.
                if (result[2].textAt(r).isEmpty() || (checkIndexes && !ownIndexes.contains(result[5].textAt(r))))
                    continue;
                for (int i = 0; i < 4; ++i)
                    out.text(i, result[size_t(i)], r);
                // KEY_SEQ is at 4 and PK_NAME at 5 in SQLPrimaryKeys.
                out.integer(4, result[4], r);
                out.text(5, result[5], r);
            }
        });
        break;
    }
    case TSchemaInfo::siForeignKeys: {
        for (const char *name : {"PK_TABLE_CATALOG", "PK_TABLE_SCHEMA", "PK_TABLE_NAME", "PK_COLUMN_NAME",
                                 "FK_TABLE_CATALOG", "FK_TABLE_SCHEMA", "FK_TABLE_NAME", "FK_COLUMN_NAME"})
            out.addColumn(name, TFieldType::ftWideString);
        out.addColumn("ORDINAL", TFieldType::ftInteger);
        out.addColumn("UPDATE_RULE", TFieldType::ftWideString);
        out.addColumn("DELETE_RULE", TFieldType::ftWideString);
        out.addColumn("PK_NAME", TFieldType::ftWideString);
        out.addColumn("FK_NAME", TFieldType::ftWideString);
        CatalogArg fkCatalog(restriction(restrictions, 3)), fkOwner(restriction(restrictions, 4)),
            fkTable(restriction(restrictions, 5));
        auto read = [&](CatalogArg &c, CatalogArg &o, CatalogArg &t) {
            const auto result = catalogue([&](SQLHSTMT s) {
                return SQLForeignKeysW(s, c.ptr(), c.length(), o.ptr(), o.length(), t.ptr(), t.length(),
                                       fkCatalog.ptr(), fkCatalog.length(), fkOwner.ptr(), fkOwner.length(),
                                       fkTable.ptr(), fkTable.length());
            });
            // SQLForeignKeys puts FK_NAME at 11 and PK_NAME at 12, so the two are swapped to match
            // the rowset's order, PK_NAME then FK_NAME.
            for (qint64 r = 0; result.size() >= 13 && r < result[0].count(); ++r) {
                for (int i = 0; i < 8; ++i)
                    out.text(i, result[size_t(i)], r);
                out.integer(8, result[8], r);
                out.textValue(9, ruleName(result[9], r));
                out.textValue(10, ruleName(result[10], r));
                out.text(11, result[12], r);
                out.text(12, result[11], r);
            }
        };
        // With only the referencing table given, one call with the referenced side left NULL lists
        // every key going out from that table. Otherwise each referenced table is asked in turn.
        if (!fkTable.text.isEmpty() && table.text.isEmpty())
            read(catalog, owner, table);
        else
            eachTable(read);
        break;
    }
    }
    // The rowset is bound to this connection before it opens on the built columns.
    dataSet.setConnection(this);
    dataSet.openWith(out.take());
}
