#pragma once

#include <QString>
#include <QStringList>

// What the text around the caret asks completion for: a column of a table after "alias.", a table after
// FROM, JOIN, UPDATE, INTO or TABLE, or anything else. It also finds the table an alias stands for and the
// words of the script, looking only at code (never inside comments, strings or quoted names).
class SqlContext
{
public:
    enum class Kind { Any, Table, Field };

    Kind kind = Kind::Any;
    // The name before the dot in a field context ("e" of "e.na").
    QString qualifier;
    // The part of the typed text that an insertion replaces: its trailing word characters.
    QString filter;

    // typed is what the editor collected since completion opened; its last character may not have reached
    // the text yet.
    static SqlContext at(const QString &text, int caret, const QString &typed);
    // The table that the qualifier names in the script: an alias or a table name after FROM, JOIN, UPDATE or
    // INTO, the binding nearest to the caret winning; the qualifier itself when nothing binds it.
    static QString resolveTable(const QString &text, int caret, const QString &qualifier);
    // Names of the script in their first spelling, each once, in order; keywords and the word that spans the
    // caret are left out.
    static QStringList scriptWords(const QString &text, int caret);
    // The SQL keywords the editor's lexer colours, upper-cased, sorted.
    static const QStringList &keywords();
    static bool isKeyword(const QString &word);
    // Letters, digits and "_": what the editor's word at the caret is made of.
    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    // The word characters at the end of text.
    static QString trailingWord(const QString &text);
};
