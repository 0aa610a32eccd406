#pragma once

#include <QChar>
#include <QString>

// SQL text as a string literal of a programming language, for pasting a script into program code. Every
// form reads back, in its language, as exactly the text given: quotes, backslashes and line breaks are
// escaped as the language needs (line breaks kept with their own kind: CR LF, LF or CR).
class CodeLiterals
{
public:
    CodeLiterals() = delete;

    static QString ReplaceChar(QChar c, const QString &replacement, const QString &text);
    // One quoted line per line, joined with "+", the line breaks written as #13#10 (#10, #13).
    static QString SQLToDelphi(const QString &text);
    // One quoted line per line; adjacent literals join in C and C++, so no operator stands between them.
    static QString SQLToC(const QString &text);
    // One single-quoted literal; line breaks stay inside the quotes.
    static QString SQLToPHP(const QString &text);
    // One double-quoted literal; line breaks written as escapes, since Java allows none inside quotes.
    static QString SQLToJava(const QString &text);
};
