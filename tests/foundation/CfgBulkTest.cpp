/*
 * Tests the bulk operations of the settings store, once on the registry back end and once on the
 * portable file. The operations are reading and deleting every setting under a name prefix,
 * preloading settings into the read cache, setting many values at once, and batches that commit or
 * roll back together. Most tests write through CfgBackendTest::store, behind the cache, then act
 * through Cfg and check both the store and the "var" rule of the read cache. Names are folded to
 * lower case before comparing, because both back ends match names without regard to case. A last
 * test on the registry alone covers keys that hold no text value.
 */
#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "foundation/settings/RegIniRoutines.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "tests/foundation/CfgBackendTest.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <stdexcept>

namespace {

class CfgBulkTest : public CfgBackendTest
{
public:
    // Reads through Cfg's stored-setting read with "<absent>" as the default, so a missing name
    // reads as that marker.
    QString stored(const QString &name) const { return Cfg::ReadStoredSetting(name, "<absent>"); }
    // True when the cache's "var" rule holds the name, which is what GetString serves from.
    bool cached(const QString &name) const { return Cfg::Cache().GetRule("var")->ParameterExists(name); }

    // "name=value" with names folded, sorted: the back ends compare names without regard to case.
    static QStringList settings(const QString &prefix)
    {
        QStringList lines;
        // E.g. a stored "q\h.ITEM 1" with value "b" becomes "q\h.item 1=b"; the sort removes any
        // dependence on the order a back end returns.
        for (const auto &[name, value] : Cfg::ReadStoredSettings(prefix))
            lines.append(name.toCaseFolded() + u'=' + value);
        lines.sort();
        return lines;
    }

    void storeHistoryLike() const
    {
        // Seven names placed around the prefix Q\H.: two under it in different letter case, the
        // bare name, a sibling sharing the text Q\H, a nested name, the same tail in another
        // folder, and one with no backslash.
        store("Q\\H.Item 0", "a");
        store("q\\h.ITEM 1", "b");
        store("Q\\H", "self");
        store("Q\\HX.Item 0", "sibling");
        store("Q\\H.Item 0\\Nested", "n");
        store("Other\\H.Item 0", "elsewhere");
        store("QH.Item 0", "no folder");
    }
};

TEST_P(CfgBulkTest, ReadStoredSettingsGivesEveryNameThatBeginsWithThePrefix)
{
    storeHistoryLike();
    struct Case
    {
        const char *name;
        QString prefix;
        QStringList expected;
    };
    // The three names that begin with "Q\H." once case is folded.
    const QStringList below = {"q\\h.item 0=a", "q\\h.item 0\\nested=n", "q\\h.item 1=b"};
    const Case cases[] = {
        {"a sibling that starts with the same text stays out", "Q\\H.", below},
        {"letter case of the prefix does not matter", "q\\H.", below},
        {"without the dot the name itself and the sibling come too", "Q\\H",
         QStringList(below) << "q\\h=self"
                            << "q\\hx.item 0=sibling"},
        {"a nested name alone", "Q\\H.Item 0\\", {"q\\h.item 0\\nested=n"}},
        {"nothing begins with it", "Q\\Z", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected = c.expected;
        // Sorted the way settings() sorts, so the order the cases list their names in does not
        // matter.
        expected.sort();
        EXPECT_EQ(settings(c.prefix), expected);
    }
    EXPECT_TRUE(Cfg::Cache().GetRule("var")->ParametersCount() == 0) << "a bulk read must not fill the cache";
}

TEST_P(CfgBulkTest, PreloadKeepsCachedValuesAndServesLaterReads)
{
    storeHistoryLike();
    // This read caches Q\H.Item 0 before the store is changed behind the cache.
    EXPECT_EQ(Cfg::GetString("Q\\H.Item 0"), "a");
    store("Q\\H.Item 0", "changed behind");
    // The preload comes after the change behind the cache, so the cached "a" has to win over the
    // stored value.
    Cfg::PreloadSettings("Q\\H.");
    EXPECT_EQ(Cfg::GetString("Q\\H.Item 0"), "a"); // cached before: keeps its value
    // Written after the preload, so a read of this name returns "b" only if the preload cached it.
    store("q\\h.ITEM 1", "changed after");
    // Cached under the prefix's folders and the stored spelling below them; the cache is the source now.
    EXPECT_EQ(Cfg::GetString("Q\\h.ITEM 1", "default"), "b");
    // Names nested under the prefix are cached, while the sibling Q\HX and the bare Q\H lie
    // outside "Q\H." and are not.
    EXPECT_TRUE(cached("Q\\H.Item 0\\Nested"));
    EXPECT_FALSE(cached("Q\\HX.Item 0"));
    EXPECT_FALSE(cached("Q\\H"));
}

TEST_P(CfgBulkTest, DeleteSettingsRemovesOnlyNamesThatBeginWithThePrefix)
{
    storeHistoryLike();
    // A lower-case prefix: deletion matches names without regard to case, as the reads do.
    Cfg::DeleteSettings("q\\h.");
    EXPECT_EQ(settings("Q\\H."), QStringList());
    EXPECT_EQ(stored("Q\\H"), "self");
    EXPECT_EQ(stored("Q\\HX.Item 0"), "sibling");
    EXPECT_EQ(stored("Other\\H.Item 0"), "elsewhere");
}

TEST_P(CfgBulkTest, ABatchWritesTogetherWhenItCommits)
{
    const QString file = m_dir.file("portable.cfg");
    store("kept", "1");
    // The file's bytes before the batch; they are compared only in portable mode, and an absent
    // file gives an empty array.
    const QByteArray before = QFile(file).exists() ? [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }()
                                                    : QByteArray();
    {
        CfgBatch batch;
        for (int i = 0; i < 50; ++i)
            Cfg::SetString(QStringLiteral("B\\v%1").arg(i), QString::number(i));
        Cfg::DeleteValue("kept");
        EXPECT_EQ(stored("B\\v7"), "7");                      // reads inside the batch see its writes
        const QString deleted = portable() ? "<absent>" : ""; // the registry keeps the key without its value
        EXPECT_EQ(stored("kept"), deleted);
        if (portable()) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), before) << "the file is written once, at the commit";
        }
        // Committed before the batch leaves scope; a batch that leaves scope uncommitted is rolled
        // back, as the inner-batch test shows.
        batch.commit();
    }
    // A fresh start, set up again as SetUp does it, so what follows is read from the store and not
    // from the cache the batch left.
    Cfg::Reset();
    if (portable()) {
        Cfg::RegistryMode = false;
        Cfg::ConfigFolder = m_dir.path() + '/';
    }
    EXPECT_EQ(settings("B\\").size(), 50);
    EXPECT_EQ(stored("B\\v49"), "49");
    EXPECT_EQ(stored("kept"), portable() ? "<absent>" : "");
}

// Many settings at once, as a list view saves its rows: every back end ends up as after one SetString each.
TEST_P(CfgBulkTest, SetStringsStoresWhatSetStringWould)
{
    // Stored spelt "Item" and set spelt "ITEM"; the store must end with one name holding "new".
    store("Q\\H.Item 0", "old");
    QList<std::pair<QString, QString>> values = {
        {"Q\\H.ITEM 0", "new"},  // an existing setting, spelt otherwise
        {"Q\\H.Twice", "first"}, // the same name twice: the last one holds
        {"q\\h.twice", "second"},
        {"Top", "no group"}, // names in no group and in another group, between the others
        {"Other\\Deep\\Name", "deep"},
        {"Q\\H.Empty", ""},
        {QString::fromUtf8("Q\\H.Ünïcode"), QString::fromUtf8("välüe €")},
    };
    for (int i = 0; i < 200; ++i)
        values.append({QStringLiteral("Q\\H.SubItem %1 0").arg(i), QStringLiteral("row %1").arg(i)});
    Cfg::SetStrings(values);
    EXPECT_EQ(stored("Q\\H.Item 0"), "new");
    EXPECT_EQ(stored("Q\\H.Twice"), "second");
    EXPECT_EQ(stored("Top"), "no group");
    EXPECT_EQ(stored("Other\\Deep\\Name"), "deep");
    EXPECT_EQ(stored("Q\\H.Empty"), "");
    EXPECT_EQ(stored(QString::fromUtf8("q\\h.üNÏCODE")), QString::fromUtf8("välüe €"));
    EXPECT_EQ(stored("Q\\H.SubItem 199 0"), "row 199");
    // Under Q\H.: Item 0, Twice (set twice but one name), Empty, the Unicode name and the 200
    // rows, so 1 + 1 + 1 + 1 + 200 = 204; Top and Other\Deep\Name lie outside the prefix.
    EXPECT_EQ(settings("Q\\H.").size(), 1 + 1 + 1 + 1 + 200);
    // The read cache has them too, as SetString leaves them.
    EXPECT_EQ(Cfg::GetString("Q\\H.SubItem 7 0"), "row 7");
}

// A batch that fails leaves neither the store nor the read cache with values that never reached the store.
TEST_P(CfgBulkTest, AFailedBatchPutsTheCacheBackAsItWas)
{
    struct Case
    {
        const char *name;
        std::function<void(CfgBulkTest &)> prepare; // makes the write of "boom" (or the commit) fail
        // False: the test throws inside the batch. True: the store fails, at the write of "boom"
        // in registry mode or at the commit in portable mode.
        bool failsAtCommit;
    };
    const Case cases[] = {
        {"an error between the writes", [](CfgBulkTest &) {}, false},
        {"the store refuses a write",
         [](CfgBulkTest &test) {
             if (test.portable()) {
                 Cfg::ConfigFolder = test.m_dir.file("missing/folder/"); // the file cannot be written at the commit
                 return;
             }
             // In registry mode a trigger on the store's vals table aborts any insert whose data
             // is the blob "boom", so the write of the "boom" name is refused.
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(test.m_dir.file("registry.db")).constData(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db,
                                    "CREATE TRIGGER refuse BEFORE INSERT ON vals WHEN NEW.data = CAST('boom' AS BLOB)"
                                    " BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an emptied cache and a reopened store, with portable mode set up
        // again as SetUp does it.
        Cfg::Reset();
        RegistryStore::closeAll();
        if (portable()) {
            Cfg::RegistryMode = false;
            Cfg::ConfigFolder = m_dir.path() + '/';
        }
        // The first 8 characters of the case name keep the two cases' settings apart: "an error"
        // and "the stor".
        const QString tag = QString::fromLatin1(c.name).left(8);
        store(tag + "old", "stored");
        // Read once, so the old value is in the cache before the batch changes it.
        EXPECT_EQ(Cfg::GetString(tag + "old"), "stored");
        c.prepare(*this);
        bool raised = false;
        try {
            CfgBatch outer;
            Cfg::SetString(tag + "old", "new");
            Cfg::SetString(tag + "fresh", "new");
            {
                CfgBatch inner;
                Cfg::SetString(tag + "inner", "new");
                inner.commit();
            }
            // With CacheOnSet off the write goes into the batch but not into the cache; the read
            // on the next line then caches it, and that cache entry must be undone too.
            Cfg::CacheOnSet = false;
            Cfg::SetString(tag + "uncached", "new");
            EXPECT_EQ(Cfg::GetString(tag + "uncached"), "new"); // read back inside the batch, so cached
            Cfg::CacheOnSet = true;
            // Registry: the write of "boom" hits the trigger. Portable: the commit fails writing
            // into the missing folder. First case: the throw leaves the batch uncommitted.
            if (c.failsAtCommit && !portable())
                Cfg::SetString(tag + "boom", "boom");
            else if (!c.failsAtCommit)
                throw std::runtime_error("stopped");
            outer.commit();
        } catch (const std::exception &) {
            raised = true;
        }
        Cfg::CacheOnSet = true;
        EXPECT_TRUE(raised);
        // The cached old value is back to what was stored, not "new".
        EXPECT_EQ(Cfg::GetString(tag + "old"), "stored");
        for (const char *name : {"fresh", "inner", "uncached", "boom"}) {
            EXPECT_FALSE(cached(tag + name)) << name;
            EXPECT_EQ(Cfg::GetString(tag + name, "<absent>"), "<absent>") << name;
        }
        // Back to the real folder, so stored() reads the file that exists.
        if (portable())
            Cfg::ConfigFolder = m_dir.path() + '/';
        EXPECT_EQ(stored(tag + "old"), "stored");
        // The store holds neither the changed old value nor any of the new names.
        EXPECT_EQ(stored(tag + "fresh"), "<absent>");
    }
}

TEST_P(CfgBulkTest, AnInnerBatchRolledBackAloneLeavesTheOuterOne)
{
    CfgBatch outer;
    Cfg::SetString("outer", "1");
    {
        // inner leaves scope without a commit, so both of its writes are undone: "outer" reads 1
        // from the outer batch, and "inner" is neither cached nor stored.
        CfgBatch inner;
        Cfg::SetString("inner", "1");
        Cfg::SetString("outer", "2");
    }
    EXPECT_EQ(Cfg::GetString("outer"), "1");
    EXPECT_FALSE(cached("inner"));
    EXPECT_EQ(stored("inner"), "<absent>");
    outer.commit();
    EXPECT_EQ(stored("outer"), "1");
    EXPECT_EQ(stored("inner"), "<absent>");
}

// Each test runs twice, named e.g.
// BackEnds/CfgBulkTest.SetStringsStoresWhatSetStringWould/Portable.
INSTANTIATE_TEST_SUITE_P(BackEnds, CfgBulkTest, testing::Values(CfgBackend::Registry, CfgBackend::Portable),
                         CfgBackendTest::backendName);

// On the registry alone: setting G\Bare\Child leaves the key G\Bare with no value, and G\Typed
// gets an integer value. A bulk read lists the bare key as empty text and leaves the integer out.
TEST(CfgBulkRegistryTest, AKeyWithoutItsValueReadsAsEmptyTextInABulkRead)
{
    TempDir dir;
    // This test has no fixture, so it points the registry at its own temp folder.
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(dir.file("registry.db")));
    Cfg::Reset();
    Cfg::SetString("G\\Bare\\Child", "c");
    Registry registry;
    ASSERT_TRUE(registry.openKey("SAVE\\QEL\\G\\Typed", true));
    registry.writeInteger("value", 5);
    const QList<std::pair<QString, QString>> expected = {{"G\\Bare", QString()}, {"G\\Bare\\Child", "c"}};
    EXPECT_EQ(Cfg::ReadStoredSettings("G\\B"), expected);
    EXPECT_EQ(Cfg::ReadStoredSettings("G\\T"), (QList<std::pair<QString, QString>>())); // not text: left out
    EXPECT_EQ(Cfg::GetString("G\\Typed", "default"), "default");
    // Reset and close, so nothing left here keeps the temp registry open for later tests.
    Cfg::Reset();
    RegistryStore::closeAll();
}

} // namespace
