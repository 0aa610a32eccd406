#pragma once

// Small routines on text, numbers and times shared by the whole program.
// Positions are 1-based and count UTF-16 code units; comparisons are case-sensitive.

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

class StrUtils
{
public:
    // Token n of s: n = 0 is the text before the first delimiter (empty when there is none); n > 0 the text
    // after the n-th delimiter up to the next one or the end. With dropSingle a one-character token is empty.
    static QString GetToken(const QString &s, int n, const QString &delimiter, bool dropSingle = false);
    // Occurrences of sub in s, overlapping ones included.
    static qsizetype CountOccurrences(const QString &s, const QString &sub);
    // Position just after the n-th delimiter, or with nextStart the position where the (n+1)-th one starts;
    // 0 when n is 0 or there is no such delimiter.
    static qsizetype NthDelimiterPos(const QString &s, int n, const QString &delimiter, bool nextStart = false);
    // Replaces the first occurrence of sub and searches again from the start until none is left; when by
    // holds sub itself every occurrence in s is replaced once.
    static QString ReplaceAll(const QString &sub, const QString &by, const QString &s);
    static QString DeleteSpaces(const QString &s);
    static QString TrimRightSpaces(const QString &s);
    static QString DeleteChar(const QString &s, QChar c);
    // Empty for empty text and for the spreadsheet marker "#N/A".
    static QString ChangeChar(const QString &s, QChar a, QChar b);
    // Capitals for a to z only, as the windows' search boxes compare; other letters stay as they are.
    static QString AsciiUpper(QString s);

    static QString IIFStr(bool condition, const QString &a, const QString &b) { return condition ? a : b; }
    static qint32 IIFInt(bool condition, qint32 a, qint32 b) { return condition ? a : b; }
    static qint64 IIFInt64(bool condition, qint64 a, qint64 b) { return condition ? a : b; }
    static QString BoolToText(bool b);

    // Optional sign and decimal digits within the 32-bit range.
    static bool IsIntegerText(const QString &s);
    // A decimal number (sign, digits, one decimal separator, exponent) with either the C locale's or the
    // user's locale's decimal separator.
    static bool IsFloatText(const QString &s);
    // A date, a date and time, or a time in the user's locale's short formats.
    static bool IsDateTimeText(const QString &s);
    // The SQL literal of an imported value: null or '' when empty, a convert() call for dates when dateAware,
    // numbers unquoted in the C locale, anything else quoted with inner quotes doubled.
    static QString ToSQLValue(const QString &value, bool nullAsNull, bool dateAware);
    // The span between a and b, e.g. " 1h 2mn 3s 500ms"; empty under one millisecond.
    static QString ElapsedTimeText(const QDateTime &a, const QDateTime &b);

    // True when the file starts with the UTF-8 byte-order mark.
    static bool IsUTF8File(const QString &fileName);
    static constexpr bool Is64BitBuild() { return sizeof(void *) == 8; }
    // Asks a Yes/No question in a message box; true for Yes.
    static bool ConfirmYesNo(const QString &message);
};
