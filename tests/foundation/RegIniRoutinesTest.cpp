/*
 * Exercises the registry and INI helper routines and the TExRegIniFile wrapper against a registry
 * store file inside a per-test temporary folder. Before each test the fixture points
 * TEVRANDI_REGISTRY at registry.db in its TempDir, and afterwards it calls
 * RegistryStore::closeAll. Registry checks run as one ordered table of prepare/check pairs sharing
 * a single store. INI checks write portable.cfg in the same folder. TExRegIniFileTest reuses the
 * fixture to show that sections map to subkeys below the path given to the constructor.
 */
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/settings/TExRegIniFile.h"
#include "platform/inifile/IniFileError.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

class RegIniRoutinesTest : public testing::Test
{
protected:
    // qputenv takes bytes, hence QFile::encodeName; this runs before any routine touches the
    // store.
    void SetUp() override { qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_dir.file("registry.db"))); }
    // Runs before the m_dir member is destroyed, so the stores are closed while their file still
    // exists.
    void TearDown() override { RegistryStore::closeAll(); }

    QString ini() const { return m_dir.file("portable.cfg"); }
    // Overwrites the store file with text that is no store, giving the routines an unreadable
    // store to fall back from.
    void breakStore() const
    {
        QFile file(m_dir.file("registry.db"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a registry store");
    }

    TempDir m_dir;
};

// prepare and check run back to back in table order, so a check may rely on what earlier entries
// wrote.
struct RoutineCase
{
    const char *name;
    std::function<void()> prepare;
    std::function<void()> check;
};

TEST_F(RegIniRoutinesTest, RegistryRoutinesFollowTheirTable)
{
    const RegistryRoot user = RegistryRoot::CurrentUser;
    // Entries share one store and run in order. The third RegReadInteger entry reads K5, written
    // by the entry before it, and expects 12. "other roots read the defaults" relies on K6
    // existing under CurrentUser to show other roots do not see it.
    const RoutineCase cases[] = {
        {"RegReadValueString: key without the value gives empty text",
         [&] { RegWriteString("other", "x", "K1", user); },
         [&] { EXPECT_EQ(RegReadValueString(user, "K1", "value", "def"), ""); }},
        {"RegReadValueString: missing key gives the default", [] {},
         [&] { EXPECT_EQ(RegReadValueString(user, "Missing", "value", "def"), "def"); }},
        {"RegReadValueString: a non-string value gives the default", [&] { RegWriteInteger("value", 5, "K2", user); },
         [&] { EXPECT_EQ(RegReadValueString(user, "K2", "value", "def"), "def"); }},
        {"RegReadValueString: reads expandable strings unexpanded",
         [&] { RegWriteExpandString(user, "K3", "value", "%PATH%"); },
         [&] { EXPECT_EQ(RegReadValueString(user, "K3", "value", "def"), "%PATH%"); }},
        {"RegReadInteger: a text value gives the default", [&] { RegWriteString("n", "12", "K4", user); },
         [&] { EXPECT_EQ(RegReadInteger("n", -1, "K4", user), -1); }},
        {"RegReadInteger: reads integers", [&] { RegWriteInteger("n", 12, "K5", user); },
         [&] { EXPECT_EQ(RegReadInteger("n", -1, "K5", user), 12); }},
        {"RegReadInteger: missing value gives the default", [] {},
         [&] { EXPECT_EQ(RegReadInteger("n", -1, "K5", user), 12); }},
        {"RegReadString: absent value gives the default", [&] { RegWriteString("a", "1", "K6", user); },
         [&] {
             // Value names and key paths match without regard to case: "A" under "k6" finds the
             // value written as "a" under "K6".
             EXPECT_EQ(RegReadString("b", "def", "K6", user), "def");
             EXPECT_EQ(RegReadString("A", "def", "k6", user), "1");
         }},
        {"RegKeyExistsHKCU and RegValueExists", [&] { RegWriteString("v", "1", "K7\\Sub", user); },
         [&] {
             EXPECT_TRUE(RegKeyExistsHKCU("K7"));
             // Nested paths use backslashes and also match without regard to case.
             EXPECT_TRUE(RegKeyExistsHKCU("k7\\sub"));
             EXPECT_FALSE(RegKeyExistsHKCU("K7\\Other"));
             EXPECT_TRUE(RegValueExists("V", "K7\\Sub", user));
             // A value written to K7\Sub does not show up in its parent K7.
             EXPECT_FALSE(RegValueExists("v", "K7", user));
         }},
        {"RegGetSubKeyNames lists subkeys, empty for a missing key",
         [&] {
             RegWriteString("v", "1", "K8\\b", user);
             RegWriteString("v", "1", "K8\\A\\deep", user);
         },
         [&] {
             // The stale entry shows RegGetSubKeyNames replaces the list. Only direct subkeys are
             // listed, sorted without regard to case (A before b), and a missing key leaves the
             // list empty.
             QStringList list{"stale"};
             RegGetSubKeyNames("K8", list);
             EXPECT_EQ(list, (QStringList{"A", "b"}));
             RegGetSubKeyNames("Missing", list);
             EXPECT_TRUE(list.isEmpty());
         }},
        {"RegDeleteKey deletes the tree and ignores a missing key", [&] { RegWriteString("v", "1", "K9\\a\\b", user); },
         [&] {
             // Deleting K9\a also removes its subkey b but leaves the parent K9. The repeated call
             // on the now missing key must stay silent.
             RegDeleteKey("K9\\a", user);
             RegDeleteKey("K9\\a", user);
             EXPECT_FALSE(RegKeyExistsHKCU("K9\\a"));
             EXPECT_TRUE(RegKeyExistsHKCU("K9"));
         }},
        {"RegDeleteValue keeps the key and ignores a missing key", [&] { RegWriteString("v", "1", "K10", user); },
         [&] {
             RegDeleteValue("K10", "v", user);
             // Deleting from a missing key raises nothing.
             RegDeleteValue("Missing", "v", user);
             EXPECT_FALSE(RegValueExists("v", "K10", user));
             EXPECT_TRUE(RegKeyExistsHKCU("K10"));
         }},
        {"RegWriteString to a key that cannot be created returns and writes nothing", [] {},
         [&] {
             // RegWriteString swallows the failure to create a LocalMachine key, and nothing lands
             // under CurrentUser instead.
             EXPECT_NO_THROW(RegWriteString("v", "1", "K11", RegistryRoot::LocalMachine));
             EXPECT_FALSE(RegValueExists("v", "K11", RegistryRoot::LocalMachine));
             EXPECT_FALSE(RegKeyExistsHKCU("K11"));
         }},
        {"RegWriteInteger and RegWriteExpandString raise where a key cannot be created", [] {},
         [&] {
             // Unlike RegWriteString, these two writers report the failure as RegistryError.
             EXPECT_THROW(RegWriteInteger("v", 1, "K12", RegistryRoot::LocalMachine), RegistryError);
             EXPECT_THROW(RegWriteExpandString(RegistryRoot::ClassesRoot, "K12", "v", "x"), RegistryError);
         }},
        {"other roots read the defaults", [] {},
         [&] {
             // K6 exists under CurrentUser from an earlier entry, yet LocalMachine and ClassesRoot
             // still return the defaults.
             EXPECT_EQ(RegReadString("v", "def", "K6", RegistryRoot::LocalMachine), "def");
             EXPECT_EQ(RegReadValueString(RegistryRoot::ClassesRoot, "K6", "a", "def"), "def");
         }},
    };
    // SCOPED_TRACE tags any failure raised inside prepare or check with the entry's name.
    for (const RoutineCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare();
        c.check();
    }
}

TEST_F(RegIniRoutinesTest, ABrokenStoreReadsDefaultsAndOnlyTheRaisingWritesRaise)
{
    // With the store unreadable, reads fall back to defaults and RegWriteString and RegDeleteKey
    // stay silent, while RegWriteInteger and RegWriteExpandString raise.
    breakStore();
    EXPECT_EQ(RegReadString("v", "def", "K", RegistryRoot::CurrentUser), "def");
    EXPECT_EQ(RegReadValueString(RegistryRoot::CurrentUser, "K", "v", "def"), "def");
    EXPECT_FALSE(RegKeyExistsHKCU("K"));
    EXPECT_NO_THROW(RegWriteString("v", "1", "K"));
    EXPECT_NO_THROW(RegDeleteKey("K"));
    EXPECT_THROW(RegWriteInteger("v", 1, "K"), RegistryError);
    // Catching by hand lets the test check the message as well as the type: it must include the
    // store file's path.
    try {
        RegWriteExpandString(RegistryRoot::CurrentUser, "K", "v", "x");
        FAIL() << "wrote into a broken store";
    } catch (const RegistryError &error) {
        EXPECT_TRUE(error.message().contains(m_dir.file("registry.db"))) << error.what();
    }
}

TEST_F(RegIniRoutinesTest, IniReadKeyPartsGivesTheFirstPartBelowThePrefix)
{
    // Under prefix "a\", the keys give x twice and Y. "a\z", with no part after z, gives empty
    // text. "b\a\x\4" does not start with the prefix and gives nothing.
    for (const char *key : {"a\\x\\1", "a\\x\\2", "a\\Y\\3", "b\\a\\x\\4", "a\\z"})
        IniWriteString(ini(), key, "v");
    QStringList list{"stale"};
    IniReadKeyParts(ini(), "a\\", list);
    // The result replaces the stale entry, is deduplicated, and is sorted with the empty entry
    // first.
    EXPECT_EQ(list, (QStringList{"", "x", "Y"}));
}

TEST_F(RegIniRoutinesTest, IniDeleteEntriesContainingLooksAtKeysAndValues)
{
    IniWriteString(ini(), "keep", "nothing");
    IniWriteString(ini(), "has needle", "x");
    IniWriteString(ini(), "plain", "a needle in the value");
    IniWriteString(ini(), "Needle", "case differs");
    // Matching covers key names and values and respects case. "has needle" and "plain" go, while
    // "Needle" stays.
    IniDeleteEntriesContaining(ini(), "needle");
    QFile file(ini());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Entries live in section [qel], kept in write order, and the file uses CRLF line ends.
    EXPECT_EQ(file.readAll(), "[qel]\r\nkeep=nothing\r\nNeedle=case differs\r\n");
}

TEST_F(RegIniRoutinesTest, IniRoutinesWorkOnSectionQel)
{
    EXPECT_EQ(IniReadString(ini(), "k", "def"), "def");
    IniWriteString(ini(), "k", "v");
    // Key lookup ignores case, so reading "K" and deleting "K" both reach the entry written as
    // "k".
    EXPECT_EQ(IniReadString(ini(), "K", "def"), "v");
    EXPECT_EQ(IniReadKeys(ini()), QStringList{"k"});
    IniDeleteKey(ini(), "K");
    EXPECT_EQ(IniReadString(ini(), "k", "def"), "def");
    // A target folder that does not exist makes the write raise IniFileError.
    EXPECT_THROW(IniWriteString(m_dir.file("no/folder/x.cfg"), "k", "v"), IniFileError);
}

struct SortCase
{
    const char *name;
    QStringList input;
    QStringList expected;
};

TEST(SortUniqueStringsTest, SortsWithoutCaseAndDropsDuplicates)
{
    // Sorting ignores case. Of entries equal apart from case, only the first survives, and the
    // empty string sorts before all others.
    const SortCase cases[] = {
        {"empty", {}, {}},
        {"mixed case order", {"b", "A", "c"}, {"A", "b", "c"}},
        {"duplicates differing in case keep the first", {"x", "X", "x"}, {"x"}},
        {"empty entry sorts first", {"y", "", "x", ""}, {"", "x", "y"}},
    };
    for (const SortCase &c : cases) {
        SCOPED_TRACE(c.name);
        // SortUniqueStrings changes its argument in place, so each entry sorts a copy of its
        // input.
        QStringList list = c.input;
        SortUniqueStrings(list);
        EXPECT_EQ(list, c.expected);
    }
}

// Inherits the fixture so TExRegIniFile writes go to the temporary store.
class TExRegIniFileTest : public RegIniRoutinesTest
{
};

TEST_F(TExRegIniFileTest, WriteExpandStringCreatesTheSectionAndKeepsTheCurrentKey)
{
    // The constructor path is the base key and each section is a subkey below it; currentPath must
    // still be the base after writing into a section.
    TExRegIniFile ini("SAVE\\Import");
    EXPECT_EQ(ini.currentPath(), "SAVE\\Import");
    EXPECT_FALSE(ini.sectionExists("Memo1"));
    ini.WriteExpandString("Memo1", "Text", "%HOME% and more");
    EXPECT_EQ(ini.currentPath(), "SAVE\\Import");
    EXPECT_TRUE(ini.sectionExists("Memo1"));
    // Reading the subkey through a plain Registry shows the value is stored as ExpandString.
    // readString returns it unexpanded and finds section and name without regard to case.
    Registry r;
    ASSERT_TRUE(r.openKey("SAVE\\Import\\Memo1", false));
    EXPECT_EQ(r.valueType("Text"), RegistryValueType::ExpandString);
    EXPECT_EQ(ini.readString("memo1", "text", "def"), "%HOME% and more");
}

TEST_F(TExRegIniFileTest, SectionsAreSubkeysAndEntriesAreStringValues)
{
    TExRegIniFile ini("SAVE/WebExtractor"); // one key whose name holds a "/"
    ini.writeInteger("Combo", "Count", 2);
    ini.writeBool("Combo", "Enabled", true);
    ini.writeString("Combo", "Items 0", "first");
    ini.writeString("Edit", "Text", "x");
    EXPECT_EQ(ini.readInteger("Combo", "Count", -5), 2);
    // "Items 0" holds "first", which is no integer, so the default comes back; readBool likewise
    // gives false for it.
    EXPECT_EQ(ini.readInteger("Combo", "Items 0", -5), -5);
    EXPECT_EQ(ini.readInteger("Missing", "Count", -5), -5);
    EXPECT_TRUE(ini.readBool("Combo", "Enabled", false));
    EXPECT_FALSE(ini.readBool("Combo", "Items 0", false));
    EXPECT_EQ(ini.readString("Combo", "Missing", "def"), "def");

    QStringList list;
    // Each of the three readers replaces the list. readSectionValues gives name=value text, with
    // the bool stored as 1.
    ini.readSections(list);
    EXPECT_EQ(list, (QStringList{"Combo", "Edit"}));
    ini.readSection("Combo", list);
    EXPECT_EQ(list, (QStringList{"Count", "Enabled", "Items 0"}));
    ini.readSectionValues("Combo", list);
    EXPECT_EQ(list, (QStringList{"Count=2", "Enabled=1", "Items 0=first"}));

    ini.deleteKey("Combo", "Count");
    EXPECT_FALSE(ini.valueExists("Combo", "Count"));
    ini.eraseSection("Combo");
    EXPECT_FALSE(ini.sectionExists("Combo"));
    // The "/" is part of a single key name, not a separator, so erasing Combo leaves Edit under
    // "SAVE/WebExtractor" and nothing exists under SAVE\Edit.
    EXPECT_TRUE(RegKeyExistsHKCU("SAVE\\Edit") == false);
    EXPECT_TRUE(RegKeyExistsHKCU("SAVE/WebExtractor\\Edit"));
}

} // namespace
