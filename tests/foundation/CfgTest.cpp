/*
 * Runs each Cfg behaviour against both storage back ends, the registry store and the portable INI
 * file, through the CfgBackendTest fixture. Its store() and stored() write and read the back end
 * directly, behind Cfg's cache, and newRun() makes later reads go back to the store. The tests
 * cover several behaviours: how typed getters parse stored text and how setters format it, how the
 * name-keyed cache hides later defaults and outside changes, how group listing and deletion walk
 * backslash-separated names, and how awkward names and values survive a round trip. The suites at
 * the end check only the registry key layout or only the exact INI bytes.
 */
#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "foundation/settings/RegIniRoutines.h"
#include "platform/inifile/IniFileError.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"
#include "tests/foundation/CfgBackendTest.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

class CfgTest : public CfgBackendTest
{
protected:
    // Reads what the back end holds right now, not what the cache says; a missing setting comes
    // back as "<absent>".
    QString stored(const QString &name) const { return storedRaw(name); }
};

// One row of the read table: the text put straight into the store under "v", and a check that runs
// a typed getter on it, so one loop covers every parse rule.
struct TypedReadCase
{
    const char *name;
    QString storedText;
    std::function<void()> check;
};

TEST_P(CfgTest, TypedReadsDecodeTheStoredText)
{
    // Only the exact upper-case TRUE reads as true; any other bool text reads as false rather than
    // as the default, which is why those rows pass true as the default. Integers accept a sign but
    // reject trailing text, a hex prefix, blank text and anything outside 32 bits, falling back to
    // 7; floats fall back to 9 on bad or out-of-range text.
    const TypedReadCase cases[] = {
        {"bool TRUE", "TRUE", [] { EXPECT_TRUE(Cfg::GetBool("v", false)); }},
        {"bool lower case", "true", [] { EXPECT_FALSE(Cfg::GetBool("v", true)); }},
        {"bool mixed case", "True", [] { EXPECT_FALSE(Cfg::GetBool("v", true)); }},
        {"bool other text", "1", [] { EXPECT_FALSE(Cfg::GetBool("v", true)); }},
        {"int", "-42", [] { EXPECT_EQ(Cfg::GetInt("v", 7), -42); }},
        {"int with plus", "+5", [] { EXPECT_EQ(Cfg::GetInt("v", 7), 5); }},
        {"int with trailing text", "12abc", [] { EXPECT_EQ(Cfg::GetInt("v", 7), 7); }},
        {"int hexadecimal", "0x10", [] { EXPECT_EQ(Cfg::GetInt("v", 7), 7); }},
        {"int blank", "", [] { EXPECT_EQ(Cfg::GetInt("v", 7), 7); }},
        {"int min", "-2147483648", [] { EXPECT_EQ(Cfg::GetInt("v", 7), std::numeric_limits<qint32>::min()); }},
        {"int too large", "2147483648", [] { EXPECT_EQ(Cfg::GetInt("v", 7), 7); }},
        {"float C locale", "1.5", [] { EXPECT_FLOAT_EQ(Cfg::GetFloat("v", 9), 1.5f); }},
        {"float exponent", "2.5e-3", [] { EXPECT_FLOAT_EQ(Cfg::GetFloat("v", 9), 0.0025f); }},
        {"float user locale", "1,5",
         [] {
             // Under the German locale the comma is the decimal separator, so 1,5 parses here
             // although it gives the default in the C locale.
             QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
             EXPECT_FLOAT_EQ(Cfg::GetFloat("v", 9), 1.5f);
         }},
        {"float C form in a comma locale", "0.25",
         [] {
             // The dot form still parses under a comma locale, so both spellings are accepted
             // there.
             QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
             EXPECT_FLOAT_EQ(Cfg::GetFloat("v", 9), 0.25f);
         }},
        {"float comma without such a locale", "1,5", [] { EXPECT_FLOAT_EQ(Cfg::GetFloat("v", 9), 9.f); }},
        {"float not a number", "abc", [] { EXPECT_FLOAT_EQ(Cfg::GetFloat("v", 9), 9.f); }},
        {"float out of range", "1e300", [] { EXPECT_FLOAT_EQ(Cfg::GetFloat("v", 9), 9.f); }},
    };
    for (const TypedReadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts a fresh run; otherwise the previous row's cached "v" would answer
        // instead of the newly stored text.
        newRun();
        // The German rows change the process-wide default locale, so it is reset before each row
        // to keep them from leaking into the next.
        QLocale::setDefault(QLocale::c());
        store("v", c.storedText);
        c.check();
    }
}

// One row of the write table: a setter call and the exact text the back end must then hold under
// "v".
struct TypedWriteCase
{
    const char *name;
    std::function<void()> write;
    QString expected;
};

TEST_P(CfgTest, TypedWritesStoreTheirTextForm)
{
    // Bools are stored as TRUE or FALSE. A float is widened to double before formatting, so 0.1f
    // shows its binary error as 0.100000001490116, with 15 significant digits. The German locale
    // does not turn 1.5 into 1,5, and text with separators is stored unchanged.
    const TypedWriteCase cases[] = {
        {"bool true", [] { Cfg::SetBool("v", true); }, "TRUE"},
        {"bool false", [] { Cfg::SetBool("v", false); }, "FALSE"},
        {"int", [] { Cfg::SetInt("v", -7); }, "-7"},
        {"float widened", [] { Cfg::SetFloat("v", 0.1f); }, "0.100000001490116"},
        {"float in a comma locale",
         [] {
             QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
             Cfg::SetFloat("v", 1.5f);
         },
         "1.5"},
        {"text", [] { Cfg::SetString("v", "a;b,c"); }, "a;b,c"},
    };
    for (const TypedWriteCase &c : cases) {
        SCOPED_TRACE(c.name);
        // No fresh run is needed between rows, because the check reads the store, not the cache.
        QLocale::setDefault(QLocale::c());
        c.write();
        EXPECT_EQ(stored("v"), c.expected);
    }
}

TEST_P(CfgTest, TheFirstReadIsCachedWhateverLaterDefaultsSay)
{
    // The first GetString of a name fixes its cached value, from the store or, failing that, from
    // that call's default.
    EXPECT_EQ(Cfg::GetString("Absent", "A"), "A");
    // The default B is ignored, because the cache already holds A.
    EXPECT_EQ(Cfg::GetString("Absent", "B"), "A");
    EXPECT_EQ(stored("Absent"), "<absent>"); // reading never writes
    // This write bypasses Cfg, so the next read still answers from the cache.
    store("Absent", "changed behind the cache");
    EXPECT_EQ(Cfg::GetString("Absent", "B"), "A");
}

TEST_P(CfgTest, NamesDifferingInCaseAreTwoCacheEntriesButOneSetting)
{
    store("abc", "old");
    EXPECT_EQ(Cfg::GetString("abc", ""), "old");
    // The cache is keyed by the exact name, while the stores compare names without case. So this
    // write changes the one stored setting, which reads back as ABC, but leaves the cache entry
    // for abc at old.
    Cfg::SetString("Abc", "new");
    EXPECT_EQ(Cfg::GetString("abc", ""), "old");
    EXPECT_EQ(Cfg::GetString("Abc", ""), "new");
    EXPECT_EQ(stored("ABC"), "new");
}

TEST_P(CfgTest, WithoutCacheOnSetWritesLeaveTheCachedValue)
{
    store("x", "old");
    EXPECT_EQ(Cfg::GetString("x", ""), "old");
    // With CacheOnSet off, a set writes only the store. A name already cached keeps its old value,
    // while a name never read loads from the store on its first read and so sees the write.
    Cfg::CacheOnSet = false;
    Cfg::SetString("x", "new");
    EXPECT_EQ(Cfg::GetString("x", ""), "old");
    EXPECT_EQ(stored("x"), "new");
    Cfg::SetString("neverRead", "fresh");
    EXPECT_EQ(Cfg::GetString("neverRead", "default"), "fresh");
}

TEST_P(CfgTest, InvertBoolOfAnAbsentSettingStoresTrue)
{
    // An absent setting counts as false, so the first inversion stores TRUE and returns it; the
    // second flips it back to FALSE.
    EXPECT_TRUE(Cfg::InvertBool("Flag"));
    EXPECT_EQ(stored("Flag"), "TRUE");
    EXPECT_FALSE(Cfg::InvertBool("Flag"));
    EXPECT_EQ(stored("Flag"), "FALSE");
}

TEST_P(CfgTest, FontsTravelAsFiveSettings)
{
    const FontSpec def{"Sans", 0x112233, 1, 10, 0};
    FontSpec font = def;
    // The same object serves as default and result; nothing is stored yet, so every field keeps
    // its default.
    Cfg::GetFont("Editor", font, font);
    EXPECT_EQ(font, def);

    const FontSpec saved{"Mono Bold", 0x0000FF, 204, 13, FontSpec::Bold | FontSpec::StrikeOut};
    // SetFont writes five settings named by the prefix plus a suffix. The colour 0x0000FF is
    // stored in decimal as 255, and the style Bold|StrikeOut as its combined value 9.
    Cfg::SetFont("Editor", saved);
    EXPECT_EQ(stored("Editor Font Name"), "Mono Bold");
    EXPECT_EQ(stored("Editor Color"), "255");
    EXPECT_EQ(stored("Editor CharSet"), "204");
    EXPECT_EQ(stored("Editor Size"), "13");
    EXPECT_EQ(stored("Editor Style"), "9");
    // A fresh run makes GetFont read the five settings back from the store rather than the cache.
    newRun();
    FontSpec loaded = def;
    Cfg::GetFont("Editor", loaded, loaded);
    EXPECT_EQ(loaded, saved);
}

TEST_P(CfgTest, GetListGivesTheCacheInFirstSeenOrder)
{
    Cfg::GetString("b", "2");
    Cfg::SetString("a", "1");
    Cfg::GetString("c\\d", "3");
    Cfg::SetString("b", "22");
    QStringList list{"kept"};
    // GetList appends without clearing, in the order names first entered the cache by read or
    // write. b keeps its first place though set later, and shows its latest value 22.
    Cfg::GetList(list);
    EXPECT_EQ(list, (QStringList{"kept", "b=22", "a=1", "c\\d=3"}));
}

TEST_P(CfgTest, GetStringsListsTheSameGroupsInBothBackEnds)
{
    // Only names directly under template\Font count as groups, matched without regard to case.
    // Dark is listed once though spelled two ways, Direct is listed though it is a setting itself,
    // and the Fonts and other branches are left out.
    for (const char *name : {"template\\Font\\Dark\\Keyword Font Name", "template\\Font\\Dark\\Keyword Size",
                             "template\\Font\\Light\\Comment Color", "template\\font\\dark\\Other",
                             "template\\Font\\Direct", "template\\Fonts\\Elsewhere\\x", "other\\Font\\Dark\\x"})
        Cfg::SetString(name, "v");
    const QStringList expected{"Dark", "Direct", "Light"};
    // The path may end with or without a backslash and may be in any case. The result replaces the
    // list contents, and the groups come in alphabetical order rather than the order written.
    for (const QString &path : {QString("template\\Font\\"), QString("template\\Font"), QString("TEMPLATE\\font\\")}) {
        SCOPED_TRACE(path.toStdString());
        QStringList names{"stale"};
        Cfg::GetStrings(path, names);
        EXPECT_EQ(names, expected);
    }
    QStringList none{"stale"};
    // A path with nothing below it empties the list.
    Cfg::GetStrings("nothing\\here", none);
    EXPECT_TRUE(none.isEmpty());
}

TEST_P(CfgTest, DeleteSectionRemovesTheNameAndEverythingBelowIt)
{
    // grpx shares the prefix only as text and x\grp holds grp deeper, so both must survive. GRP\c
    // must go, because matching ignores case.
    for (const char *name : {"grp", "grp\\a", "grp\\a\\b", "GRP\\c", "grpx", "other", "x\\grp"})
        Cfg::SetString(name, "grp");
    Cfg::DeleteSection("grp");
    EXPECT_EQ(Cfg::GetString("grp\\a", "cached"), "grp"); // the cache is not touched
    for (const char *gone : {"grp", "grp\\a", "grp\\a\\b", "grp\\c"})
        EXPECT_EQ(stored(gone), "<absent>") << gone;
    for (const char *kept : {"grpx", "other", "x\\grp"})
        EXPECT_EQ(stored(kept), "grp") << kept;
}

TEST_P(CfgTest, DeleteValueRemovesOneSettingAndLeavesTheCache)
{
    Cfg::SetString("one", "1");
    Cfg::SetString("one\\below", "2");
    // Only the named setting is removed, not the names below it, and its cached value stays.
    Cfg::DeleteValue("one");
    EXPECT_EQ(Cfg::GetString("one", ""), "1");
    EXPECT_EQ(stored("one\\below"), "2");
    newRun();
    // After a fresh run, the portable file has no such line and gives the default. The registry
    // keeps the key one as the parent of one\below, and a key without its value reads as empty
    // text.
    EXPECT_EQ(Cfg::GetString("one", "default"), portable() ? "default" : "");
}

TEST_P(CfgTest, FlushTemporaryBlanksTheNamesPastTheCache)
{
    Cfg::SetString("Temp1", "a");
    Cfg::SetString("Temp2", "b");
    Cfg::AddTemporary("Temp1");
    Cfg::AddTemporary("Temp2");
    // FlushTemporary writes empty text straight to the store for each name added with
    // AddTemporary; the cache still answers with the earlier value.
    Cfg::FlushTemporary();
    EXPECT_EQ(stored("Temp1"), "");
    EXPECT_EQ(stored("Temp2"), "");
    EXPECT_EQ(Cfg::GetString("Temp1", ""), "a");
}

TEST_P(CfgTest, AwkwardValuesReadBackExactly)
{
    // Values with edge blanks, line breaks, a tab, a long run, quotes, INI separators, non-ASCII
    // text and a leading byte-order mark must each survive the store's encoding.
    const QString values[] = {" lead",
                              "trail ",
                              "two\nlines",
                              "cr\r\nlf",
                              "tab\there",
                              QString(5000, 'x'),
                              "@\"quoted\"",
                              "a=b;c,d",
                              QString::fromUtf8("Grüße ✓"),
                              QChar(0xFEFF) + QString("leading zero-width no-break space")};
    for (const QString &value : values) {
        SCOPED_TRACE(value.left(20).toStdString());
        Cfg::SetString("Awkward", value);
        // A fresh run between write and read makes the check go through the store's encoding, not
        // the cache.
        newRun();
        EXPECT_EQ(Cfg::GetString("Awkward", "default"), value);
    }
}

struct NameCase
{
    const char *label;
    QString name;
};

// Names that clash with INI syntax (edge blanks, equals sign, brackets, comment start) or look
// like quoting, plus one name that mixes several of these.
const NameCase awkwardNames[] = {
    {"LeadingBlank", " lead"},
    {"TrailingBlank", "trail "},
    {"Equals", "a=b"},
    {"Bracket", "[section"},
    {"ClosingBracket", "a]b"},
    {"Semicolon", ";comment"},
    {"LooksEscaped", "@\"x\""},
    {"ZeroWidthNoBreakSpace", QChar(0xFEFF) + QString("name")},
    {"ColourScheme", "Scheme\\ My [Dark] = 2 \\Keyword Color"},
};

// A separate suite, so that the name table gets its own instantiation over both back ends.
class CfgNames : public CfgTest
{
};

TEST_P(CfgNames, EveryNameTheRegistryKeepsIsKeptByBothBackEnds)
{
    for (const NameCase &c : awkwardNames) {
        SCOPED_TRACE(c.label);
        Cfg::SetString(c.name, "alone");
        newRun();
        EXPECT_EQ(Cfg::GetString(c.name, "default"), "alone");
        EXPECT_EQ(stored(c.name), "alone");
        {
            // The same name written inside a committed CfgBatch must reach the store the same way
            // as an unbatched write.
            CfgBatch batch;
            Cfg::SetString(c.name, "in a batch");
            batch.commit();
        }
        newRun();
        EXPECT_EQ(Cfg::GetString(c.name, "default"), "in a batch");
        // Exactly one pair comes back, with the name unchanged, so the name was neither split nor
        // duplicated in the batch write.
        EXPECT_EQ(Cfg::ReadStoredSettings(c.name), (QList<std::pair<QString, QString>>{{c.name, "in a batch"}}));
        Cfg::DeleteValue(c.name);
        newRun();
        EXPECT_EQ(Cfg::GetString(c.name, "default"), portable() ? "default" : "");
    }
}

INSTANTIATE_TEST_SUITE_P(BackEnds, CfgNames, testing::Values(CfgBackend::Registry, CfgBackend::Portable),
                         CfgBackendTest::backendName);

TEST_P(CfgTest, ABadStoreFileReadsDefaultsAndWritesRaiseNamingIt)
{
    // The file each back end keeps its data in is replaced by a folder, so it can be neither read
    // nor written.
    const QString bad = portable() ? iniFile() : m_dir.file("registry.db");
    ASSERT_TRUE(QDir().mkpath(bad)); // a folder where the file should be
    // A read failure is silent and yields the default.
    EXPECT_EQ(Cfg::GetString("x", "default"), "default");
    try {
        Cfg::SetString("y", "v");
        FAIL() << "the write succeeded";
    } catch (const std::runtime_error &error) {
        // The error text must name the path of the file that failed.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(bad)) << error.what();
    }
    EXPECT_EQ(Cfg::GetString("y", "default"), "v"); // the cache took the value before the write failed
}

INSTANTIATE_TEST_SUITE_P(BackEnds, CfgTest, testing::Values(CfgBackend::Registry, CfgBackend::Portable),
                         CfgBackendTest::backendName);

class CfgRegistryTest : public CfgTest
{
};

TEST_P(CfgRegistryTest, AKeyWithoutItsValueReadsAsEmptyText)
{
    Registry r;
    // Creates the key for x with no value in it. Cfg reads such a key as empty text, whereas a
    // missing key gives the default.
    ASSERT_TRUE(r.openKey("SAVE\\QEL\\x", true));
    EXPECT_EQ(Cfg::GetString("x", "default"), "");
    EXPECT_EQ(Cfg::GetString("y", "default"), "default");
}

TEST_P(CfgRegistryTest, NestedNamesMakeNestedKeysOfExpandableStrings)
{
    // Each backslash in a name becomes a key level under SAVE\QEL. The text goes into a value
    // named value, of the expandable-string type.
    Cfg::SetString("a\\b", "v");
    Registry r;
    EXPECT_TRUE(r.keyExists("SAVE\\QEL\\a"));
    ASSERT_TRUE(r.openKey("SAVE\\QEL\\a\\b", false));
    EXPECT_EQ(r.valueType("value"), RegistryValueType::ExpandString);
    EXPECT_EQ(r.readString("value"), "v");
}

TEST_P(CfgRegistryTest, AStoreFileThatIsNotAStoreIsLeftAlone)
{
    const QString path = m_dir.file("registry.db");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Reads fall back to defaults when the store file has foreign content; the write throws
    // RegistryError, and the file's bytes are left unchanged.
    file.write("not a store");
    file.close();
    EXPECT_EQ(Cfg::GetString("x", "default"), "default");
    EXPECT_THROW(Cfg::SetString("x", "v"), RegistryError);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "not a store");
}

INSTANTIATE_TEST_SUITE_P(Registry, CfgRegistryTest, testing::Values(CfgBackend::Registry));

class CfgPortableTest : public CfgTest
{
};

TEST_P(CfgPortableTest, PlainFilesStayAsTheProfileServicesWriteThem)
{
    Cfg::SetString("Name", "Value");
    Cfg::SetBool("Portable", true);
    Cfg::SetString("template\\Font\\Dark\\Keyword Size", "10");
    QFile file(iniFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file has one [qel] section and CRLF line ends, and a name's backslashes stay inside the
    // key; the lines appear in the order written.
    EXPECT_EQ(file.readAll(), "[qel]\r\nName=Value\r\nPortable=TRUE\r\ntemplate\\Font\\Dark\\Keyword Size=10\r\n");
}

TEST_P(CfgPortableTest, ACorruptLineIsKeptAndSkipped)
{
    QFile file(iniFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The line with a control character and no equals sign is not a setting. Reads skip it, and
    // updating A rewrites only A's line, keeping the rest byte for byte.
    file.write("[qel]\r\nA=1\r\n\x01garbage without equals\r\nB=2\r\n");
    file.close();
    EXPECT_EQ(Cfg::GetString("A", ""), "1");
    EXPECT_EQ(Cfg::GetString("B", ""), "2");
    Cfg::SetString("A", "3");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[qel]\r\nA=3\r\n\x01garbage without equals\r\nB=2\r\n");
}

TEST_P(CfgPortableTest, ConfigFolderMayEndWithEitherSeparator)
{
    // PortableFile must give the same path whether ConfigFolder ends in a backslash or not.
    Cfg::ConfigFolder = m_dir.path() + '\\';
    EXPECT_EQ(Cfg::PortableFile(), iniFile());
    Cfg::ConfigFolder = m_dir.path();
    EXPECT_EQ(Cfg::PortableFile(), iniFile());
}

INSTANTIATE_TEST_SUITE_P(Portable, CfgPortableTest, testing::Values(CfgBackend::Portable));

} // namespace
