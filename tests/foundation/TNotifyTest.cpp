/*
 * Drives a folder watcher through real file-system changes and checks which ones raise OnChange or
 * OnLost. Each test builds a Watcher that sets up a TNotify and counts its signals. It then
 * activates the watch, acts on a temporary folder, and either waits for a count to rise or waits a
 * quiet period and checks that the count stayed put. Signals reach the counters only while the Qt
 * event loop runs, so qWait and qWaitFor are what let them arrive. Table-driven tests give every
 * case its own fresh TempDir, so one case's events cannot leak into the next.
 */
#include "foundation/watch/TNotify.h"
#include "foundation/watch/TNotifyThread.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Generous: the suite runs in parallel on a shared machine.
constexpr int EventTimeout = 5000;
// How long to wait before concluding that no event is coming.
constexpr int QuietTime = 700;

// Appends the bytes, creating the file if it is absent. ASSERT_TRUE in a void helper returns only
// from this helper, so a failed open skips the write but does not end the calling test.
void write(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append)) << file.toStdString();
    f.write(bytes);
}

// Holds one configured TNotify and counts how often it reports a change or a loss.
struct Watcher
{
    explicit Watcher(const QString &folder, TChangeFilters filter = DefaultChangeFilters, bool subtree = true,
                     int delay = 0)
    {
        notify = std::make_unique<TNotify>();
        notify->setFolder(folder);
        notify->setFilter(filter);
        notify->setMonitorSubtree(subtree);
        notify->setDelayTime(delay);
        // counter is the context of both connections, so the lambdas stop being called once it is
        // gone. It is declared before notify, so it outlives the TNotify when a Watcher is
        // destroyed. The lambdas capture this, so a Watcher must not move while connected.
        QObject::connect(notify.get(), &TNotify::OnChange, &counter, [this](QObject *sender) {
            // Every change must name this watcher as its sender.
            EXPECT_EQ(sender, notify.get());
            ++changes;
        });
        QObject::connect(notify.get(), &TNotify::OnLost, &counter, [this] { ++losses; });
    }

    QObject counter;
    std::unique_ptr<TNotify> notify;
    int changes = 0;
    int losses = 0;
};

// The running case's count, for actions that must wait for the reader.
const int *s_changes = nullptr;

TEST(TNotify, SeesTheChangesItsFilterAsksFor)
{
    // seen tells whether the action must raise at least one change or none at all.
    struct Case
    {
        const char *name;
        TChangeFilters filter;
        bool subtree;
        std::function<void(const QString &folder)> act;
        bool seen;
    };
    const Case cases[] = {
        {"write to a file", TChangeFilter::fnLastWrite, false,
         [](const QString &f) { write(f + "/a.sql", "select 1"); }, true},
        {"size of a file", TChangeFilter::fnSize, false, [](const QString &f) { write(f + "/a.sql", "x"); }, true},
        {"new file by name", TChangeFilter::fnFileName, false, [](const QString &f) { write(f + "/new.sql", ""); },
         true},
        {"file replaced by a rename", TChangeFilter::fnSize | TChangeFilter::fnLastWrite, false,
         [](const QString &f) {
             // The replacement is built in a sibling folder outside the watched one, so only the
             // remove and the rename inside it can be seen.
             QDir().mkdir(f + "/../outside-" + QFileInfo(f).fileName());
             const QString temp = f + "/../outside-" + QFileInfo(f).fileName() + "/a.tmp";
             write(temp, "replaced");
             QFile::remove(f + "/a.sql");
             QFile::rename(temp, f + "/a.sql");
         },
         true},
        {"new folder is not a file name", TChangeFilter::fnFileName, false,
         [](const QString &f) { QDir().mkdir(f + "/newdir"); }, false},
        {"new folder by folder name", TChangeFilter::fnDirName, false,
         [](const QString &f) { QDir().mkdir(f + "/newdir"); }, true},
        {"write is not a name change", TChangeFilter::fnFileName, false,
         [](const QString &f) { write(f + "/a.sql", "more"); }, false},
        {"subfolder without subtree", TChangeFilter::fnLastWrite, false,
         [](const QString &f) { write(f + "/sub/b.sql", "x"); }, false},
        {"subfolder with subtree", TChangeFilter::fnLastWrite, true,
         [](const QString &f) { write(f + "/sub/b.sql", "x"); }, true},
        {"folder made after the start", TChangeFilter::fnLastWrite, true,
         [](const QString &f) {
             QDir().mkpath(f + "/later");
             // The reader adds the new folder when it hears of it: write until a change is seen.
             for (int i = 0; i < 20; ++i) {
                 write(f + "/later/c.sql", "x");
                 // Each try waits at most 200 ms, and 20 tries stay under EventTimeout. s_changes
                 // already points at this case's counter when the action runs.
                 if (QTest::qWaitFor([&] { return *s_changes > 0; }, 200))
                     break;
             }
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // The starting file and the empty sub folder are made before the watch starts, so their
        // creation is never reported.
        write(dir.file("a.sql"), "select 0");
        QDir().mkdir(dir.file("sub"));
        Watcher w(dir.path(), c.filter, c.subtree);
        // Set before act, since the folder-made-after-the-start action reads the count through
        // this pointer.
        s_changes = &w.changes;
        w.notify->setActive(true);
        ASSERT_TRUE(w.notify->Active());
        c.act(dir.path());
        if (c.seen) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.changes > 0; }, EventTimeout));
        } else {
            // A case that must see nothing can only be shown by waiting: QuietTime passing with no
            // change counts as none coming.
            QTest::qWait(QuietTime);
            EXPECT_EQ(w.changes, 0);
        }
        // No case removes the watched folder, so OnLost must never fire.
        EXPECT_EQ(w.losses, 0);
    }
}

// Ten writes in quick succession fall inside one 400 ms delay and must give a single event, no
// sooner than the delay after the writes began.
TEST(TNotify, BurstBehindADelayGivesOneEvent)
{
    TempDir dir;
    constexpr int delay = 400;
    Watcher w(dir.path(), DefaultChangeFilters, false, delay);
    w.notify->setActive(true);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 10; ++i)
        write(dir.file("a.sql"), "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.changes > 0; }, EventTimeout));
    // The clock started before the first write, so an event earlier than 400 ms would mean the
    // delay did not hold.
    EXPECT_GE(clock.elapsed(), delay);
    // Long enough for a second delayed event to arrive if the burst had been split in two.
    QTest::qWait(delay + QuietTime);
    EXPECT_EQ(w.changes, 1);
    EXPECT_EQ(w.notify->DelayTime(), delay);
}

TEST(TNotify, WithoutDelayEachSeparateChangeIsAnEvent)
{
    TempDir dir;
    Watcher w(dir.path(), TChangeFilter::fnFileName, false);
    w.notify->setActive(true);
    for (int i = 1; i <= 3; ++i) {
        write(dir.file(QString("f%1.sql").arg(i)), "");
        // Each new file is waited for before the next is made, so three separate changes must give
        // three events; the quiet wait afterwards catches any extra one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.changes >= i; }, EventTimeout));
    }
    QTest::qWait(QuietTime);
    EXPECT_EQ(w.changes, 3);
}

TEST(TNotify, MissingFolderStartsNothing)
{
    TempDir dir;
    Watcher w(dir.file("missing"));
    // An absent folder must leave the watch inactive without throwing.
    EXPECT_NO_THROW(w.notify->setActive(true));
    EXPECT_FALSE(w.notify->Active());

    Watcher moved(dir.path());
    moved.notify->setActive(true);
    ASSERT_TRUE(moved.notify->Active());
    // Pointing an active watch at an absent folder must stop it.
    moved.notify->setFolder(dir.file("missing"));
    EXPECT_FALSE(moved.notify->Active());
}

TEST(TNotify, LostFolderEndsTheWatchAndTellsOnce)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &folder)> lose;
    };
    const Case cases[] = {
        {"deleted", [](const QString &f) { QDir(f).removeRecursively(); }},
        {"moved", [](const QString &f) { QDir().rename(f, f + "-moved"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString folder = dir.file("watched");
        QDir().mkdir(folder);
        write(folder + "/a.sql", "x");
        Watcher w(folder, TChangeFilter::fnSize | TChangeFilter::fnLastWrite, false);
        w.notify->setActive(true);
        ASSERT_TRUE(w.notify->Active());
        // Deleting the folder and renaming it both take it away from the watch.
        c.lose(folder);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.losses > 0; }, EventTimeout));
        EXPECT_FALSE(w.notify->Active());
        QTest::qWait(QuietTime);
        // The quiet wait after the first loss gives a repeated report time to arrive before the
        // count of one is checked.
        EXPECT_EQ(w.losses, 1);
    }
}

TEST(TNotify, TwoWatchersOfOneFolderAreIndependent)
{
    TempDir dir;
    Watcher first(dir.path(), TChangeFilter::fnLastWrite, false);
    Watcher second(dir.path(), TChangeFilter::fnFileName, false);
    first.notify->setActive(true);
    second.notify->setActive(true);
    // The first watcher is stopped before the write, so only the second, whose file-name filter
    // matches the new file, may count it.
    first.notify->setActive(false);
    write(dir.file("new.sql"), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.changes > 0; }, EventTimeout));
    EXPECT_EQ(first.changes, 0);
}

TEST(TNotify, StoppingWhileAChangeIsOnItsWayIsSafe)
{
    struct Case
    {
        const char *name;
        int delay;
        // Runs once the change has been posted, or once a delayed event is pending.
        std::function<void(Watcher &w)> stop;
        int changes;
    };
    // Only the case left running expects its change. The other four destroy the watcher,
    // deactivate it or clear its delay before the event is handled, and expect none.
    const Case cases[] = {
        {"left running", 0, [](Watcher &) {}, 1},
        {"destroyed with the event queued", 0, [](Watcher &w) { w.notify.reset(); }, 0},
        {"deactivated with the event queued", 0, [](Watcher &w) { w.notify->setActive(false); }, 0},
        {"destroyed with the delay pending", 300, [](Watcher &w) { w.notify.reset(); }, 0},
        {"delay set to 0 while pending", 300, [](Watcher &w) { w.notify->setDelayTime(0); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Watcher w(dir.path(), TChangeFilter::fnFileName, false, c.delay);
        w.notify->setActive(true);
        write(dir.file("new.sql"), "");
        if (c.delay == 0) {
            QThread::msleep(300); // no event loop: the reader's event stays queued
        } else {
            // The event has arrived once its delay timer runs; a fixed wait could stop before it on a busy machine.
            ASSERT_TRUE(QTest::qWaitFor([&] { return w.notify->findChild<QTimer *>() != nullptr; }, EventTimeout));
            // While the delay timer is still pending, no change may have been reported yet.
            ASSERT_EQ(w.changes, 0);
        }
        // After stop, only the counter is read, since two of the cases leave notify null.
        c.stop(w);
        if (c.changes > 0)
            EXPECT_TRUE(QTest::qWaitFor([&] { return w.changes >= c.changes; }, EventTimeout));
        // The wait covers the delay as well as the quiet time, so a delayed event that survived
        // the stop would still arrive before the count is checked.
        QTest::qWait(c.delay + QuietTime);
        EXPECT_EQ(w.changes, c.changes);
    }
}

TEST(TNotify, ActiveFromStoredPropertiesStartsAfterLoading)
{
    TempDir dir;
    Watcher w(dir.path());
    // Between beginLoading and Loaded, a request to activate is held back: Active stays false
    // until Loaded starts the watch.
    w.notify->beginLoading();
    w.notify->setActive(true);
    EXPECT_FALSE(w.notify->Active());
    w.notify->Loaded();
    EXPECT_TRUE(w.notify->Active());
}

TEST(TNotify, FilterSetMapsToTheDefaultByte)
{
    // Pins the integer form of the default filter set, together with the other defaults of a fresh
    // TNotify.
    EXPECT_EQ(DefaultChangeFilters.toInt(), 27);
    TNotify notify;
    EXPECT_EQ(notify.Filter(), DefaultChangeFilters);
    EXPECT_TRUE(notify.MonitorSubtree());
    EXPECT_EQ(notify.DelayTime(), 0);
    EXPECT_FALSE(notify.Active());
}

} // namespace
