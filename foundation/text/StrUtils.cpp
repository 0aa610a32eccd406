/*
 * Gathers free-standing string helpers: tokens and positions by delimiter, substring counting and
 * repeated replacement, space and character cleanup, tests for integer, float and date-time text,
 * and conversion of a value into an SQL literal. ToSQLValue chains the tests in order: a date,
 * then an integer, then a float in C form, and it quotes anything else. The float and date tests
 * follow both the C locale and the user's locale. IsDateTimeText loosens the locale's formats so
 * that one-digit fields and both year widths are accepted. The rest builds elapsed-time text,
 * checks for a UTF-8 byte order mark and asks a yes/no question.
 */
#include "foundation/text/StrUtils.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// 0-based start of the k-th occurrence of d (k >= 1), occurrences taken left to right without overlap.
qsizetype occurrenceStart(const QString &s, int k, const QString &d)
{
    // The search does not overlap: for "aaa" with "aa" the first match is at 0, the search goes on
    // from 2 and finds none, so k = 2 gives -1.
    if (d.isEmpty() || k < 1)
        return -1;
    qsizetype from = 0;
    qsizetype at = -1;
    for (int i = 0; i < k; ++i) {
        at = s.indexOf(d, from);
        if (at < 0)
            return -1;
        from = at + d.size();
    }
    return at;
}

QString reversed(const QString &s)
{
    QString r(s);
    std::reverse(r.begin(), r.end());
    return r;
}

// The text with the decimal separator written as "." when s is a plain decimal number using separator.
std::optional<QString> decimalCForm(const QString &s, const QString &separator)
{
    // The shape is an optional sign, digits, an optional separator with digits, and an optional
    // exponent. With separator ",", "-1,5e3" becomes "-1.5e3" and ",5" becomes ".5", while "1e"
    // and "1,5x" give no value.
    const qsizetype n = s.size();
    qsizetype i = 0;
    QString out;
    out.reserve(n);
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        out += s[i++];
    qsizetype digits = 0;
    for (; i < n && isAsciiDigit(s[i]); ++i, ++digits)
        out += s[i];
    if (i < n && QStringView(s).sliced(i).startsWith(separator)) {
        out += u'.';
        i += separator.size();
        for (; i < n && isAsciiDigit(s[i]); ++i, ++digits)
            out += s[i];
    }
    // digits counts both integer and fraction digits, so "5." and ".5" pass but a lone separator
    // does not.
    if (digits == 0)
        return std::nullopt;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        out += s[i++];
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            out += s[i++];
        qsizetype exponentDigits = 0;
        for (; i < n && isAsciiDigit(s[i]); ++i, ++exponentDigits)
            out += s[i];
        if (exponentDigits == 0)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;
    bool ok = false;
    // Only the range is checked here: "1e999" passes the shape test above but fails at this point.
    QLocale::c().toDouble(out, &ok); // false on overflow
    if (!ok)
        return std::nullopt;
    return out;
}

// The C form of a float written with the C locale's or the user's decimal separator.
std::optional<QString> floatCForm(const QString &s)
{
    // The C separator is tried first, so "1.5" is accepted under any locale. Under a locale whose
    // separator is ",", "1,5" then gives "1.5".
    if (auto c = decimalCForm(s, QStringLiteral(".")))
        return c;
    const QString userSeparator = QLocale().decimalPoint();
    // When the user's separator is the C one, a second try would only repeat the first.
    if (userSeparator.isEmpty() || userSeparator == u".")
        return std::nullopt;
    return decimalCForm(s, userSeparator);
}

// Qt's parser wants exactly two digits for "dd", "MM", "HH"...; one letter takes one or two, as people type.
// Runs of "t" (time zone) are dropped: a typed time has none.
QString lenientFormat(const QString &format)
{
    // Example: "dd.MM.yyyy" gives "d.M.yyyy", and "HH:mm:ss t" gives "H:m:s" once simplified()
    // removes the space the dropped zone leaves behind.
    QString out;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = format[i];
        // A quoted literal is copied whole, quotes included; an unclosed quote takes the rest of
        // the format.
        if (c == u'\'') {
            const qsizetype end = format.indexOf(u'\'', i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            out += format.mid(i, stop - i);
            i = stop;
            continue;
        }
        qsizetype run = 1;
        while (i + run < n && format[i + run] == c)
            ++run;
        // Only runs of exactly two shrink; "yyyy", "MMM" and "MMMM" are kept as they are.
        if (run == 2 && QStringLiteral("dMHhms").contains(c))
            out += c;
        else if (c != u't')
            out += format.mid(i, run);
        i += run;
    }
    return out.simplified();
}

// Adds the other year width so that typed four- and two-digit years both match: "d.M.yyyy" also
// yields "d.M.yy", and a format with only "yy" also gets "yyyy".
QStringList yearVariants(const QString &dateFormat)
{
    QStringList variants{dateFormat};
    if (dateFormat.contains(QStringLiteral("yyyy")))
        variants << QString(dateFormat).replace(QStringLiteral("yyyy"), QStringLiteral("yy"));
    else if (dateFormat.contains(QStringLiteral("yy")))
        variants << QString(dateFormat).replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return variants;
}

QString quotedLiteral(const QString &s)
{
    // Doubles each single quote, as SQL string literals need: it's becomes 'it''s'.
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

} // namespace

// n = 0 is the text before the first delimiter, and n = k the text after the k-th one up to the
// next or the end. For "a,b,c" with ",", n = 0 gives "a", 1 gives "b", 2 gives "c" and 3 gives "".
// Text without the delimiter, a negative n or an empty delimiter gives "". With dropSingle, a
// one-character token also becomes "".
QString StrUtils::GetToken(const QString &s, int n, const QString &delimiter, bool dropSingle)
{
    QString token;
    if (n == 0) {
        const qsizetype at = delimiter.isEmpty() ? -1 : s.indexOf(delimiter);
        if (at >= 0)
            token = s.left(at);
    } else if (n > 0) {
        const qsizetype at = occurrenceStart(s, n, delimiter);
        if (at >= 0) {
            const qsizetype start = at + delimiter.size();
            const qsizetype next = s.indexOf(delimiter, start);
            token = next < 0 ? s.mid(start) : s.mid(start, next - start);
        }
    }
    if (dropSingle && token.size() == 1)
        return QString();
    return token;
}

qsizetype StrUtils::CountOccurrences(const QString &s, const QString &sub)
{
    if (sub.isEmpty())
        return 0;
    qsizetype count = 0;
    // Unlike occurrenceStart, this count includes overlaps: the search restarts one past each
    // match, so "aa" occurs twice in "aaa".
    for (qsizetype at = s.indexOf(sub); at >= 0; at = s.indexOf(sub, at + 1))
        ++count;
    return count;
}

// Returns a 1-based position, or 0 when absent. For "a,b,c" with "," and n = 1 the delimiter sits
// at 0-based 1, so the result is 3, the 1-based position of "b". With nextStart the result is 4,
// the 1-based position of the next delimiter, or 0 when there is none.
qsizetype StrUtils::NthDelimiterPos(const QString &s, int n, const QString &delimiter, bool nextStart)
{
    const qsizetype at = occurrenceStart(s, n, delimiter);
    if (at < 0)
        return 0;
    const qsizetype after = at + delimiter.size();
    if (!nextStart)
        return after + 1;
    const qsizetype next = s.indexOf(delimiter, after);
    return next < 0 ? 0 : next + 1;
}

QString StrUtils::ReplaceAll(const QString &sub, const QString &by, const QString &s)
{
    if (sub.isEmpty())
        return s;
    // A replacement that contains sub would make repeating endless, so a single left-to-right pass
    // is made instead.
    if (by.contains(sub))
        return QString(s).replace(sub, by);

    // Restarting the search from the start after each replacement finds the same occurrence as going on
    // from just before the replacement: the untouched text in front held none. So the text is rewritten
    // in one pass, the replacement pushed back in front of the unread rest. Some replacements never end
    // (ab by bbaa in aab), so the rounds are capped well above what any shrinking or sorting input needs.
    const qsizetype maxRounds = std::max<qsizetype>(s.size(), (qsizetype(1) << 22) / std::max<qsizetype>(by.size(), 1));
    const QString pushBack = reversed(by);
    QString unread = reversed(s); // read from the back
    QString done;
    done.reserve(s.size());
    qsizetype rounds = 0;
    // Example with sub "ab" and by "b" on "aab": once "aab" is read, the tail "ab" is cut and "b"
    // pushed back. Reading it forms "ab" again, which is cut too, and the result is "b".
    while (!unread.isEmpty()) {
        done += unread.back();
        unread.chop(1);
        if (!done.endsWith(sub))
            continue;
        // At the cap the loop stops with the last match still in place and the unread text
        // appended after it. For a 10-character text and a one-character replacement the cap is
        // max(10, 4194304) = 4194304 rounds.
        if (rounds == maxRounds)
            break;
        done.chop(sub.size());
        unread += pushBack;
        ++rounds;
    }
    return done + reversed(unread);
}

QString StrUtils::DeleteSpaces(const QString &s)
{
    return DeleteChar(s, u' ');
}

QString StrUtils::TrimRightSpaces(const QString &s)
{
    qsizetype end = s.size();
    // Only U+0020 is trimmed; tabs stay.
    while (end > 0 && s[end - 1] == u' ')
        --end;
    return s.left(end);
}

QString StrUtils::DeleteChar(const QString &s, QChar c)
{
    return QString(s).remove(c);
}

QString StrUtils::ChangeChar(const QString &s, QChar a, QChar b)
{
    // Empty text and the literal "#N/A" both come back empty.
    if (s.isEmpty() || s == QStringLiteral("#N/A"))
        return QString();
    return QString(s).replace(a, b);
}

QString StrUtils::AsciiUpper(QString s)
{
    for (QChar &c : s) {
        // Only a to z change; accented letters are left as they are.
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    }
    return s;
}

QString StrUtils::BoolToText(bool b)
{
    return b ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

bool StrUtils::IsIntegerText(const QString &s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    // Neither a bare sign nor the empty string counts as an integer.
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i) {
        if (!isAsciiDigit(s[i]))
            return false;
    }
    bool ok = false;
    // The digit loop accepts any length, so values outside the int range, such as "2147483648",
    // fail here.
    s.toInt(&ok, 10); // false outside the 32-bit range
    return ok;
}

bool StrUtils::IsFloatText(const QString &s)
{
    return floatCForm(s).has_value();
}

bool StrUtils::IsDateTimeText(const QString &s)
{
    const QString text = s.trimmed();
    if (text.isEmpty())
        return false;
    const QLocale locale;
    // Each year variant is tried alone, then followed by a space and a time; a time alone is tried
    // last.
    const QStringList dates = yearVariants(lenientFormat(locale.dateFormat(QLocale::ShortFormat)));
    QStringList times{lenientFormat(locale.timeFormat(QLocale::ShortFormat))};
    const QString withSeconds = lenientFormat(locale.timeFormat(QLocale::LongFormat));
    if (!times.contains(withSeconds))
        times << withSeconds;

    for (const QString &date : dates) {
        if (locale.toDate(text, date).isValid())
            return true;
        for (const QString &time : times) {
            if (locale.toDateTime(text, date + u' ' + time).isValid())
                return true;
        }
    }
    for (const QString &time : times) {
        if (locale.toTime(text, time).isValid())
            return true;
    }
    return false;
}

QString StrUtils::ToSQLValue(const QString &value, bool nullAsNull, bool dateAware)
{
    if (value.isEmpty())
        return nullAsNull ? QStringLiteral("null") : QStringLiteral("''");
    // Dates are tested before numbers, and texts of three characters or fewer skip the date test.
    // A date is quoted as written inside convert(datetime,...,103).
    if (dateAware && value.size() > 3 && IsDateTimeText(value))
        return QStringLiteral("convert(datetime,") + quotedLiteral(value) + QStringLiteral(",103)");
    // Integer text is returned as written, leading zeros included.
    if (IsIntegerText(value))
        return value;
    // A float comes back in C form, so under a comma locale "1,5" becomes 1.5.
    if (auto number = floatCForm(value))
        return *number;
    return quotedLiteral(value);
}

QString StrUtils::ElapsedTimeText(const QDateTime &a, const QDateTime &b)
{
    constexpr qint64 second = 1000;
    constexpr qint64 minute = 60 * second;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    constexpr qint64 month = 30 * day;
    constexpr qint64 year = 365 * day + 6 * hour; // 365.25 days

    struct Unit
    {
        qint64 length;
        const char *suffix;
    };
    static constexpr Unit units[] = {{year, "y"},    {month, "m"},  {day, "d"}, {hour, "h"},
                                     {minute, "mn"}, {second, "s"}, {1, "ms"}};

    // Example: 90061001 ms is 1 day, 1 hour, 1 minute, 1 second and 1 ms, which gives " 1d 1h 1mn
    // 1s 1ms". The order of a and b does not matter, and equal times give "". "m" is a 30-day
    // month, "mn" a minute.
    qint64 rest = qAbs(a.msecsTo(b));
    QString text;
    for (const Unit &unit : units) {
        const qint64 count = rest / unit.length;
        rest %= unit.length;
        if (count == 0)
            continue;
        // Every part but years gets a space in front, so text without years starts with a space.
        if (unit.length != year)
            text += u' ';
        text += QString::number(count) + QLatin1String(unit.suffix);
    }
    return text;
}

bool StrUtils::IsUTF8File(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only a leading UTF-8 byte order mark counts. A file without one, a file shorter than three
    // bytes or a file that cannot be opened all give false.
    return file.read(3) == QByteArray("\xEF\xBB\xBF");
}

bool StrUtils::ConfirmYesNo(const QString &message)
{
    // Yes is the default button, and the function returns true only on a Yes answer.
    const auto answer = QMessageBox::question(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                              message, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return answer == QMessageBox::Yes;
}
