#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryDamage.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Run with the keys made together and with many other keys made between them: the store reads the two layouts
// in different ways.
enum class Layout { Together, Spread };

class RegistryTreeTest : public testing::TestWithParam<Layout>
{
protected:
    void SetUp() override
    {
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_dir.file("registry.db")));
        // Spellings differ on purpose: names compare without regard to case.
        write("Base\\History.Item 0", "value", "a");
        if (GetParam() == Layout::Spread) {
            RegistryBatch batch;
            Registry registry;
            for (int i = 0; i < 3000; ++i)
                ASSERT_TRUE(registry.openKey(QStringLiteral("\\Filler\\Key %1").arg(i), true));
            batch.commit();
        }
        write("Base\\history.item 1", "value", "b");
        write("Base\\HISTORY.Count", "value", "1");
        write("Base\\History", "value", "self");
        write("Base\\HistoryX.Item 0", "value", "sibling");
        write("Base\\Hist", "value", "shorter");
        write("Base\\History.Item 0\\Nested\\Deep", "value", "n");
        write("Base\\History.Item 0\\Nested\\Deep", "other", "o");
        write(QString::fromUtf8("Base\\ÄBC"), "value", "umlaut");
        write("Base\\Other\\History.Item 0", "value", "below another key");
        write("Elsewhere\\History.Item 0", "value", "outside");
        Registry registry;
        ASSERT_TRUE(registry.openKey("Base\\History.Empty", true));
    }
    void TearDown() override { RegistryStore::closeAll(); }

    static void write(const QString &key, const QString &name, const QString &value)
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey(key, true));
        registry.writeString(name, value);
    }

    // "key|name=text" for each entry, or "key|" for a key without the value, sorted.
    static QStringList tree(const QString &base, const QString &prefix, const QString &valueName)
    {
        Registry registry;
        if (!registry.openKeyReadOnly(base))
            return {"<no base>"};
        QStringList lines;
        for (const Registry::TreeValue &value : registry.readTree(prefix, valueName)) {
            QString line = value.key + u'|';
            if (value.type != RegistryValueType::None)
                line += value.name + u'=' + value.text();
            lines.append(line);
        }
        lines.sort();
        return lines;
    }

    TempDir m_dir;
};

std::span<const std::pair<QString, QString>> whole(const QList<std::pair<QString, QString>> &list)
{
    return {list.constData(), size_t(list.size())};
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

TEST_P(RegistryTreeTest, ReadTreeGivesEveryKeyBelowThePrefixInOneRead)
{
    struct Case
    {
        const char *name;
        QString prefix;
        QString valueName;
        QStringList expected;
    };
    const QStringList history = {
        "HISTORY.Count|value=1",   "History.Empty|",         "History.Item 0\\Nested\\Deep|value=n",
        "History.Item 0\\Nested|", "History.Item 0|value=a", "history.item 1|value=b"};
    const Case cases[] = {
        {"a prefix ending in a dot leaves the key of that name and a sibling that only starts alike", "History.",
         "value", history},
        {"the prefix compares without regard to case", "hIsToRy.", "value", history},
        {"a prefix without the dot takes both siblings", "History", "value",
         history + QStringList{"History|value=self", "HistoryX.Item 0|value=sibling"}},
        {"every value of nested keys without a value name",
         "History.Item 0",
         QString(),
         {"History.Item 0\\Nested\\Deep|other=o", "History.Item 0\\Nested\\Deep|value=n", "History.Item 0\\Nested|",
          "History.Item 0|value=a"}},
        {"case folding beyond ASCII", QString::fromUtf8("äb"), "value", {QString::fromUtf8("ÄBC|value=umlaut")}},
        {"a prefix nothing begins with", "Nothing", "value", {}},
        {"a value name no key has lists the keys alone",
         "Hist",
         "missing",
         {"Hist|", "HISTORY.Count|", "History.Empty|", "History.Item 0\\Nested\\Deep|", "History.Item 0\\Nested|",
          "History.Item 0|", "history.item 1|", "History|", "HistoryX.Item 0|"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(tree("Base", c.prefix, c.valueName), expected);
    }
    const QStringList everything = tree("Base", QString(), "value");
    EXPECT_EQ(everything.size(), 12);
    EXPECT_TRUE(everything.contains("Other\\History.Item 0|value=below another key"));
    EXPECT_FALSE(everything.contains("History.Item 0|value=outside"));
    EXPECT_EQ(tree("Missing", "History.", "value"), QStringList{"<no base>"});
}

TEST_P(RegistryTreeTest, DeleteTreesRemovesOnlyWhatReadTreeWouldGive)
{
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey("Base", false));
        EXPECT_TRUE(registry.deleteTrees("history."));
        EXPECT_FALSE(registry.deleteTrees("history."));
    }
    EXPECT_EQ(tree("Base", "History", "value"), sorted({"History|value=self", "HistoryX.Item 0|value=sibling"}));
    EXPECT_EQ(tree("Base", "Hist", "value").size(), 3);
    EXPECT_EQ(tree("Base", "Other", "value"), sorted({"Other|", "Other\\History.Item 0|value=below another key"}));
    EXPECT_EQ(tree("Elsewhere", QString(), "value"), QStringList{"History.Item 0|value=outside"});
}

// Inside a batch the store remembers key ids; undone or deleted keys must not be remembered.
TEST_P(RegistryTreeTest, KeysUndoneOrDeletedInsideABatchAreMadeAgain)
{
    RegistryBatch outer;
    {
        RegistryBatch inner;
        write("Batch\\Undone", "value", "lost");
    }
    write("Batch\\Undone", "value", "kept");
    write("Batch\\Deleted\\Child", "value", "old");
    {
        Registry registry;
        ASSERT_TRUE(registry.deleteKey("Batch\\Deleted"));
    }
    write("Batch\\Deleted\\Child", "value", "new");
    outer.commit();
    RegistryStore::closeAll();

    EXPECT_EQ(tree("Batch", QString(), "value"), sorted({"Deleted\\Child|value=new", "Deleted|", "Undone|value=kept"}));
}

// The bulk write makes and updates children as one write per value would: the first spelling stays, the last
// text wins, and more children than one statement takes come through whole.
TEST_P(RegistryTreeTest, WriteChildStringsWritesAsSingleWritesDo)
{
    QList<std::pair<QString, QString>> children = {
        {"group\\HISTORY.ITEM 0", "updated"},        // an existing child, spelt otherwise
        {"group\\History.New", "first"},             // a new one
        {"group\\history.NEW", "second"},            // the same again within the call
        {QString::fromUtf8("group\\äbc"), "folded"}, // beyond ASCII: the same key as "ÄBC"
    };
    for (int i = 0; i < 150; ++i)
        children.append({QStringLiteral("group\\History.SubItem %1").arg(i), QString::number(i)});
    {
        RegistryBatch batch;
        Registry registry;
        ASSERT_TRUE(registry.openKey("Base", true));
        registry.writeChildStrings(whole(children), QStringLiteral("group\\").size(), "value");
        batch.commit();
    }
    const QStringList everything = tree("Base", QString(), "value");
    EXPECT_TRUE(everything.contains("History.Item 0|value=updated"));
    EXPECT_TRUE(everything.contains("History.New|value=second"));
    EXPECT_TRUE(everything.contains(QString::fromUtf8("ÄBC|value=folded")));
    EXPECT_TRUE(everything.contains("History.SubItem 0|value=0"));
    EXPECT_TRUE(everything.contains("History.SubItem 149|value=149"));
    EXPECT_EQ(tree("Base", "History.SubItem ", "value").size(), 150);
    EXPECT_EQ(everything.size(), 12 + 1 + 150);
    // Outside a batch the write is one transaction of its own, and a root that cannot be written refuses.
    Registry registry;
    ASSERT_TRUE(registry.openKey("Base", true));
    registry.writeChildStrings(whole(children).first(1), QStringLiteral("group\\").size(), "value");
    Registry machine(RegistryRoot::LocalMachine);
    EXPECT_THROW(machine.writeChildStrings(whole(children), 0, "value"), RegistryError);
}

// After a long run of new children the bulk write stops looking each one up first; children that were there
// already, met later in that run (alone, two in one statement, one named twice), keep their key and spelling.
TEST_P(RegistryTreeTest, WriteChildStringsFindsOldChildrenAmongManyNewOnes)
{
    write("Base\\Run.SubItem 5", "value", "old 5");
    write("Base\\RUN.subitem 98", "value", "old 98");
    write("Base\\Run.SubItem 99", "value", "old 99");
    QList<std::pair<QString, QString>> children;
    for (int i = 199; i >= 0; --i) // given out of order
        children.append({QStringLiteral("Run.SubItem %1").arg(i), QStringLiteral("new %1").arg(i)});
    children.append({QStringLiteral("run.subitem 98"), QStringLiteral("again 98")});
    {
        RegistryBatch batch;
        Registry registry;
        ASSERT_TRUE(registry.openKey("Base", true));
        registry.writeChildStrings(whole(children), 0, "value");
        batch.commit();
    }
    const QStringList run = tree("Base", "Run.", "value");
    EXPECT_EQ(run.size(), 200);
    EXPECT_TRUE(run.contains("Run.SubItem 5|value=new 5"));
    EXPECT_TRUE(run.contains("RUN.subitem 98|value=again 98"));
    EXPECT_TRUE(run.contains("Run.SubItem 99|value=new 99"));
    EXPECT_TRUE(run.contains("Run.SubItem 0|value=new 0"));
    EXPECT_TRUE(run.contains("Run.SubItem 199|value=new 199"));
    RegistryStore::closeAll();

    // Every value belongs to a key, and no key of the run lacks its value.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(qgetenv("TEVRANDI_REGISTRY").constData(), &db), SQLITE_OK);
    sqlite3_stmt *stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT count(*) FROM vals WHERE key NOT IN (SELECT id FROM keys)),"
                                 " (SELECT count(*) FROM keys k WHERE k.fold LIKE 'run.%'"
                                 " AND NOT EXISTS (SELECT 1 FROM vals v WHERE v.key = k.id))",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RegistryTreeTest, testing::Values(Layout::Together, Layout::Spread),
                         [](const auto &info) { return info.param == Layout::Together ? "Together" : "Spread"; });

// A damaged store whose root has become the child of one of its own keys: every walk down the tree would meet
// the same keys again without end. Reads and deletes report the damage and change nothing.
TEST(RegistryLoopTest, ATreeThatLoopsBackIsReportedNotWalkedForEver)
{
    TempDir dir;
    const QString file = dir.file("registry.db");
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(file));
    {
        Registry registry;
        ASSERT_TRUE(registry.openKey("Base\\History.Item 0\\Deep", true));
        registry.writeString("value", "a");
    }
    RegistryStore::closeAll();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE keys SET parent = (SELECT id FROM keys WHERE name = 'Deep') WHERE id = 0",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    Registry registry;
    ASSERT_TRUE(registry.openKeyReadOnly("Base"));
    EXPECT_THROW(registry.readTree("History", "value"), RegistryDamage);
    Registry writer;
    ASSERT_TRUE(writer.openKey("Base", false));
    EXPECT_THROW(writer.deleteTrees("History"), RegistryDamage);
    EXPECT_THROW(Registry().deleteKey("Base\\History.Item 0"), RegistryDamage);
    EXPECT_TRUE(Registry().keyExists("Base\\History.Item 0\\Deep"));
    RegistryStore::closeAll();
}

} // namespace
