/*
 * Checks that the CodeLiterals converters turn SQL text into string literals for Delphi, C, PHP
 * and Java source. They are checked in three ways: against exact expected output, by reading each
 * output back with a small reader of that language's literal syntax, and, for C, by compiling the
 * literal with a real compiler. Each converter and reader is a plain function pointer held in a
 * table, and every table row becomes one named test.
 */
#include "workbench/literals/CodeLiterals.h"

#include "tests/support/TempDir.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <functional>

namespace {

struct LiteralCase
{
    const char *name;
    QString (*convert)(const QString &);
    const char *text;
    const char *expected;
};

// Delphi and C output breaks the SQL at its line ends, writes the break itself as #13#10 or \r\n
// inside the literal, and ends each code line with CR LF. For these two, an empty text gives no
// code at all, while PHP and Java always give a pair of quotes. In C, a question mark that follows
// another question mark is escaped so that no trigraph can form.
const LiteralCase literalCases[] = {
    {"DelphiQuotes", &CodeLiterals::SQLToDelphi, "select 'a' from t", "'select ''a'' from t'\r\n"},
    {"DelphiLines", &CodeLiterals::SQLToDelphi, "select *\r\nfrom t", "'select *'#13#10+\r\n'from t'\r\n"},
    {"DelphiLoneLineFeed", &CodeLiterals::SQLToDelphi, "a\nb\n", "'a'#10+\r\n'b'#10\r\n"},
    {"DelphiEmpty", &CodeLiterals::SQLToDelphi, "", ""},
    {"CQuotes", &CodeLiterals::SQLToC, "select \"A\" from t", "\"select \\\"A\\\" from t\"\r\n"},
    {"CLines", &CodeLiterals::SQLToC, "select *\r\nfrom t", "\"select *\\r\\n\"\r\n\"from t\"\r\n"},
    {"CBackslashAndTab", &CodeLiterals::SQLToC, "a\\b\tc", "\"a\\\\b\\tc\"\r\n"},
    {"CEmpty", &CodeLiterals::SQLToC, "", ""},
    {"CTrigraphs", &CodeLiterals::SQLToC, "'?\?/' ?\?\? ?", "\"'?\\?/' ?\\?\\? ?\"\r\n"},
    {"PhpQuote", &CodeLiterals::SQLToPHP, "it's", "'it\\'s'"},
    {"PhpLinesStayInside", &CodeLiterals::SQLToPHP, "select *\r\nfrom t", "'select *\r\nfrom t'"},
    {"PhpBackslash", &CodeLiterals::SQLToPHP, "a\\b", "'a\\\\b'"},
    {"PhpEmpty", &CodeLiterals::SQLToPHP, "", "''"},
    {"JavaQuotes", &CodeLiterals::SQLToJava, "say \"hi\"", "\"say \\\"hi\\\"\""},
    {"JavaLines", &CodeLiterals::SQLToJava, "a\r\nb", "\"a\\r\\nb\""},
    {"JavaEmpty", &CodeLiterals::SQLToJava, "", "\"\""},
    {"JavaHasNoTrigraphs", &CodeLiterals::SQLToJava, "'?\?/'", "\"'?\?/'\""},
};

class CodeLiteralTest : public testing::TestWithParam<LiteralCase>
{
};

TEST_P(CodeLiteralTest, QuotesTheText)
{
    EXPECT_EQ(GetParam().convert(QString::fromUtf8(GetParam().text)), QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Languages, CodeLiteralTest, testing::ValuesIn(literalCases),
                         [](const testing::TestParamInfo<LiteralCase> &info) { return info.param.name; });

TEST(CodeLiteralReplaceCharTest, ReplacesEveryOccurrence)
{
    EXPECT_EQ(CodeLiterals::ReplaceChar(u'\'', "''", "a'b'"), "a''b''");
    EXPECT_EQ(CodeLiterals::ReplaceChar(u'x', "y", ""), "");
}

// Readers of each language's literal syntax, as its compiler reads the pasted code. Each returns false on
// text that is not a literal expression of that language.

bool skipBlanks(const QString &code, qsizetype &i)
{
    // Skips spaces, CR and LF only, not tabs. The result tells the caller whether any code is
    // left.
    while (i < code.size() && (code[i] == u' ' || code[i] == u'\r' || code[i] == u'\n'))
        ++i;
    return i < code.size();
}

// Delphi: 'quoted' ('' for a quote) and #nn character codes, run together or joined with "+".
bool readDelphi(const QString &code, QString &value)
{
    qsizetype i = 0;
    // needOperand is true at the start and after a plus. A plus is therefore accepted only between
    // operands, and a trailing plus fails the final check.
    bool needOperand = true;
    while (skipBlanks(code, i)) {
        if (code[i] == u'+' && !needOperand) {
            needOperand = true;
            ++i;
            continue;
        }
        bool any = false;
        while (i < code.size() && (code[i] == u'\'' || code[i] == u'#')) {
            any = true;
            if (code[i] == u'#') {
                qsizetype end = i + 1;
                while (end < code.size() && code[end].isDigit())
                    ++end;
                // #nn adds the character with that decimal code, so #13#10 adds CR LF. An empty
                // digit run converts to 0.
                value += QChar(code.mid(i + 1, end - i - 1).toInt());
                i = end;
                continue;
            }
            qsizetype j = i + 1;
            qsizetype length = 0;
            for (;; ++j) {
                // A quoted piece may not run past the end or across a line break.
                if (j >= code.size() || code[j] == u'\r' || code[j] == u'\n')
                    return false;
                if (code[j] == u'\'') {
                    if (j + 1 < code.size() && code[j + 1] == u'\'') {
                        value += u'\'';
                        ++j;
                        ++length;
                        continue;
                    }
                    break;
                }
                value += code[j];
                // A low surrogate adds nothing to length, so a surrogate pair counts as one
                // character, as does a doubled quote.
                length += code[j].isLowSurrogate() ? 0 : 1;
            }
            // A quoted piece longer than 255 characters is refused, so the 901-character test text
            // reads back only if the converter splits it.
            if (length > 255)
                return false;
            i = j + 1;
        }
        if (!any || !needOperand)
            return false;
        needOperand = false;
    }
    // Empty code is accepted as the empty text that SQLToDelphi writes for it.
    return !needOperand || code.isEmpty();
}

// C and Java escapes inside double quotes.
bool readEscapes(const QString &code, qsizetype &i, QString &value)
{
    // Starts on the opening quote and leaves i on the closing one. Only \\, \", \t, \r and \n are
    // known. Any other escape, a raw line break or a missing closing quote makes it fail.
    for (++i; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            return true;
        if (c == u'\r' || c == u'\n')
            return false;
        if (c != u'\\') {
            value += c;
            continue;
        }
        if (++i >= code.size())
            return false;
        switch (code[i].unicode()) {
        case u'\\':
            value += u'\\';
            break;
        case u'"':
            value += u'"';
            break;
        case u't':
            value += u'\t';
            break;
        case u'r':
            value += u'\r';
            break;
        case u'n':
            value += u'\n';
            break;
        default:
            return false;
        }
    }
    return false;
}

// C: adjacent string literals join.
bool readC(const QString &code, QString &value)
{
    qsizetype i = 0;
    while (skipBlanks(code, i)) {
        if (code[i] != u'"' || !readEscapes(code, i, value))
            return false;
        // Steps past the closing quote to look for the next adjacent literal.
        ++i;
    }
    return true;
}

bool readJava(const QString &code, QString &value)
{
    qsizetype i = 0;
    if (code.isEmpty() || code[0] != u'"' || !readEscapes(code, i, value))
        return false;
    // Exactly one literal, ending at the last character of the code.
    return i + 1 == code.size();
}

// PHP single quotes: \\ and \' are the only escapes; a backslash before anything else stays.
bool readPhp(const QString &code, QString &value)
{
    if (code.size() < 2 || code.front() != u'\'' || code.back() != u'\'')
        return false;
    for (qsizetype i = 1; i + 1 < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'\'')
            return false;
        // i + 2 < size keeps the escaped character inside the literal, so a backslash just before
        // the closing quote stays a backslash.
        if (c == u'\\' && i + 2 < code.size() && (code[i + 1] == u'\\' || code[i + 1] == u'\'')) {
            value += code[++i];
            continue;
        }
        value += c;
    }
    return true;
}

struct RoundTripCase
{
    const char *name;
    QString (*convert)(const QString &);
    bool (*read)(const QString &, QString &);
};

const RoundTripCase roundTripCases[] = {
    {"Delphi", &CodeLiterals::SQLToDelphi, &readDelphi},
    {"C", &CodeLiterals::SQLToC, &readC},
    {"PHP", &CodeLiterals::SQLToPHP, &readPhp},
    {"Java", &CodeLiterals::SQLToJava, &readJava},
};

class CodeLiteralRoundTripTest : public testing::TestWithParam<RoundTripCase>
{
};

TEST_P(CodeLiteralRoundTripTest, ReadsBackAsTheText)
{
    // The texts mix both quote kinds, backslashes, a four-byte character, tabs, lone CR and lone
    // LF. They include texts made only of line ends, and a 901-character line with a quote inside
    // that Delphi output has to split.
    const QString texts[] = {
        QString::fromUtf8("select 'it''s', \"q\" from t where a like 'x\\_%' escape '\\'\r\n"
                          "\tand b = '\xC3\xBC\xF0\x9F\x98\x80'\nand c = 1\rand d = 2"),
        QStringLiteral("\\"),
        QStringLiteral("'"),
        QStringLiteral("\"\\\"'\\'"),
        QStringLiteral("a\r\n"),
        QStringLiteral("\r\n\r\n"),
        QStringLiteral("\n"),
        QString(600, u'x') + u'\'' + QString(300, u'y'),
    };
    for (const QString &text : texts) {
        const QString code = GetParam().convert(text);
        QString value;
        // The generated code is printed on failure so that the converter output can be seen.
        ASSERT_TRUE(GetParam().read(code, value)) << code.toStdString();
        EXPECT_EQ(value, text) << code.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, CodeLiteralRoundTripTest, testing::ValuesIn(roundTripCases),
                         [](const testing::TestParamInfo<RoundTripCase> &info) { return info.param.name; });

// The C compiler in ISO mode, where trigraphs are read, prints the literal as the text it was made from.
TEST(CodeLiteralCompilerTest, IsoCReadsTheCLiteralAsTheText)
{
    const QString compiler = QStandardPaths::findExecutable(QStringLiteral("cc"));
    if (compiler.isEmpty())
        GTEST_SKIP() << "no C compiler";
    TempDir dir;
    const QString text =
        QString::fromUtf8("select '?\?/', '?\?=' , \"?\?'\" from t where a = '\\' -- \xC3\xBC?\r\n?\?)?\n");
    // The literal is pasted into a program that writes it to stdout with fputs, so the output must
    // equal the text byte for byte.
    put(dir.file("literal.c"), "#include <stdio.h>\nint main(void) { fputs(" + CodeLiterals::SQLToC(text).toUtf8() +
                                   ", stdout); return 0; }\n");
    QProcess build;
    // -std=c11 turns on trigraph replacement, and -Werror=trigraphs makes a trigraph warning fail
    // the build.
    build.start(compiler, {"-std=c11", "-Werror=trigraphs", "-o", dir.file("literal"), dir.file("literal.c")});
    ASSERT_TRUE(build.waitForFinished(60000));
    ASSERT_EQ(build.exitCode(), 0) << build.readAllStandardError().toStdString();
    QProcess run;
    run.start(dir.file("literal"), {});
    ASSERT_TRUE(run.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(run.readAllStandardOutput()), text);
}

} // namespace
