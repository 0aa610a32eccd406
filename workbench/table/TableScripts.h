#pragma once

// The SQL text the table window builds: qualified table names and the select, insert, update and delete
// scripts of a table with values of the current record as literals.

#include "connections/SqlNames.h"
#include "platform/ado/SqlIdentifier.h"

#include <QString>

class DataGrid;
class TADOConnection;
class TField;

// How names and literals are written for one connection: the rules every generated statement follows.
using TableDialect = SqlNames;

class TableScripts
{
public:
    TableScripts() = delete;

    enum Kind { Select = 0, Insert = 1, Update = 2, Delete = 3 };

    using Dialect = TableDialect;

    // The schema and table name (raw, as the catalogue gives them) as one name for the table dataset: each
    // part quoted where it needs it, or always when alwaysQuote is set. Without a schema the table is read as
    // a qualified name as typed (parts already quoted stay quoted).
    static QString QualifiedName(const QString &table, const QString &schema, const Dialect &dialect, bool alwaysQuote);
    // A qualified name (as typed or as QualifiedName made it) quoted part by part where needed.
    static QString quoteName(const QString &qualifiedName, const Dialect &dialect);
    // One raw name part (a field name from the catalogue) quoted where it needs it.
    static QString quotePart(const QString &part, const Dialect &dialect);
    // A text literal: single quotes, inner ones doubled (and backslashes for MySQL-family servers).
    static QString textLiteral(const QString &text, const Dialect &dialect);
    // Appends the field's current value as an SQL literal: NULL, the number in the C locale, or a text literal;
    // then "," when more follows.
    static void OneFieldInfo(const TField &field, QString &text, bool more, const Dialect &dialect = Dialect());
    // The statement of one kind for the table, with the grid's fields and current record; grid may be nullptr.
    static QString statement(Kind kind, const DataGrid *grid, const QString &table, const Dialect &dialect);
};
