#pragma once

#include "platform/ado/OdbcResultReader.h"
#include "platform/ado/SqlIdentifier.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class OdbcStatement;
class TADODataSet;
struct OdbcDriverFamily;

// Schema rowsets of OpenSchema, numbered as ADO numbers them.
enum class TSchemaInfo { siColumns = 4, siProcedures = 16, siTables = 20, siForeignKeys = 27, siPrimaryKeys = 28 };

// A connection to a database through unixODBC. The connection string may be in ADO form (as the connection
// store writes it) or an ODBC string; it is translated by OdbcConnectionString. The login prompt is never
// shown. One statement runs at a time; every call is synchronous.
class TADOConnection : public QObject
{
    Q_OBJECT

public:
    explicit TADOConnection(QObject *parent = nullptr);
    ~TADOConnection() override;

    QString connectionString() const { return m_connectionString; }
    // Throws EADOError while connected: callers close first.
    void setConnectionString(const QString &connectionString);

    // Throws EADOError with the driver's messages (never the connection string or the password).
    void open();
    // Opens under another login, replacing the user and password of the connection string.
    void open(const QString &userId, const QString &password);
    void close();
    bool connected() const { return m_dbc != nullptr; }

    // Asks the driver for a read-only connection at the next open; drivers may ignore it.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Tables and views (and system tables on request); the list is replaced.
    void GetTableNames(QStringList &list, bool systemTables = false);
    void GetProcedureNames(QStringList &list);
    // Columns of a table, "owner.name" allowed; the list is replaced.
    void GetFieldNames(const QString &tableName, QStringList &list);
    // Opens dataSet on a schema rowset with OLE DB column names. Restrictions are catalogue, schema, table
    // (for siForeignKeys: of the referenced table, then catalogue, schema, table of the referencing one);
    // empty ones are left out.
    void OpenSchema(TSchemaInfo schema, const QStringList &restrictions, TADODataSet &dataSet);

    // The name with owner and name quoted separately where needed, with the driver's identifier quote.
    QString quoteIdentifier(const QString &name) const;
    QString identifierQuote() const { return m_quote; }
    // How the server folds unquoted names, as the driver said when connecting.
    SqlIdentifier::Folding identifierFolding() const { return m_folding; }
    const OdbcDriverFamily &driverFamily() const;
    // Whether the session reads backslash escapes inside '...', as the server said when connecting (MariaDB's
    // sql_mode, PostgreSQL's standard_conforming_strings); the driver family's rule when it cannot tell.
    bool backslashEscapes() const { return m_backslashEscapes; }
    // A statement of the session changed that rule.
    void setBackslashEscapes(bool on) { m_backslashEscapes = on; }
    // The database the connection is in now (it follows USE); empty when the driver has no catalogues.
    QString currentCatalog() const;

    // For the datasets and commands of this layer: a statement on the open connection.
    std::unique_ptr<OdbcStatement> createStatement();
    const OdbcDriverCaps &caps() const { return m_caps; }

signals:
    void afterConnect();
    // Sent before the connection goes; datasets close on it.
    void beforeDisconnect();

private:
    void driverConnect(const QString &odbc, const QStringList &secrets);
    std::vector<ColumnData> catalogue(const std::function<SQLRETURN(SQLHSTMT)> &call);
    // Where owners are catalogues, an owner given moves to the catalogue, and a call naming neither is
    // kept to the current database: otherwise the driver lists every database of the server.
    void placeOwner(QString &catalog, QString &owner) const;

    QString m_connectionString;
    SQLHDBC m_dbc = nullptr;
    bool m_readOnly = false;
    OdbcDriverCaps m_caps;
    const OdbcDriverFamily *m_family = nullptr;
    QString m_quote = QStringLiteral("\"");
    SqlIdentifier::Folding m_folding = SqlIdentifier::Folding::None;
    QString m_patternEscape;
    bool m_backslashEscapes = false;
};
