#pragma once

#include "workbench/sql/SqlDialect.h"

#include <QString>

// Decides what kind of statement a piece of SQL is and cleans SQL text before it runs.
// Keyword tests match whole words of the text outside comments, string literals and quoted identifiers, read
// with the quoting forms of the dialect given (every form that does not clash between engines when none is);
// every method runs in one pass over its text.
class TSQLParser
{
public:
    TSQLParser() = delete;

    // The keywords of one statement, collected by a reader that walks its text anyway (the script splitter), so
    // that its kind needs no pass of its own: words and other characters of code in order, and quoted texts.
    class Keywords
    {
    public:
        void word(QStringView word);
        // A character of code that is neither blank nor part of a word.
        void symbol(QChar c) { settle(c == u'('); }
        void quoted() { settle(false); }
        // The kind getSQLCommandType gives for the statement; empty tells that its text is too short to be one.
        QString kind(bool empty) const;
        // The keywords seen, as the parser's own bits; a REPLACE or TRUNCATE at the end is a statement.
        quint64 mask() const { return m_mask | m_pending; }

    private:
        // REPLACE and TRUNCATE before "(" are the string and number functions, not statements.
        void settle(bool functionCall)
        {
            if (m_pending != 0 && !functionCall)
                m_mask |= m_pending;
            m_pending = 0;
        }
        quint64 m_mask = 0;
        quint64 m_pending = 0;
    };

    static bool isSQLEmpty(QStringView text);
    static bool isSelect(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
    static bool isInsert(const QString &text, const SqlDialect &dialect = SqlDialect::generic());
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
