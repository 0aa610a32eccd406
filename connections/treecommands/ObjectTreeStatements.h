#pragma once

// The short statements the object tree's commands write for the selected object, in the Oracle dialect
// except where MySQL, PostgreSQL or SQLite has a form of its own (an index or trigger of its table, an account
// at its host, a user without CASCADE, REINDEX). The object comes from the selection the tree publishes: the owner and
// name it listed the object under (TreeSelection), else DataDir's selected object of a kind split at its first dot;
// names are quoted part by part with the given quoting, inner quotes doubled, where they need it.

#include "connections/SqlNames.h"

#include <QString>

#include <functional>

class TADOConnection;

class ObjectTreeStatements
{
public:
    ObjectTreeStatements() = delete;

    // How names are quoted: the driver's identifier quote and letter case of an open connection, else
    // double quotes with letter case left as it is.
    struct Quote
    {
        QString quote = QStringLiteral("\"");
        // A name part without quote characters or dots, quoted where it needs it.
        std::function<QString(const QString &part)> plain;
        // The rules of the connection's server, for what its dialect writes its own way (MySQL's accounts and
        // indexes).
        SqlNames names;

        static Quote of(const TADOConnection *connection);
        // One raw name as the catalogue gives it: quotes and dots in it are part of the name.
        QString part(const QString &raw) const;
        // A tree caption: "owner.name" (split at the first dot) or a name alone, with a routine's argument list
        // kept as it is; empty stays empty.
        QString caption(const QString &text) const;
        // A name as typed: owner and name, each quoted where it needs it or already quoted.
        QString typed(const QString &text) const;
    };

    // The selected object of a kind: owner + "." + name, or the name alone.
    static QString sel(const QString &kind);
    // The selected object of a kind as a window takes a typed name: the owner and name the tree listed it
    // under, each quoted whole, so that a dot inside a name stays inside it; else the selection as it stands.
    static QString typedName(const QString &kind, const Quote &quote);

    // "DROP " + word + " " + name + suffix + ";" for the object selected under group.
    static QString DropObjectScript(const QString &word, const QString &group, const QString &suffix,
                                    const Quote &quote);
    // The same for a name typed into a box (a schema).
    static QString DropNamed(const QString &word, const QString &name, const QString &suffix, const Quote &quote);
    static QString DropTable(const Quote &quote);
    // MySQL drops an index of its table ("DROP INDEX idx ON tbl"): the tree lists it under the table's name.
    static QString DropIndex(const Quote &quote);
    // MySQL and PostgreSQL drop a user without CASCADE, which they do not know; other servers with it.
    static QString DropUser(const Quote &quote);
    // PostgreSQL drops a trigger of the table the tree listed it under ("DROP TRIGGER t ON s.tbl"); other
    // servers, and a trigger listed without its table, by its name.
    static QString DropTrigger(const Quote &quote);
    // No semicolon, as the type box has always written it.
    static QString DropType(const QString &typeName, const Quote &quote);
    static QString DropField(const Quote &quote);
    // PostgreSQL enables and disables a trigger through its table ("ALTER TABLE s.tbl ENABLE TRIGGER t").
    static QString EnableTrigger(bool enable, const Quote &quote);
    // "ACCOUNT LOCK", "ACCOUNT UNLOCK", "PASSWORD EXPIRE" for the selected user; PostgreSQL's NOLOGIN, LOGIN and
    // a validity already past in their place.
    static QString AlterUser(const QString &clause, const Quote &quote);
    // No semicolon; PostgreSQL and SQLite REINDEX the index.
    static QString RebuildIndex(const Quote &quote);
    // "SELECT f FROM DUAL;", on MySQL with the call's parentheses, on PostgreSQL the signature without DUAL
    // (the argument types are for the user to replace by values).
    static QString TestFunction(const Quote &quote);
    static QString SelectUserDefined(const Quote &quote);
    // "ALTER " + word + " " + name + " COMPILE;" for the object selected under group.
    static QString Compile(const QString &word, const QString &group, const Quote &quote);
};
