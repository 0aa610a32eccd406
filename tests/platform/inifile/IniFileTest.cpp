/*
 * Tests how IniDocument parses, escapes and rewrites profile-style text, and how IniFile carries
 * those rules to a file on disk. Table-driven cases read a value from given bytes, or write a
 * value or key name and check both the exact bytes and the round trip. Other cases apply an edit
 * and compare the whole output, so any change to an untouched line shows up. IniFileTest checks
 * three things: a missing file reads as empty, it is created owner-only on first write, and a path
 * that cannot hold a file makes the write throw IniFileError naming that path.
 */
#include "platform/inifile/IniFile.h"
#include "platform/inifile/IniDocument.h"
#include "platform/inifile/IniFileError.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

struct ReadCase
{
    const char *name;
    QByteArray file;
    QString section;
    QString key;
    QString expected; // "<default>" when the key must not be found
};

TEST(IniDocumentTest, ReadsWithTheProfileRules)
{
    // Read rules shown by these cases: the first section and the first key win, and blanks around
    // key and value are trimmed but the rest of the value stays raw. Unparsable lines and keys
    // before any header are skipped while later lines still read. A value starting with @" is
    // decoded only when the whole escape is well formed; otherwise it reads as the literal text.
    const ReadCase cases[] = {
        {"plain", "[qel]\r\nName=Value\r\n", "qel", "Name", "Value"},
        {"section and key without case", "[QEL]\r\nname=Value\r\n", "qel", "NAME", "Value"},
        {"blanks around key and value trimmed", "[qel]\r\n  Name \t=  Value  \r\n", "qel", "Name", "Value"},
        {"first key wins", "[qel]\r\nName=first\r\nname=second\r\n", "qel", "Name", "first"},
        {"first section wins", "[qel]\r\nA=1\r\n[other]\r\n[QEL]\r\nB=2\r\n", "qel", "B", "<default>"},
        {"value kept raw", "[qel]\r\nList=a,b;c \"q\" ; not a comment\r\n", "qel", "List",
         "a,b;c \"q\" ; not a comment"},
        {"equals sign inside the value", "[qel]\r\nExpr=a=b\r\n", "qel", "Expr", "a=b"},
        {"empty value", "[qel]\r\nName=\r\n", "qel", "Name", ""},
        {"comment line skipped", "[qel]\r\n;Name=hidden\r\n", "qel", ";Name", "<default>"},
        {"corrupt line skipped", "[qel]\r\nno equals here\r\nName=v\r\n", "qel", "no equals here", "<default>"},
        {"entries after a corrupt line still read", "[qel]\r\nno equals here\r\nName=v\r\n", "qel", "Name", "v"},
        {"key before any section ignored", "Name=v\r\n[qel]\r\n", "qel", "Name", "<default>"},
        {"unclosed section header is corrupt", "[qel]\r\n[broken\r\nName=v\r\n", "qel", "Name", "v"},
        {"unix line ends", "[qel]\nName=v\n", "qel", "Name", "v"},
        {"no line end at the end", "[qel]\r\nName=v", "qel", "Name", "v"},
        {"byte-order mark", "\xEF\xBB\xBF[qel]\r\nName=v\r\n", "qel", "Name", "v"},
        {"utf-8 text",
         "[qel]\r\nName=Gr\xC3\xBC\xC3\x9F"
         "e\r\n",
         "qel", "Name", QString::fromUtf8("Grüße")},
        {"windows-1252 line", "[qel]\r\nName=caf\xE9 \x80\r\n", "qel", "Name", QString::fromUtf8("café €")},
        {"escaped value", "[qel]\r\nName=@\" two\\nlines\\t\\\"q\\\" \\\\ \"\r\n", "qel", "Name",
         " two\nlines\t\"q\" \\ "},
        {"broken escape read as it stands", "[qel]\r\nName=@\"a\\qb\"\r\n", "qel", "Name", "@\"a\\qb\""},
        {"unterminated escape read as it stands", "[qel]\r\nName=@\"abc\r\n", "qel", "Name", "@\"abc"},
        {"missing section", "[other]\r\nName=v\r\n", "qel", "Name", "<default>"},
    };
    for (const ReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        const IniDocument document = IniDocument::fromBytes(c.file);
        // "<default>" is passed as the fallback, so it comes back exactly in the cases where the
        // key is not found.
        EXPECT_EQ(document.readString(c.section, c.key, "<default>"), c.expected);
    }
}

struct ValueCase
{
    const char *name;
    QString value;
    QByteArray line; // empty: escaped, only the round trip is checked
};

TEST(IniDocumentTest, ValuesReadBackExactlyAndPlainOnesStayPlain)
{
    // Values of up to 2047 characters with no edge blanks or control characters are written
    // unchanged. Edge blanks, line breaks, tabs, control characters, 2048 or more characters, or a
    // leading @" force the escaped form instead.
    const ValueCase cases[] = {
        {"plain", "Value", "Name=Value"},
        {"commas and semicolons", "a,b;c", "Name=a,b;c"},
        {"empty", "", "Name="},
        {"backslashes", "C:\\temp\\new", "Name=C:\\temp\\new"},
        {"quotes", "\"quoted\"", "Name=\"quoted\""},
        {"non-ASCII", QString::fromUtf8("Grüße €"),
         "Name=Gr\xC3\xBC\xC3\x9F"
         "e \xE2\x82\xAC"},
        {"exactly 2047 characters", QString(2047, 'x'), "Name=" + QByteArray(2047, 'x')},
        {"leading blank", " lead", {}},
        {"trailing blank", "trail ", {}},
        {"only blanks", "   ", {}},
        {"line feed", "one\ntwo", {}},
        {"carriage return and line feed", "one\r\ntwo", {}},
        {"tab", "a\tb", {}},
        {"control character", QString("a") + QChar(1) + "b", {}},
        {"2048 characters", QString(2048, 'y'), {}},
        {"100000 characters", QString(100000, 'z'), {}},
        {"looks like the escaped form", "@\"abc\"", {}},
        {"escaped form start only", "@\"abc", {}},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument document;
        document.writeString("qel", "Name", c.value);
        const QByteArray bytes = document.toBytes();
        if (!c.line.isEmpty())
            EXPECT_EQ(bytes, "[qel]\r\n" + c.line + "\r\n");
        else
            EXPECT_TRUE(bytes.startsWith("[qel]\r\nName=@\"")) << bytes.left(40).toStdString();
        // Exactly two line feeds, one for the header and one for the entry, so a line break inside
        // a value never reaches the file unescaped.
        EXPECT_EQ(bytes.count('\n'), 2);
        EXPECT_EQ(IniDocument::fromBytes(bytes).readString("qel", "Name", "<default>"), c.value);
    }
}

struct EditCase
{
    const char *name;
    std::function<void(IniDocument &)> edit;
    QByteArray expected;
};

TEST(IniDocumentTest, EditsKeepEveryOtherLineAsItWas)
{
    // Besides the entries, the original holds a comment before any section, a note, a line with a
    // byte that is not UTF-8, a spaced entry and a blank line. Every case must keep all of them
    // byte for byte except the line it edits.
    const QByteArray original = "; settings\r\n"
                                "[qel]\r\n"
                                "Alpha=1\r\n"
                                "; note\r\n"
                                "garbage line \xFF\r\n"
                                "Beta = 2 \r\n"
                                "\r\n"
                                "[Other]\r\n"
                                "Unknown=x\r\n";
    // A changed value is rewritten as plain Key=Value, dropping the old spacing, while an equal
    // value leaves "Beta = 2 " untouched. A new key goes right after the last entry, before the
    // blank line that closes the section.
    const EditCase cases[] = {
        {"nothing", [](IniDocument &) {}, original},
        {"change one value", [](IniDocument &d) { d.writeString("QEL", "beta", "3"); },
         "; settings\r\n[qel]\r\nAlpha=1\r\n; note\r\ngarbage line \xFF\r\nBeta=3\r\n\r\n[Other]\r\nUnknown=x\r\n"},
        {"same value leaves the line alone", [](IniDocument &d) { d.writeString("qel", "Beta", "2"); }, original},
        {"new key after the last entry of its section", [](IniDocument &d) { d.writeString("qel", "Gamma", "g"); },
         "; settings\r\n[qel]\r\nAlpha=1\r\n; note\r\ngarbage line \xFF\r\nBeta = 2 \r\nGamma=g\r\n\r\n[Other]\r\n"
         "Unknown=x\r\n"},
        {"new section at the end", [](IniDocument &d) { d.writeString("New", "k", "v"); },
         original + "[New]\r\nk=v\r\n"},
        {"delete a key", [](IniDocument &d) { EXPECT_TRUE(d.deleteKey("qel", "ALPHA")); },
         "; settings\r\n[qel]\r\n; note\r\ngarbage line \xFF\r\nBeta = 2 \r\n\r\n[Other]\r\nUnknown=x\r\n"},
        {"delete a missing key", [](IniDocument &d) { EXPECT_FALSE(d.deleteKey("qel", "none")); }, original},
        {"erase a section", [](IniDocument &d) { EXPECT_TRUE(d.eraseSection("other")); },
         "; settings\r\n[qel]\r\nAlpha=1\r\n; note\r\ngarbage line \xFF\r\nBeta = 2 \r\n\r\n"},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.name);
        IniDocument document = IniDocument::fromBytes(original);
        c.edit(document);
        EXPECT_EQ(document.toBytes(), c.expected);
    }
}

TEST(IniDocumentTest, LinesEndAsTheFileEnds)
{
    // Added lines copy the file's own line ending, LF here, and a leading byte-order mark stays in
    // place.
    IniDocument document = IniDocument::fromBytes("[qel]\nA=1\n");
    document.writeString("qel", "B", "2");
    EXPECT_EQ(document.toBytes(), "[qel]\nA=1\nB=2\n");
    IniDocument bom = IniDocument::fromBytes("\xEF\xBB\xBF[qel]\r\n");
    bom.writeString("qel", "A", "1");
    EXPECT_EQ(bom.toBytes(), "\xEF\xBB\xBF[qel]\r\nA=1\r\n");
}

TEST(IniDocumentTest, ListsKeysSectionsAndLines)
{
    // The [QEL] header repeats qel, so only the first section counts: z is not listed and
    // valueExists reports it missing.
    const IniDocument document =
        IniDocument::fromBytes("[qel]\r\nb=2\r\n;c=3\r\nA=@\"x\\ny\"\r\n[Two]\r\n[QEL]\r\nz=9\r\n");
    EXPECT_EQ(document.keyNames("QEL"), (QStringList{"b", "A"}));
    // sectionLines gives decoded values, so the escaped A comes back with a real line break.
    EXPECT_EQ(document.sectionLines("qel"), (QStringList{"b=2", "A=x\ny"}));
    EXPECT_EQ(document.sectionNames(), (QStringList{"qel", "Two"}));
    EXPECT_TRUE(document.sectionExists("two"));
    EXPECT_TRUE(document.valueExists("qel", "a"));
    EXPECT_FALSE(document.valueExists("qel", "z"));
}

struct NameCase
{
    const char *label;
    QString name;
    QByteArray line;
};

// Names that would not read back as plain text are written escaped: those with '=', edge blanks,
// line breaks, a leading ';' or '[', an empty name, or one starting with @". Quotes in the middle
// stay plain. A leading U+FEFF also stays plain as its UTF-8 bytes, and the read-back check shows
// it is kept as part of the name.
const NameCase nameCases[] = {
    {"Plain", "Name", "Name=v"},
    {"Equals", "a=b", "@\"a\\u003db\"=v"},
    {"LeadingBlank", " lead", "@\" lead\"=v"},
    {"TrailingBlank", "trail ", "@\"trail \"=v"},
    {"LineBreak", "line\nbreak", "@\"line\\nbreak\"=v"},
    {"LeadingSemicolon", ";c", "@\";c\"=v"},
    {"LeadingBracket", "[s]", "@\"[s]\"=v"},
    {"Empty", "", "@\"\"=v"},
    {"Quotes", "say \"hi\"", "say \"hi\"=v"},
    {"LooksEscaped", "@\"x\"", "@\"@\\\"x\\\"\"=v"},
    {"ZeroWidthNoBreakSpace", QChar(0xFEFF) + QString("name"), "\xEF\xBB\xBFname=v"},
};

class IniDocumentName : public testing::TestWithParam<NameCase>
{
};

TEST_P(IniDocumentName, IsWrittenSoThatItReadsBack)
{
    IniDocument document;
    document.writeString("qel", GetParam().name, "v");
    const QByteArray bytes = document.toBytes();
    EXPECT_EQ(bytes, "[qel]\r\n" + GetParam().line + "\r\n");
    const IniDocument read = IniDocument::fromBytes(bytes);
    // keyNames must return the name exactly as written, not just something that matches it.
    EXPECT_EQ(read.keyNames("qel"), QStringList{GetParam().name});
    EXPECT_EQ(read.readString("qel", GetParam().name, "missing"), "v");
}

INSTANTIATE_TEST_SUITE_P(IniDocumentTest, IniDocumentName, testing::ValuesIn(nameCases),
                         [](const auto &info) { return std::string(info.param.label); });

// A section name containing ']' or made only of blanks cannot become a header that reads back, so
// writeString throws.
TEST(IniDocumentTest, SectionsThatCannotBeKeptRaise)
{
    IniDocument document;
    EXPECT_THROW(document.writeString("a]b", "k", "v"), IniFileError);
    EXPECT_THROW(document.writeString(" ", "k", "v"), IniFileError);
}

class IniFileTest : public testing::Test
{
protected:
    QByteArray bytes(const QString &path) const
    {
        QFile file(path);
        // Returns empty when the file cannot be opened, so a missing file compares equal to an
        // empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void put(const QString &path, const QByteArray &content) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    TempDir m_dir;
};

TEST_F(IniFileTest, AMissingFileReadsAsEmptyAndIsCreatedOwnerOnly)
{
    const QString path = m_dir.file("portable.cfg");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("qel", "Name", "def"), "def");
    // Reading must not create the file; only the write does.
    EXPECT_FALSE(QFile::exists(path));
    ini.writeString("qel", "Name", "v");
    EXPECT_EQ(bytes(path), "[qel]\r\nName=v\r\n");
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Only the permission bits are compared; 0600 is read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // A new IniFile over the same path finds the value under other cases of section and key.
    EXPECT_EQ(IniFile(path).readString("QEL", "name", "def"), "v");
}

TEST_F(IniFileTest, RewritingKeepsCommentsOrderAndUnknownKeys)
{
    const QString path = m_dir.file("schema.scm");
    const QByteArray original = "; generated\r\n[Tables]\r\nList=a,b;c\r\nbroken\r\n[qel]\r\nX=1\r\n";
    put(path, original);
    IniFile ini(path);
    ini.writeString("qel", "Y", "2");
    // Y goes after X=1 at the end of [qel], and the comment, List value and broken line stay as
    // they were.
    EXPECT_EQ(bytes(path), original + "Y=2\r\n");
    ini.deleteKey("qel", "Y");
    EXPECT_EQ(bytes(path), original);
    ini.eraseSection("Tables");
    // Erasing a section removes its header and all its lines, the broken one included.
    EXPECT_EQ(bytes(path), "; generated\r\n[qel]\r\nX=1\r\n");
}

TEST_F(IniFileTest, AFileThatCannotBeWrittenRaisesNamingItAndStaysAsItWas)
{
    const QString folder = m_dir.file("folder.cfg");
    ASSERT_TRUE(QDir().mkpath(folder));
    // A folder stands at the file path; reading still returns the default, but the write must
    // fail.
    IniFile ini(folder);
    EXPECT_EQ(ini.readString("qel", "Name", "def"), "def");
    try {
        ini.writeString("qel", "Name", "v");
        FAIL() << "wrote into a folder";
    } catch (const IniFileError &error) {
        // The message must contain the path so the user can see which file failed.
        EXPECT_TRUE(error.message().contains(folder)) << error.what();
    }

    const QString missingFolder = m_dir.file("no/such/folder/portable.cfg");
    EXPECT_THROW(IniFile(missingFolder).writeString("qel", "Name", "v"), IniFileError);
    // The failed write must not create the missing folders either.
    EXPECT_FALSE(QFile::exists(missingFolder));
}

} // namespace
