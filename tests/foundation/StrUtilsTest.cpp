/*
 * Pins down the StrUtils text helpers with tables of cases, labelling each failure with its case
 * name or input. Several helpers read the default QLocale, so LocaleScope sets it for a block and
 * restores it on leaving. ReplaceAll is also checked against a naive restart-from-the-start loop
 * on random strings. ConfirmYesNo is answered by a polling timer that waits for the message box to
 * appear and then presses a key or button.
 */
#include "foundation/text/StrUtils.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sets the user's locale for one test and puts the previous one back.
class LocaleScope
{
public:
    explicit LocaleScope(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    // Default-constructed before the constructor body calls setDefault, so it captures the locale
    // in force when the scope opens.
    QLocale m_saved;
};

const QLocale cLocale = QLocale::c();
const QLocale german(QLocale::German, QLocale::Germany);
const QLocale british(QLocale::English, QLocale::UnitedKingdom);
const QLocale american(QLocale::English, QLocale::UnitedStates);

TEST(StrUtils, GetToken)
{
    struct Case
    {
        const char *name;
        QString s;
        int n;
        QString delimiter;
        bool dropSingle;
        QString expected;
    };
    // Tokens are numbered from 0, and a string with no delimiter gives empty text even for index
    // 0. Doubled delimiters leave an empty token between them. Delimiter matches do not overlap:
    // in a;;;b the first ;; covers indexes 1 and 2, so token 1 is ;b. With dropSingle a one-unit
    // token such as c becomes empty, while a character outside the basic plane is two UTF-16 units
    // and is kept.
    const Case cases[] = {
        {"first", "a;b;c", 0, ";", false, "a"},
        {"middle", "a;b;c", 1, ";", false, "b"},
        {"last", "a;b;c", 2, ";", false, "c"},
        {"no delimiter", "abc", 0, ";", false, ""},
        {"after trailing delimiter", "a;b;", 2, ";", false, ""},
        {"empty first", ";x", 0, ";", false, ""},
        {"between doubled", "a;;b", 1, ";", false, ""},
        {"after doubled", "a;;b", 2, ";", false, "b"},
        {"past the end", "a;b", 5, ";", false, ""},
        {"negative index", "a;b", -1, ";", false, ""},
        {"long delimiter", "a::bc::d", 1, "::", false, "bc"},
        {"occurrences do not overlap", "a;;;b", 1, ";;", false, ";b"},
        {"case-sensitive delimiter", "aXbxc", 1, "x", false, "c"},
        {"single dropped", "ab;c;de", 1, ";", true, ""},
        {"longer kept", "ab;c;de", 2, ";", true, "de"},
        {"first kept", "ab;c;de", 0, ";", true, "ab"},
        {"surrogate pair is two units", QString::fromUtf8("x;\xF0\x9F\x98\x80;y"), 1, ";", true,
         QString::fromUtf8("\xF0\x9F\x98\x80")},
        {"empty delimiter", "a;b", 1, "", false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrUtils::GetToken(c.s, c.n, c.delimiter, c.dropSingle), c.expected) << c.name;
}

TEST(StrUtils, CountOccurrences)
{
    struct Case
    {
        QString s;
        QString sub;
        qsizetype expected;
    };
    // Matches may overlap here: aa is found at indexes 0 and 1 of aaa, giving 2. The search is
    // case-sensitive, and an empty substring counts as 0.
    const Case cases[] = {
        {"aaa", "aa", 2}, {"abcabc", "abc", 2}, {"abc", "d", 0},   {"", "a", 0},
        {"abc", "", 0},   {"Aa", "a", 1},       {"a;b;c", ";", 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrUtils::CountOccurrences(c.s, c.sub), c.expected)
            << c.s.toStdString() << " / " << c.sub.toStdString();
}

TEST(StrUtils, NthDelimiterPos)
{
    struct Case
    {
        const char *name;
        QString s;
        int n;
        QString delimiter;
        bool nextStart;
        qsizetype expected;
    };
    // Results are 1-based, with 0 for not found. Without the flag the result is the position just
    // past the nth delimiter: in a;b;c the first ; is at 2, so the result is 3. With the flag it
    // is the start of delimiter n+1, which is 4 in a;b;c and 5 in a::b::c, and 0 when that
    // delimiter is missing. An n of 0 gives 0 either way.
    const Case cases[] = {
        {"after first", "a;b;c", 1, ";", false, 3},
        {"start of second", "a;b;c", 1, ";", true, 4},
        {"after second", "a;b;c", 2, ";", false, 5},
        {"no third", "a;b;c", 2, ";", true, 0},
        {"zero", "a;b;c", 0, ";", false, 0},
        {"zero with flag", "a;b;c", 0, ";", true, 0},
        {"too few", "a;b;c", 3, ";", false, 0},
        {"long delimiter", "a::b::c", 1, "::", false, 4},
        {"long delimiter next", "a::b::c", 1, "::", true, 5},
        {"delimiter at the end", "ab;", 1, ";", false, 4},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrUtils::NthDelimiterPos(c.s, c.n, c.delimiter, c.nextStart), c.expected) << c.name;
}

TEST(StrUtils, ReplaceAll)
{
    struct Case
    {
        const char *name;
        QString sub;
        QString by;
        QString s;
        QString expected;
    };
    // Text formed by joining around a replacement is rewritten again: aab with ab to b gives b,
    // and bbaa sorts to aabb. When the replacement itself contains the pattern, each original
    // occurrence is replaced once, so ab with a to aa gives aab. An empty pattern leaves the text
    // as it is.
    const Case cases[] = {
        {"joining makes a new occurrence", "ab", "b", "aab", "b"},
        {"replacement holds the text", "a", "aa", "ab", "aab"},
        {"replacement holds the text twice", "a", "ba", "aa", "baba"},
        {"shrinking", "aa", "a", "aaaa", "a"},
        {"removing", "ab", "", "aabb", ""},
        {"sorting", "ba", "ab", "bbaa", "aabb"},
        {"absent", "x", "y", "abc", "abc"},
        {"empty pattern", "", "y", "abc", "abc"},
        {"case-sensitive", "A", "b", "aA", "ab"},
        {"plain", "  ", " ", "a     b", "a b"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrUtils::ReplaceAll(c.sub, c.by, c.s), c.expected) << c.name;
}

// The one-pass rewrite must give what restarting the search from the start after every replacement gives.
TEST(StrUtils, ReplaceAllMatchesRestartingSearch)
{
    // Reference behaviour: after every replacement the search restarts at index 0. Each rule below
    // either shrinks the string or, for ba to ab, only moves b rightwards, so this loop ends.
    const auto restarting = [](const QString &sub, const QString &by, QString s) {
        for (qsizetype at = s.indexOf(sub); at >= 0; at = s.indexOf(sub))
            s.replace(at, sub.size(), by);
        return s;
    };
    struct Rule
    {
        QString sub;
        QString by;
    };
    const Rule rules[] = {{"ab", "b"}, {"ba", "ab"}, {"aba", "b"}, {"abb", "ba"}, {"aa", "b"}, {"bab", "aa"}};
    // The fixed seed makes the 1200 strings (six rules, 200 each, up to 11 letters of a and b)
    // identical on every run, so any failure can be reproduced.
    QRandomGenerator random(42);
    for (const Rule &rule : rules) {
        for (int i = 0; i < 200; ++i) {
            QString s;
            const int length = random.bounded(12);
            for (int k = 0; k < length; ++k)
                s += random.bounded(2) ? u'a' : u'b';
            EXPECT_EQ(StrUtils::ReplaceAll(rule.sub, rule.by, s), restarting(rule.sub, rule.by, s))
                << rule.sub.toStdString() << " -> " << rule.by.toStdString() << " in " << s.toStdString();
        }
    }
}

TEST(StrUtils, ReplaceAllStopsOnEndlessInput)
{
    // Each round of "ab" -> "bbaa" in "aab" makes a new "ab": the rewrite would never end.
    const QString result = StrUtils::ReplaceAll("ab", "bbaa", "aab");
    // The call only has to return. It leaves some ab behind and stays under ten million
    // characters; the exact output is not fixed.
    EXPECT_TRUE(result.contains("ab"));
    EXPECT_LT(result.size(), 10'000'000);
}

TEST(StrUtils, BlankAndCharacterRemoval)
{
    // DeleteSpaces removes only the space character, so the tab stays; DeleteChar removes every
    // copy of the given character.
    EXPECT_EQ(StrUtils::DeleteSpaces(" a b\tc "), "ab\tc");
    EXPECT_EQ(StrUtils::DeleteSpaces(""), "");
    EXPECT_EQ(StrUtils::DeleteChar("a,b,,c", u','), "abc");
    EXPECT_EQ(StrUtils::DeleteChar("abc", u'x'), "abc");

    struct Case
    {
        QString s;
        QString expected;
    };
    // Only trailing spaces are trimmed: a trailing tab is kept, and in a followed by space, tab,
    // space only the final space goes. Leading spaces stay.
    const Case trims[] = {{"   ", ""}, {"", ""}, {"a\t", "a\t"}, {"a  ", "a"}, {"  a", "  a"}, {"a \t ", "a \t"}};
    for (const Case &c : trims)
        EXPECT_EQ(StrUtils::TrimRightSpaces(c.s), c.expected) << '"' << c.s.toStdString() << '"';
}

TEST(StrUtils, ChangeChar)
{
    struct Case
    {
        QString s;
        QChar a;
        QChar b;
        QString expected;
    };
    // The exact text #N/A becomes empty whatever characters are named. With a trailing space, or
    // in lower case, it is changed character by character like any other text.
    const Case cases[] = {
        {"1.5", u'.', u',', "1,5"}, {"1.2.3", u'.', u',', "1,2,3"}, {"abc", u'x', u'y', "abc"},   {"", u'.', u',', ""},
        {"#N/A", u'#', u'x', ""},   {"#N/A ", u' ', u'_', "#N/A_"}, {"#n/a", u'#', u'x', "xn/a"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrUtils::ChangeChar(c.s, c.a, c.b), c.expected) << c.s.toStdString();
}

TEST(StrUtils, Conditionals)
{
    EXPECT_EQ(StrUtils::IIFStr(true, "a", "b"), "a");
    EXPECT_EQ(StrUtils::IIFStr(false, "a", "b"), "b");
    EXPECT_EQ(StrUtils::IIFInt(false, 1, -2), -2);
    EXPECT_EQ(StrUtils::IIFInt64(true, qint64(1) << 40, 0), qint64(1) << 40);
    EXPECT_EQ(StrUtils::BoolToText(true), "TRUE");
    EXPECT_EQ(StrUtils::BoolToText(false), "FALSE");
}

TEST(StrUtils, IsIntegerText)
{
    struct Case
    {
        QString s;
        bool expected;
    };
    // Accepted text is an optional sign followed by ASCII digits that fit a signed 32-bit integer.
    // 2147483647 and -2147483648 pass, while one beyond either fails. Leading zeros are fine;
    // spaces, hexadecimal, exponents and other scripts' digits are rejected.
    const Case cases[] = {
        {"12", true},
        {"-12", true},
        {"+12", true},
        {"007", true},
        {"2147483647", true},
        {"2147483648", false},
        {"-2147483648", true},
        {"-2147483649", false},
        {"", false},
        {"-", false},
        {"1.0", false},
        {"0x1A", false},
        {"$1A", false},
        {" 12", false},
        {"12 ", false},
        {"1e3", false},
        {QString::fromUtf8("\xD9\xA1\xD9\xA2"), false}, // Arabic-Indic digits
    };
    for (const Case &c : cases)
        EXPECT_EQ(StrUtils::IsIntegerText(c.s), c.expected) << '"' << c.s.toStdString() << '"';
}

TEST(StrUtils, IsFloatText)
{
    struct Case
    {
        QString s;
        bool inC;
        bool inGerman;
    };
    // Each text is judged under the C locale and under German. German accepts a comma or a dot as
    // the decimal mark, C only the dot. Neither accepts group separators, hexadecimal floats, inf,
    // nan, surrounding spaces, or a value beyond double range such as 1e999.
    const Case cases[] = {
        {"1.5", true, true},     {"1,5", false, true},    {"-1.5e-3", true, true}, {"+2E10", true, true},
        {".5", true, true},      {"5.", true, true},      {"12", true, true},      {"1,5e3", false, true},
        {"1e999", false, false}, {"0x1p3", false, false}, {"1.2.3", false, false}, {"1,234.5", false, false},
        {"", false, false},      {".", false, false},     {"1e", false, false},    {"inf", false, false},
        {"nan", false, false},   {" 1.5", false, false},  {"1.5 ", false, false},  {"1.000,5", false, false},
    };
    {
        // Each scope is closed by its braces, so C is restored before German is set.
        LocaleScope scope(cLocale);
        for (const Case &c : cases)
            EXPECT_EQ(StrUtils::IsFloatText(c.s), c.inC) << "C: " << c.s.toStdString();
    }
    {
        LocaleScope scope(german);
        for (const Case &c : cases)
            EXPECT_EQ(StrUtils::IsFloatText(c.s), c.inGerman) << "German: " << c.s.toStdString();
    }
}

TEST(StrUtils, IsDateTimeText)
{
    struct Case
    {
        QLocale locale;
        QString s;
        bool expected;
    };
    // The default locale decides the order of the date parts: British reads day/month, American
    // month/day with optional AM/PM, and German uses dots. A date, a time or both are accepted,
    // two-digit years pass and surrounding spaces are ignored. Impossible values such as 31
    // February or 25:00 are rejected.
    const Case cases[] = {
        {british, "31/12/2020", true},
        {british, "1/2/2020", true},
        {british, "01/02/20", true},
        {british, "31/02/2020", false},
        {british, "31/12/2020 23:59", true},
        {british, "31/12/2020 23:59:58", true},
        {british, "23:59", true},
        {british, "23:59:58", true},
        {british, " 31/12/2020 ", true},
        {british, "25:00", false},
        {british, "12/31/2020", false},
        {british, "hello", false},
        {british, "12", false},
        {british, "", false},
        {american, "12/31/20", true},
        {american, "12/31/2020", true},
        {american, "31/12/2020", false},
        {american, "12/31/2020 1:05 PM", true},
        {american, "1:05 PM", true},
        {german, "31.12.2020", true},
        {german, "31.12.20 14:30", true},
        {german, "31/12/2020", false},
    };
    for (const Case &c : cases) {
        // A fresh scope on each pass sets the case's locale and restores it before the next case.
        LocaleScope scope(c.locale);
        EXPECT_EQ(StrUtils::IsDateTimeText(c.s), c.expected)
            << c.locale.name().toStdString() << ": " << c.s.toStdString();
    }
}

TEST(StrUtils, ToSQLValue)
{
    struct Case
    {
        const char *name;
        QLocale locale;
        QString value;
        bool nullAsNull;
        bool dateAware;
        QString expected;
    };
    // Numbers are left unquoted, and a comma decimal becomes a dot only where the locale uses a
    // comma. Anything else is wrapped in single quotes with each quote doubled. Empty text becomes
    // null or '' depending on the first flag. With the date flag, British date text becomes a
    // convert(datetime,...,103) call; without it, the date is quoted like any other text.
    const Case cases[] = {
        {"empty as null", cLocale, "", true, false, "null"},
        {"empty as text", cLocale, "", false, false, "''"},
        {"integer", cLocale, "12", false, false, "12"},
        {"negative integer", cLocale, "-7", false, false, "-7"},
        {"beyond 32 bits", cLocale, "12345678901", false, false, "12345678901"},
        {"dot decimal, dot locale", british, "1.5", false, false, "1.5"},
        {"dot decimal, comma locale", german, "1.5", false, false, "1.5"},
        {"comma decimal, comma locale", german, "1,5", false, false, "1.5"},
        {"comma decimal, dot locale", british, "1,5", false, false, "'1,5'"},
        {"exponent", cLocale, "2.5E-3", false, false, "2.5E-3"},
        {"overflow is text", cLocale, "1e999", false, false, "'1e999'"},
        {"hexadecimal is text", cLocale, "0x1A", false, false, "'0x1A'"},
        {"quote doubled, semicolon kept", cLocale, "O'Neil; x", false, false, "'O''Neil; x'"},
        {"only quotes", cLocale, "''", false, false, "''''''"},
        {"text", cLocale, "abc", true, false, "'abc'"},
        {"date", british, "31/12/2020", false, true, "convert(datetime,'31/12/2020',103)"},
        {"date not asked for", british, "31/12/2020", false, false, "'31/12/2020'"},
        {"date and time", british, "31/12/2020 10:30", false, true, "convert(datetime,'31/12/2020 10:30',103)"},
        {"number while date aware", british, "12", false, true, "12"},
        {"text while date aware", british, "x'y", false, true, "'x''y'"},
    };
    for (const Case &c : cases) {
        LocaleScope scope(c.locale);
        EXPECT_EQ(StrUtils::ToSQLValue(c.value, c.nullAsNull, c.dateAware), c.expected) << c.name;
    }
}

TEST(StrUtils, ElapsedTimeText)
{
    constexpr qint64 second = 1000;
    constexpr qint64 minute = 60 * second;
    constexpr qint64 hour = 60 * minute;
    constexpr qint64 day = 24 * hour;
    struct Case
    {
        const char *name;
        qint64 span;
        QString expected;
    };
    // The span is split into years of 365 days and 6 hours, months of 30 days, days, hours,
    // minutes (mn), seconds and milliseconds, and parts that are zero are skipped. For example,
    // 365 days is 6 hours short of a year and reads 12m 5d. Text below a year starts with a space
    // and text with years does not.
    const Case cases[] = {
        {"equal times", 0, ""},
        {"one millisecond", 1, " 1ms"},
        {"three and a half seconds", 3500, " 3s 500ms"},
        {"hour, minutes, seconds", hour + 2 * minute + 3500, " 1h 2mn 3s 500ms"},
        {"just under a minute", 59'999, " 59s 999ms"},
        {"exactly a day", day, " 1d"},
        {"thirty-one days", 31 * day, " 1m 1d"},
        {"365 days", 365 * day, " 12m 5d"},
        {"a year", 365 * day + 6 * hour, "1y"},
        {"year, month, millisecond", 365 * day + 6 * hour + 30 * day + 1, "1y 1m 1ms"},
        {"two years and three hours", 2 * (365 * day + 6 * hour) + 3 * hour, "2y 3h"},
    };
    // A fixed UTC start avoids daylight-saving shifts. Every span is also checked with the two
    // times swapped, because the order must not matter.
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (const Case &c : cases) {
        const QDateTime end = start.addMSecs(c.span);
        EXPECT_EQ(StrUtils::ElapsedTimeText(start, end), c.expected) << c.name;
        EXPECT_EQ(StrUtils::ElapsedTimeText(end, start), c.expected) << c.name << " (reversed)";
    }
}

TEST(StrUtils, IsUTF8File)
{
    TempDir dir;
    struct Case
    {
        const char *name;
        QByteArray content;
        bool expected;
    };
    // Only the full three-byte UTF-8 signature at the start counts, even with nothing after it.
    // The UTF-16 literal is split so that the hex escape ends before the a; otherwise the a would
    // be read as one more hex digit.
    const Case cases[] = {
        {"signature and text", "\xEF\xBB\xBFselect 1", true},
        {"signature only", "\xEF\xBB\xBF", true},
        {"cut signature", "\xEF\xBB", false},
        {"empty", "", false},
        {"plain text", "select 1", false},
        {"UTF-16 signature",
         "\xFF\xFE"
         "a\0",
         false},
    };
    for (const Case &c : cases) {
        const QString path = dir.file(c.name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        EXPECT_EQ(StrUtils::IsUTF8File(path), c.expected) << c.name;
    }
    EXPECT_FALSE(StrUtils::IsUTF8File(dir.file("missing")));
    EXPECT_FALSE(StrUtils::IsUTF8File(dir.path()));
}

TEST(StrUtils, ConfirmYesNo)
{
    struct Case
    {
        const char *name;
        QMessageBox::StandardButton button; // NoButton: press Escape
        bool expected;
    };
    const Case cases[] = {
        {"Yes", QMessageBox::Yes, true},
        {"No", QMessageBox::No, false},
        {"Escape", QMessageBox::NoButton, false},
    };
    for (const Case &c : cases) {
        QString shownText;
        // A repeating 10 ms timer is used because the box may not be showing yet at the first
        // tick. It stops itself once it finds the box, so it answers only once.
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            answer.stop();
            shownText = box->text();
            // NoButton stands for pressing Escape, which must count as No.
            if (c.button == QMessageBox::NoButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->button(c.button)->click();
        });
        answer.start();
        EXPECT_EQ(StrUtils::ConfirmYesNo("Drop table T?"), c.expected) << c.name;
        // The box must show exactly the question that was passed in.
        EXPECT_EQ(shownText, "Drop table T?") << c.name;
    }
}

} // namespace
