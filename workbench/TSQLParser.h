#pragma once

#include "workbench/SqlDialect.h"

#include <QString>

// Decides what kind of statement a piece of SQL is and cleans SQL text before it runs.
// Keyword tests match whole words of the text outside comments, string literals and quoted identifiers, read
// with the quoting forms of the dialect given (every form that does not clash between engines when none is);
// every method runs in one pass over its text.
class TSQLParser
{
public:
    TSQLParser() = delete;

    static bool isSQLEmpty(QStringView text);
    static bool isSelect(const QString &text);
    static bool isInsert(const QString &text);
    static bool isUpdate(const QString &text);
    static bool isDelete(const QString &text);
    static bool isMerge(const QString &text);
    static bool isDDL(const QString &text);
    static bool isExec(const QString &text);
    static bool isTCL(const QString &text);
    static bool isDCL(const QString &text);
    static bool isExplainPlan(const QString &text);
    static bool isMultiScript(const QString &text, const QString &delimiter);
    static bool isDangerCode(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static bool isSQLCommand(const QString &text);

    static QString getSQLCommandType(QStringView sqlscript, const SqlDialect &dialect = SqlDialect::generic());
    static QString getSQLType(const QString &text);

    static QString DeleteString(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static QString DeleteOneLineComment(QStringView text, const SqlDialect &dialect = SqlDialect::generic());
    static QString DeleteComment(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static QString DeleteAllComments(QStringView text, const SqlDialect &dialect = SqlDialect::generic());
    static QString DeleteEmptyLines(const QString &text);
    static QString DeleteLastDelimiter(const QString &text, const QString &Delimiter);

    static QString Version();
};
