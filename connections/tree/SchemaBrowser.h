#pragma once

// What the connection pane reads from a database, without widgets: one connection, re-targeted by every
// opening, the objects of each category of the schema settings, the columns and key roles of a table, and an
// object's source. The pane turns these into nodes; other windows ask the browser through the pane.

#include "connections/keys/CatalogKeys.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class TADOConnection;
class TADOQuery;

class SchemaBrowser
{
public:
    SchemaBrowser();
    ~SchemaBrowser();
    SchemaBrowser(const SchemaBrowser &) = delete;
    SchemaBrowser &operator=(const SchemaBrowser &) = delete;

    // One object as listed: its caption is "owner.name", or the name alone; the table is the one it belongs to,
    // where its category names one.
    struct Listed
    {
        QString owner;
        QString name;
        QString table = QString();
        QString caption() const;
    };
    // The objects of one category, or the error that kept them from being listed.
    struct Listing
    {
        QList<Listed> objects;
        QString error;
        bool failed() const { return !error.isNull(); }
    };

    TADOConnection &connection() const { return *m_connection; }
    // The stored connection the browser is open on; empty after an opening by connection string or a failure.
    QString openedName() const { return m_openedName; }
    // True when the browser is open on that stored connection (names compared as connection names are).
    bool isOpenOn(const QString &name) const;

    // Opens the stored connection, under another login when one is given. False, and nothing changed, when the
    // name is not stored; open errors are "Database connection error." with the provider's message.
    struct Login
    {
        QString user;
        QString password;
    };
    bool open(const QString &name, const Login *login = nullptr);
    void openString(const QString &connectionString);

    // The objects of category k as the schema settings list them: by the category's SQL, or from the
    // catalogue where the settings say so for tables and procedures.
    Listing list(int k);
    // After a failed listing, so that the next one does not inherit a broken transaction.
    void reopen();
    QStringList columns(const QString &table) const;
    CatalogKeys::KeyColumns keyColumns(const QString &table) const;
    // Owner and name quoted part by part for the open connection, so that a dot inside a name stays inside it.
    QString quotedName(const QString &owner, const QString &name) const;
    // Table names by the schema settings, "owner.name" when asked and the schema lists owners.
    QStringList tables(bool fullNames);
    // Table names of a stored connection by its own schema file, read over a connection of their own.
    static QStringList tablesOf(const QString &connectionName);
    // The source of an object of a category with that owner and name, of that table where the category names
    // one (empty: any); empty when the category has no source or the object is not found.
    QString source(const QString &category, const QString &owner, const QString &name,
                   const QString &table = QString());
    // The CREATE TABLE script of a table on the open connection.
    QString tableDdl(const QString &table);
    // True when the SQL opens on the connection; its errors are thrown.
    bool opens(const QString &sql);

    // The SQL of a category with the script macros expanded, as the tree runs it.
    static QString prepareScript(const QString &text);

private:
    std::unique_ptr<TADOConnection> m_connection;
    std::unique_ptr<TADOQuery> m_query;
    std::unique_ptr<TADOQuery> m_treeQuery;
    QString m_openedName;
};
