#include "foundation/settings/CfgStoreTrouble.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/CfgBatch.h"
#include "foundation/settings/RegIniRoutines.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The settings store when another program holds it or it cannot be read.
class CfgStoreTroubleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Cfg::Reset();
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(storeFile()));
        CfgStoreTrouble::notice = [this](const QString &text) { notices.append(text); };
    }
    void TearDown() override
    {
        release();
        CfgStoreTrouble::notice = nullptr;
        Cfg::Reset();
        RegistryStore::closeAll();
    }

    QString storeFile() const { return m_dir.file("registry.db"); }

    // What the store file holds, read past every cache.
    static QString stored(const QString &name)
    {
        RegistryStore::closeAll();
        return RegReadValueString(RegistryRoot::CurrentUser, "SAVE\\QEL\\" + name + "\\", "value", "<absent>");
    }

    // A second process takes the store's write lock and holds it until release().
    void lockInAnotherProcess()
    {
        int ready[2];
        int done[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        const QByteArray path = QFile::encodeName(storeFile());
        // No store stays open across the fork: the child's SQLite must not inherit this process's open files.
        RegistryStore::closeAll();
        m_holder = ::fork();
        ASSERT_GE(m_holder, 0);
        if (m_holder == 0) {
            ::close(ready[0]);
            ::close(done[1]);
            sqlite3 *db = nullptr;
            char answer = 'n';
            if (sqlite3_open(path.constData(), &db) == SQLITE_OK &&
                sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
                answer = 'y';
            (void)!::write(ready[1], &answer, 1);
            char byte;
            (void)!::read(done[0], &byte, 1);
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(done[0]);
        m_release = done[1];
        char answer = 'n';
        ASSERT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        ASSERT_EQ(answer, 'y') << "the other process could not lock the store";
    }
    void release()
    {
        if (m_holder <= 0)
            return;
        ::close(m_release);
        ::waitpid(m_holder, nullptr, 0);
        m_holder = -1;
    }

    TempDir m_dir;
    QStringList notices;
    pid_t m_holder = -1;
    int m_release = -1;
};

TEST_F(CfgStoreTroubleTest, AWriteToALockedStoreReturnsSoonKeepsTheValueAndSavesItWhenFree)
{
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
    EXPECT_EQ(stored("Width"), "100");

    release();
    clock.restart();
    while (CfgStoreTrouble::hasPendingWrites() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(CfgStoreTrouble::hasPendingWrites());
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
        EXPECT_EQ(Cfg::ReadStoredSetting("Width", QString()), "300");
        batch.commit();
    }
    {
        CfgBatch never;
        Cfg::SetString("Height", "77");
    }
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(storeFile())) << notices.first().toStdString();
    EXPECT_EQ(Cfg::GetString("Width"), "300");
    EXPECT_EQ(Cfg::GetString("Height", "<none>"), "<none>");

    release();
    clock.restart();
    while (CfgStoreTrouble::hasPendingWrites() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(CfgStoreTrouble::hasPendingWrites());
    EXPECT_EQ(stored("Width"), "300");
    EXPECT_EQ(stored("Tabs\\One"), "a");
    EXPECT_EQ(stored("Tabs\\Two"), "b");
    EXPECT_EQ(stored("Height"), "<absent>");
}

TEST_F(CfgStoreTroubleTest, AStoreThatCannotBeReadIsToldKeepsWhatWasReadAndGetsNoDefaultsWritten)
{
    Cfg::SetString("Read", "before");
    RegWriteExpandString(RegistryRoot::CurrentUser, "SAVE\\QEL\\Unread\\", "value", "stored");
    Cfg::Reset();
    CfgStoreTrouble::notice = [this](const QString &text) { notices.append(text); };
    EXPECT_EQ(Cfg::GetString("Read"), "before");
    RegistryStore::closeAll();

    // The file is replaced by one that is no store, as a damaged or half-written one would be.
    const QString kept = m_dir.file("kept.db");
    ASSERT_TRUE(QFile::rename(storeFile(), kept));
    QFile garbage(storeFile());
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(QByteArray(4096, '\x5a'));
    garbage.close();

    EXPECT_EQ(Cfg::GetString("Read"), "before") << "a value read before stays";
    EXPECT_EQ(Cfg::GetString("Unread", "default"), "default");
    EXPECT_EQ(Cfg::GetString("Other", "x"), "x");
    ASSERT_EQ(notices.size(), 1) << "told once";
    EXPECT_TRUE(notices.first().contains(storeFile())) << notices.first().toStdString();
    // A window handing back the default it was given writes nothing over the stored value.
    Cfg::SetString("Unread", "default");

    ASSERT_TRUE(QFile::remove(storeFile()));
    ASSERT_TRUE(QFile::rename(kept, storeFile()));
    RegistryStore::closeAll();
    EXPECT_EQ(Cfg::GetString("Unread", "default"), "stored") << "the stored value is read once the store reads";
    EXPECT_EQ(stored("Unread"), "stored");
}

} // namespace
