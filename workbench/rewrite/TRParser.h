#pragma once

#include "workbench/sql/SqlDialect.h"

#include <QString>

// The text surgery of the rewriting commands: find clauses of a statement, swap its select or column list,
// add or drop ORDER BY and WHERE, wrap an EXEC call, lay a statement out over lines.
// Keywords are whole words outside string literals, quoted identifiers and comments, and clauses are those
// of the outer statement (parenthesis depth 0), so a sub-query's WHERE or ORDER BY is never touched.
// Positions count from 1 in the text given; 0 means "not found". The dialect tells the quoting and comment forms
// of the text's engine.
class TRParser
{
public:
    TRParser() = delete;

    static void Duplicate(QString &text);
    static QString AddSeparator(const QString &text, const QString &separator);

    static bool isOrderAsc(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static qsizetype FindOrderPosition(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    // Just after the ORDER BY list: its last sort key, ASC or DESC included; 0 without ORDER.
    static qsizetype FindAscDescPosition(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static void FindOrderBeetween(const QString &text, qsizetype &OrderPos, qsizetype &AscDescPosEnd,
                                  const SqlDialect &dialect = SqlDialect::generic());
    static qsizetype FindWherePosition(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    // Where the WHERE clause ends: the next clause keyword, ";" or closing parenthesis of the statement, or
    // just after the text's end; 0 without WHERE.
    static qsizetype FindWhereEndPosition(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static void FindWhereBeetween(const QString &text, qsizetype &WherePos, qsizetype &EndofWhere,
                                  const SqlDialect &dialect = SqlDialect::generic());
    // The first ";" outside quotes and comments, else the text's length.
    static qsizetype FindEndOfSQL(const QString &text, const SqlDialect &dialect = SqlDialect::generic());

    static void DeleteOrder(QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static void DeleteWhere(QString &text, const SqlDialect &dialect = SqlDialect::generic());
    // Replaces any ORDER BY of the statement with order, put where ORDER BY belongs: after the last
    // clause, before ";", LIMIT, OFFSET, FETCH or FOR. A statement without FROM stays as it is.
    static void SelectAddOrderAsc(QString &text, const QString &order,
                                  const SqlDialect &dialect = SqlDialect::generic());
    static void SelectAddOrderDesc(QString &text, const SqlDialect &dialect = SqlDialect::generic());
    // "EXEC p" or "EXECUTE p" as the text's first word becomes a Begin ... End; block.
    static void ExecToBeginEnd(QString &text, const SqlDialect &dialect = SqlDialect::generic());

    // The name after FROM (INTO), dotted and quoted parts included; empty when a sub-query or nothing follows.
    static QString GetTableNameFromSelect(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static QString GetTableNameFromInsert(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    // The select list, trimmed; empty without FROM.
    static QString GetFieldsFromSelect(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    // Everything between SELECT and FROM becomes fields; unchanged when either is missing.
    static QString RefactorSelect(const QString &text, const QString &fields,
                                  const SqlDialect &dialect = SqlDialect::generic());
    // Everything between the table name after INTO and VALUES (or the SELECT of INSERT ... SELECT) becomes
    // fields; unchanged when a part is missing.
    static QString RefactorInsert(const QString &text, const QString &fields,
                                  const SqlDialect &dialect = SqlDialect::generic());

    // The text on one line. A line break that separates two words becomes a blank; line breaks inside
    // quotes and the one that ends a "--" comment stay, since the SQL would mean something else without.
    static QString FormatDelete13(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    // Line breaks before WHERE, ORDER, UNION, GROUP, HAVING, SET, FROM, GO and a free-standing ";", a line
    // break and a tab after SELECT, WHERE, FROM and ON, an empty line after every ";". Only white space
    // outside quotes and comments changes, so the statement means what it meant.
    static QString FormatSQL(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
};
