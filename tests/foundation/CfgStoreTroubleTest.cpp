/*
 * Tests the settings store when its registry file is locked by another process, holds unreadable
 * bytes, or sits on a full disk. A write made while the store is locked returns quickly, raises
 * one notice naming the file, stays visible to reads, and reaches the file once the lock is
 * released and the event loop runs; writes a batch rolls back are dropped. An unreadable store
 * keeps values read before, returns defaults for the rest, and does not write those defaults back
 * once it reads again. StoreWritersTest repeats the lock and full-disk checks for two other
 * writers of the store, form layouts and .reg imports.
 */
#include "foundation/settings/CfgStoreTrouble.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/state/RegFile.h"
#include "foundation/state/TINISave.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/FullFileSystem.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The settings store when another program holds it or it cannot be read.
class CfgStoreTroubleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Cfg::Reset();
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(storeFile()));
        // Every notice is collected, so tests can count them: one per trouble, not one per write.
        Registry::notice = [this](const QString &text) { notices.append(text); };
    }
    void TearDown() override
    {
        release();
        Registry::notice = nullptr;
        Cfg::Reset();
        RegistryStore::closeAll();
    }

    QString storeFile() const { return m_dir.file("registry.db"); }

    // What the store file holds, read past every cache and every kept write.
    QString stored(const QString &name) const
    {
        // E.g. "Tabs\Two" is looked up under the keys SAVE, QEL, Tabs, Two, as the value named
        // "value".
        return StoreLock::fileValue(storeFile(), QStringList{"SAVE", "QEL"} + name.split('\\'), "value");
    }

    // A second process takes the store's write lock and holds it until release().
    void lockInAnotherProcess()
    {
        // The lock is held in another process for as long as the optional holds the StoreLock;
        // release() ends it.
        m_lock.emplace(storeFile());
        ASSERT_TRUE(m_lock->locked()) << "the other process could not lock the store";
    }
    void release() { m_lock.reset(); }

    // Runs the event loop until the kept writes have reached the store, at most 5 s.
    static void waitForKeptWrites()
    {
        QElapsedTimer clock;
        clock.start();
        // Kept writes reach the store while the event loop runs; the 5 s limit stops the test from
        // waiting forever when they never do.
        while (Registry::hasKeptWrites() && clock.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }

    TempDir m_dir;
    QStringList notices;
    std::optional<StoreLock> m_lock;
};

TEST_F(CfgStoreTroubleTest, AWriteToALockedStoreReturnsSoonKeepsTheValueAndSavesItWhenFree)
{
    // Stored before the lock, so the file holds 100 while 200 is only kept.
    Cfg::SetString("Width", "100");
    lockInAnotherProcess();

    QElapsedTimer clock;
    clock.start();
    Cfg::SetString("Width", "200");
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(storeFile())) << notices.first().toStdString();
    EXPECT_EQ(Cfg::GetString("Width"), "200");
    EXPECT_EQ(Cfg::ReadStoredSetting("Width", QString()), "200") << "the kept value is what the store reads as";

    // Further writes meanwhile neither wait again nor tell again.
    clock.restart();
    Cfg::SetString("Height", "50");
    Cfg::SetStrings({{"Tabs\\One", "a"}, {"Tabs\\Two", "b"}});
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(notices.size(), 1);
    // The file still holds the value written before the lock.
    EXPECT_EQ(stored("Width"), "100");

    release();
    waitForKeptWrites();
    EXPECT_FALSE(Registry::hasKeptWrites());
    EXPECT_EQ(stored("Width"), "200");
    EXPECT_EQ(stored("Height"), "50");
    EXPECT_EQ(stored("Tabs\\Two"), "b");
}

TEST_F(CfgStoreTroubleTest, ABatchOnALockedStoreKeepsWhatItCommitsAndDropsWhatItRollsBack)
{
    Cfg::SetString("Width", "100");
    lockInAnotherProcess();

    QElapsedTimer clock;
    clock.start();
    {
        CfgBatch batch;
        Cfg::SetString("Width", "300");
        Cfg::SetStrings({{"Tabs\\One", "a"}, {"Tabs\\Two", "b"}});
        {
            CfgBatch inner; // rolled back on its own
            Cfg::SetString("Width", "999");
        }
        // Inside the batch, once the inner batch has rolled back its 999, reads see 300 again.
        EXPECT_EQ(Cfg::ReadStoredSetting("Width", QString()), "300");
        batch.commit();
    }
    {
        CfgBatch never;
        // never is not committed, so Height is dropped, neither kept nor written later.
        Cfg::SetString("Height", "77");
    }
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(storeFile())) << notices.first().toStdString();
    EXPECT_EQ(Cfg::GetString("Width"), "300");
    EXPECT_EQ(Cfg::GetString("Height", "<none>"), "<none>");

    release();
    waitForKeptWrites();
    EXPECT_FALSE(Registry::hasKeptWrites());
    EXPECT_EQ(stored("Width"), "300");
    EXPECT_EQ(stored("Tabs\\One"), "a");
    EXPECT_EQ(stored("Tabs\\Two"), "b");
    EXPECT_EQ(stored("Height"), "<absent>");
}

TEST_F(CfgStoreTroubleTest, AStoreThatCannotBeReadIsToldKeepsWhatWasReadAndGetsNoDefaultsWritten)
{
    Cfg::SetString("Read", "before");
    // Written straight to the store and never read through Cfg, so it is not in the cache when the
    // file turns unreadable.
    RegWriteExpandString(RegistryRoot::CurrentUser, "SAVE\\QEL\\Unread\\", "value", "stored");
    Cfg::Reset();
    Registry::notice = [this](const QString &text) { notices.append(text); };
    // Read back into the cache before the file is replaced.
    EXPECT_EQ(Cfg::GetString("Read"), "before");
    // Closed, so the next access opens the replaced file.
    RegistryStore::closeAll();

    // The file is replaced by one that is no store, as a damaged or half-written one would be.
    const QString kept = m_dir.file("kept.db");
    ASSERT_TRUE(QFile::rename(storeFile(), kept));
    QFile garbage(storeFile());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    // 4096 bytes of one repeated byte, which is no store file.
    garbage.write(QByteArray(4096, '\x5a'));
    garbage.close();

    EXPECT_EQ(Cfg::GetString("Read"), "before") << "a value read before stays";
    EXPECT_EQ(Cfg::GetString("Unread", "default"), "default");
    EXPECT_EQ(Cfg::GetString("Other", "x"), "x");
    // Two reads that miss the unreadable store give one notice.
    ASSERT_EQ(notices.size(), 1) << "told once";
    EXPECT_TRUE(notices.first().contains(storeFile())) << notices.first().toStdString();
    // A window handing back the default it was given writes nothing over the stored value.
    Cfg::SetString("Unread", "default");

    // The original file is put back and closed, so the next read opens it; the earlier SetString
    // of the default must not have replaced "stored".
    ASSERT_TRUE(QFile::remove(storeFile()));
    ASSERT_TRUE(QFile::rename(kept, storeFile()));
    RegistryStore::closeAll();
    EXPECT_EQ(Cfg::GetString("Unread", "default"), "stored") << "the stored value is read once the store reads";
    EXPECT_EQ(stored("Unread"), "stored");
}

// The other writers of the store: what each writes, and what the next start reads of it.
struct StoreWriter
{
    const char *name;
    std::function<void(const QString &folder, const QString &value)> write;
    std::function<QString()> read;
    // The key path in the store file and, below, the value name there, used to read the writer's
    // value past every cache.
    QStringList keys; // where the value lies in the store file
    QString valueName;
};

void saveLayout(const QString &, const QString &value)
{
    // A form with one line edit named "name" holding value, saved under "Layout", which
    // storeWriters places at SAVE\Layout\name, value Text.
    QWidget form;
    auto *edit = new QLineEdit(&form);
    edit->setObjectName("name");
    edit->setText(value);
    TINISave("Layout").Save(&form);
}

QString loadLayout()
{
    // Closed first, so the load opens the store afresh, as the next start would.
    RegistryStore::closeAll();
    QWidget form;
    auto *edit = new QLineEdit(&form);
    edit->setObjectName("name");
    // Prefilled, so a load that finds nothing leaves "<default>" in the edit.
    edit->setText("<default>");
    TINISave("Layout").Load(&form);
    return edit->text();
}

void importRegFile(const QString &folder, const QString &value)
{
    const QString file = folder + "/settings.reg";
    // A .reg file in regedit's format setting HKEY_CURRENT_USER\Imported\Deeper, value "Value";
    // value goes between the quotes as UTF-8.
    put(file, "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Imported\\Deeper]\r\n\"Value\"=\"" +
                  value.toUtf8() + "\"\r\n");
    RegFile::importFile(file);
}

QString readImported()
{
    RegistryStore::closeAll();
    // Reads "Value" under \Imported\Deeper, with "<absent>" when nothing is stored.
    return RegReadString("Value", "<absent>", "\\Imported\\Deeper");
}

const StoreWriter storeWriters[] = {
    {"FormLayout", saveLayout, loadLayout, {"SAVE", "Layout", "name"}, "Text"},
    {"RegFileImport", importRegFile, readImported, {"Imported", "Deeper"}, "Value"},
};

class StoreWritersTest : public CfgStoreTroubleTest, public testing::WithParamInterface<StoreWriter>
{
protected:
    // The writer's value read straight from the store file, past any kept write.
    QString inFile() const { return StoreLock::fileValue(storeFile(), GetParam().keys, GetParam().valueName); }
};

TEST_P(StoreWritersTest, ALockedStoreKeepsTheWritesAndTheyReachItWhenFree)
{
    const StoreWriter &writer = GetParam();
    writer.write(m_dir.path(), "before");
    ASSERT_EQ(inFile(), "before");
    lockInAnotherProcess();

    QElapsedTimer clock;
    clock.start();
    // A locked store must not make the writer throw.
    ASSERT_NO_THROW(writer.write(m_dir.path(), "during"));
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(storeFile())) << notices.first().toStdString();
    EXPECT_EQ(writer.read(), "during") << "reads see the kept write";

    clock.restart();
    writer.write(m_dir.path(), "again");
    EXPECT_LT(clock.elapsed(), 1000) << "a later write does not wait again";
    EXPECT_EQ(notices.size(), 1);
    // The file still holds the value from before the lock; "during" and "again" are only kept.
    EXPECT_EQ(inFile(), "before");

    release();
    waitForKeptWrites();
    EXPECT_FALSE(Registry::hasKeptWrites());
    EXPECT_EQ(inFile(), "again");
    EXPECT_EQ(writer.read(), "again");
}

TEST_P(StoreWritersTest, AFullDiskFailsTheWriteNamingTheFileAndKeepsTheStoredValue)
{
    FullFileSystem disk;
    // Skipped where no small file system can be mounted.
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString file = disk.file("registry.db");
    // The store is moved onto the full disk for this test and pointed back at the temp dir at the
    // end.
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(file));
    const StoreWriter &writer = GetParam();
    writer.write(m_dir.path(), "before");
    disk.fill();

    // Far more than the few blocks a short write needs once SQLite's log has grown into what was free.
    const QString large(200000, 'x');
    try {
        writer.write(m_dir.path(), large);
        ADD_FAILURE() << "the write on a full disk did not fail";
    } catch (const std::exception &error) {
        // The error text must name the store file.
        EXPECT_TRUE(QString::fromUtf8(error.what()).contains(file)) << error.what();
    }
    // The failed write changed neither the file nor what reads return.
    EXPECT_EQ(StoreLock::fileValue(file, writer.keys, writer.valueName), "before");
    EXPECT_EQ(writer.read(), "before");

    // Removing the filler frees space, so the next write succeeds.
    ASSERT_TRUE(QFile::remove(disk.file("filler")));
    writer.write(m_dir.path(), "after");
    EXPECT_EQ(StoreLock::fileValue(file, writer.keys, writer.valueName), "after");
    RegistryStore::closeAll();
    // Points back at the temp dir's store, which TearDown closes and the other tests use.
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(storeFile()));
}

// Runs are named after the writer, e.g.
// Writers/StoreWritersTest.ALockedStoreKeepsTheWritesAndTheyReachItWhenFree/FormLayout.
INSTANTIATE_TEST_SUITE_P(Writers, StoreWritersTest, testing::ValuesIn(storeWriters),
                         [](const testing::TestParamInfo<StoreWriter> &info) { return std::string(info.param.name); });

TEST_F(CfgStoreTroubleTest, AFormLayoutLoadedFromAnUnreadableStoreIsNotWrittenOverItsStoredOne)
{
    saveLayout({}, "stored");
    RegistryStore::closeAll();
    const QString kept = m_dir.file("kept.db");
    ASSERT_TRUE(QFile::rename(storeFile(), kept));
    put(storeFile(), QByteArray(4096, '\x5a'));

    // The unreadable store gives nothing, so the edit keeps its prefilled default.
    EXPECT_EQ(loadLayout(), "<default>");
    ASSERT_EQ(notices.size(), 1) << "told once";
    EXPECT_TRUE(notices.first().contains(storeFile())) << notices.first().toStdString();

    // The store reads again before the window closes: the defaults it showed stay out of the store.
    ASSERT_TRUE(QFile::remove(storeFile()));
    ASSERT_TRUE(QFile::rename(kept, storeFile()));
    RegistryStore::closeAll();
    // Saving the default the window showed must leave "stored" in the file.
    saveLayout({}, "<default>");
    EXPECT_EQ(StoreLock::fileValue(storeFile(), {"SAVE", "Layout", "name"}, "Text"), "stored");
    EXPECT_EQ(loadLayout(), "stored");
    // Once a layout is loaded from a readable store, saving it writes again.
    saveLayout({}, "changed");
    EXPECT_EQ(loadLayout(), "changed") << "a layout loaded from the store is saved again";
}

} // namespace
