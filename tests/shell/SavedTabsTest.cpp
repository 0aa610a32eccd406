/*
 * Tests saving the open document tabs into the registry key FormFactory::FaultKey and recreating
 * them on load. store() writes entries as a previous run would have, using a throw-away
 * FakeFactoryScope. Each test then loads into its own scope and compares the documents as Entry
 * values through loadedEntries(). Later tests cover tabs that fail to open, an interrupted save, a
 * store locked by another program and a store that cannot be read at start.
 */
#include "FakeDocument.h"

#include "foundation/settings/Cfg.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "shell/FormFactory.h"
#include "shell/SavedTabs.h"
#include "tests/support/StoreLock.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Entry = SavedTabs::Entry;

} // namespace

// Lets gtest print an Entry's fields in failure messages instead of raw bytes.
void PrintTo(const SavedTabs::Entry &e, std::ostream *os)
{
    *os << '{' << e.kindValue.toStdString() << ", " << e.text.toStdString() << ", " << e.connection.toStdString()
        << ", " << e.note.toStdString() << ", " << e.fileName.toStdString() << '}';
}

namespace {

class SavedTabsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Cfg::Reset();
        // Clearing the saved tabs before and after each test keeps one test's tabs out of the
        // next.
        FormFactory::DeleteFault();
    }
    void TearDown() override
    {
        FormFactory::DeleteFault();
        Cfg::Reset();
    }

    // Writes the entries as a previous run would have left them.
    static void store(const QList<Entry> &entries)
    {
        // The scope lives on the heap and is destroyed when store() returns, so its documents
        // close before the test builds its own scope. All five kinds are registered so any entry
        // can be created.
        auto scope = std::make_unique<FakeFactoryScope>(
            std::initializer_list<DocumentKind>{DocumentKind::SqlEditor, DocumentKind::Table, DocumentKind::Description,
                                                DocumentKind::Chart, DocumentKind::Extractor});
        for (const Entry &e : entries)
            open(e);
        FormFactory::SaveTabs(&scope->strip);
    }

    static void open(const Entry &e)
    {
        // Dispatches on kindValue; any unknown value becomes an extractor.
        if (e.kindValue == SavedTabs::SqlValue)
            FormFactory::CreateNewSQLForm(e.text, e.connection, e.note, e.fileName);
        else if (e.kindValue == SavedTabs::TableValue)
            FormFactory::CreateNewTableForm(e.text, e.connection, e.note);
        else if (e.kindValue == SavedTabs::DescriptionValue)
            FormFactory::CreateDescFormNote(e.text, e.note);
        else if (e.kindValue == SavedTabs::ChartValue)
            FormFactory::CreateNewBIForm(e.text, e.connection, e.note, e.fileName);
        else
            FormFactory::CreateNewExtractor();
    }

    static QString value(const QString &name)
    {
        Registry registry;
        if (!registry.openKeyReadOnly(FormFactory::FaultKey) || !registry.valueExists(name))
            return QStringLiteral("<none>");
        if (registry.valueType(name) == RegistryValueType::Dword)
            return QString::number(registry.readInteger(name));
        return registry.readString(name);
    }

    // Rebuilds an Entry from each open document with only the fields its kind carries; other kinds
    // become "other".
    static QList<Entry> loadedEntries()
    {
        QList<Entry> result;
        for (IDocumentForm *document : FormFactory::documents()) {
            Entry e;
            switch (document->kind()) {
            case DocumentKind::SqlEditor:
                e = {SavedTabs::SqlValue, document->text(), document->connectionName(), document->note(),
                     document->fileName()};
                break;
            case DocumentKind::Table:
                e = {SavedTabs::TableValue, document->text(), document->connectionName(), document->note(), {}};
                break;
            case DocumentKind::Description:
                e = {SavedTabs::DescriptionValue, document->text(), {}, document->note(), {}};
                break;
            case DocumentKind::Chart:
                e = {SavedTabs::ChartValue, document->text(), document->connectionName(), {}, document->fileName()};
                break;
            default:
                e = {"other", {}, {}, {}, {}};
            }
            result.append(e);
        }
        return result;
    }
};

TEST_F(SavedTabsTest, WritesOneValuePerFieldAtEachDocumentsPosition)
{
    TempDir dir;
    const QString file = dir.file("a.sql");
    QFile(file).open(QIODevice::WriteOnly);
    store({{SavedTabs::SqlValue, "select 1", "db1", "first", file},
           {"extractor", {}, {}, {}, {}},
           {SavedTabs::TableValue, "orders", "db2", "t note", {}},
           {SavedTabs::DescriptionValue, "a description", {}, "d note", {}},
           {SavedTabs::ChartValue, "select x", "db3", "ignored", {}}});

    // Values are named by field and tab position. The extractor at position 1 writes no values at
    // all.
    EXPECT_EQ(value("Count"), "5");
    EXPECT_EQ(value("SQL0"), "select 1");
    EXPECT_EQ(value("CS0"), "db1");
    EXPECT_EQ(value("NOTE0"), "first");
    EXPECT_EQ(value("FILENAME0"), file);
    EXPECT_EQ(value("SQL1"), "<none>");
    EXPECT_EQ(value("NOTE1"), "<none>");
    EXPECT_EQ(value("TABLE2"), "orders");
    EXPECT_EQ(value("CS2"), "db2");
    EXPECT_EQ(value("Desc3"), "a description");
    // Names compare without regard to case, as the reader asks for them.
    EXPECT_EQ(value("DESC3"), "a description");
    EXPECT_EQ(value("CHART4"), "select x");
    // The chart's note is written empty even though its entry carried one.
    EXPECT_EQ(value("NOTE4"), "");
}

TEST_F(SavedTabsTest, RoundTripRecreatesEveryKindInOrderBeforeThePlusPage)
{
    const QList<Entry> saved{{SavedTabs::SqlValue, "select 1", "db1", "first", {}},
                             {SavedTabs::TableValue, "orders", "db2", "t note", {}},
                             {SavedTabs::DescriptionValue, "a description", {}, "d note", {}},
                             {SavedTabs::ChartValue, "select x", {}, {}, {}},
                             {SavedTabs::SqlValue, "select 2", "db1", {}, {}}};
    store(saved);

    FakeFactoryScope scope{DocumentKind::SqlEditor, DocumentKind::Table, DocumentKind::Description,
                           DocumentKind::Chart};
    FormFactory::LoadTabs();

    // Every kind comes back in saved order. The "+" page follows them, the last document (index 4)
    // is current, and nothing is reported.
    EXPECT_EQ(loadedEntries(), saved);
    EXPECT_EQ(scope.captions().last(), "+");
    EXPECT_EQ(scope.strip.currentIndex(), 4);
    EXPECT_TRUE(scope.reports().isEmpty());
}

TEST_F(SavedTabsTest, EmptyStripWritesMinusOneAndLoadsNothing)
{
    store({});
    // An empty strip stores Count -1, and loading that creates no tabs.
    EXPECT_EQ(value("Count"), "-1");
    FakeFactoryScope scope{DocumentKind::SqlEditor};
    FormFactory::LoadTabs();
    EXPECT_EQ(scope.strip.count(), 0);
}

TEST_F(SavedTabsTest, MissingKeyLoadsNothing)
{
    FakeFactoryScope scope{DocumentKind::SqlEditor};
    // With no saved key, load reports no failures and opens nothing.
    EXPECT_TRUE(SavedTabs::load().isEmpty());
    EXPECT_EQ(scope.strip.count(), 0);
}

TEST_F(SavedTabsTest, DeletedFileComesBackWithoutItsName)
{
    TempDir dir;
    const QString file = dir.file("gone.sql");
    QFile(file).open(QIODevice::WriteOnly);
    store({{SavedTabs::SqlValue, "select 1", {}, {}, file}});
    QFile::remove(file);

    FakeFactoryScope scope{DocumentKind::SqlEditor};
    FormFactory::LoadTabs();
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(FormFactory::documents().front()->text(), "select 1");
    // A file that no longer exists is dropped from the tab, while its text is restored.
    EXPECT_EQ(FormFactory::documents().front()->fileName(), "");
}

TEST_F(SavedTabsTest, FailingTabsInTheMiddleAreReportedOnceAndKept)
{
    const Entry chart{SavedTabs::ChartValue, "select x", {}, {}, {}};
    const Entry table{SavedTabs::TableValue, "missing", "down", {}, {}};
    store({{SavedTabs::SqlValue, "select 1", {}, {}, {}}, chart, table, {SavedTabs::SqlValue, "select 2", {}, {}, {}}});

    // This build has no chart window, and the table's server is down.
    FakeFactoryScope scope{DocumentKind::SqlEditor, DocumentKind::Table};
    // The table named "missing" fails to open in this scope.
    scope.nextFailOpen = {"missing"};
    const QStringList failures = SavedTabs::load();

    // Both failures are returned, but they reach the user as a single report naming both.
    EXPECT_EQ(failures.size(), 2);
    ASSERT_EQ(scope.reports().size(), 1);
    EXPECT_TRUE(scope.reports().front().contains("The chart window is not available in this build."));
    EXPECT_TRUE(scope.reports().front().contains("cannot open missing"));
    // Every tab that could be created is there, the later SQL tab included; the table keeps its tab.
    EXPECT_EQ(loadedEntries(), (QList<Entry>{{SavedTabs::SqlValue, "select 1", {}, {}, {}},
                                             table,
                                             {SavedTabs::SqlValue, "select 2", {}, {}, {}}}));

    // The next save still holds the chart, so it comes back once its window is available.
    FormFactory::SaveTabs(&scope.strip);
    // The chart, which got no tab, is still in the saved entries, so the save holds all four.
    EXPECT_TRUE(SavedTabs::readEntries().contains(chart));
    EXPECT_TRUE(SavedTabs::readEntries().contains(table));
    EXPECT_EQ(SavedTabs::readEntries().size(), 4);
}

TEST_F(SavedTabsTest, InterruptedSaveKeepsTheOldState)
{
    const QList<Entry> saved{{SavedTabs::SqlValue, "select 1", "db1", {}, {}},
                             {SavedTabs::SqlValue, "select 2", "db1", {}, {}}};
    store(saved);

    FakeFactoryScope scope{DocumentKind::SqlEditor};
    FormFactory::CreateNewSQLForm("new 1", {}, {}, {});
    FormFactory::CreateNewSQLForm("new 2", {}, {}, {});
    // The second document fails while its values are written, after "Count" and the first tab's.
    fake(FormFactory::documents().at(1))->failText = true;
    // Writing fails partway, after Count and the first tab's values.
    EXPECT_THROW(FormFactory::SaveTabs(&scope.strip), std::runtime_error);

    // The earlier save must survive whole, including its Count of 2.
    EXPECT_EQ(SavedTabs::readEntries(), saved);
    EXPECT_EQ(value("Count"), "2");
}

// The saved tabs when another program holds the settings store, and when it cannot be read at start.
class SavedTabsStoreTroubleTest : public SavedTabsTest
{
protected:
    void SetUp() override
    {
        SavedTabsTest::SetUp();
        // Collects notices so tests can count how often the user is told.
        Registry::notice = [this](const QString &text) { notices.append(text); };
    }
    void TearDown() override
    {
        // The lock is released and kept entries are cleared so the next test starts with a free
        // store.
        lock.reset();
        Registry::notice = nullptr;
        SavedTabs::forgetKeptEntries();
        SavedTabsTest::TearDown();
    }

    // Reads the value straight from the store file under SAVE/QEL/Fault, bypassing Registry, to
    // see what is really on disk.
    static QString inFile(const QString &name)
    {
        return StoreLock::fileValue(Registry::storePath(), {"SAVE", "QEL", "Fault"}, name);
    }

    QStringList notices;
    std::optional<StoreLock> lock;
};

TEST_F(SavedTabsStoreTroubleTest, ALockedStoreKeepsTheTabsUntilItIsFreeAndTheExitAsksMeanwhile)
{
    store({{SavedTabs::SqlValue, "old text", {}, {}, {}}});
    FakeFactoryScope scope{DocumentKind::SqlEditor};
    FormFactory::CreateNewSQLForm("new text", {}, {}, {});
    fake(FormFactory::documents().front())->modified = true;
    // Another holder now locks the store file.
    lock.emplace(Registry::storePath());
    ASSERT_TRUE(lock->locked());

    QElapsedTimer clock;
    clock.start();
    // Saving against the locked store must not throw or wait long, and must report once with the
    // store's path. The new tabs are held in memory, so readEntries shows them while the file
    // still has the old text.
    ASSERT_NO_THROW(FormFactory::SaveTabs(&scope.strip));
    EXPECT_LT(clock.elapsed(), 3000);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.first().contains(Registry::storePath())) << notices.first().toStdString();
    EXPECT_EQ(SavedTabs::readEntries(), (QList<Entry>{{SavedTabs::SqlValue, "new text", {}, {}, {}}}));
    EXPECT_EQ(inFile("SQL0"), "old text");

    // The tabs would be lost with the program: the modified text asks, and Cancel keeps the window.
    QStringList asked;
    // The modified document has no saved copy yet, so leaving asks about it. Cancel makes mayExit
    // return false.
    TestServices::get().answers.askClose = [&](const QString &caption) {
        asked.append(caption);
        return IDialogs::CloseAnswer::Cancel;
    };
    clock.restart();
    EXPECT_FALSE(FormFactory::mayExit());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_LT(clock.elapsed(), 3000);

    lock.reset();
    clock.restart();
    // After the lock is released, the held writes reach the store as events are processed, within
    // five seconds.
    while (Registry::hasKeptWrites() && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // The file now holds exactly one tab. Exiting no longer asks, and no further notice was given.
    EXPECT_EQ(inFile("SQL0"), "new text");
    EXPECT_EQ(inFile("SQL1"), "<absent>");
    EXPECT_TRUE(FormFactory::mayExit());
    EXPECT_EQ(asked.size(), 1) << "with the tabs in the store nothing asks";
    EXPECT_EQ(notices.size(), 1);
    // The scope's close of the tab must not reach the question above once the test's locals are gone.
    TestServices::get().answers.askClose = [](const QString &) { return IDialogs::CloseAnswer::Discard; };
}

TEST_F(SavedTabsStoreTroubleTest, TabsThatCouldNotBeReadAtStartAreNotWrittenOver)
{
    const Entry old{SavedTabs::SqlValue, "old text", {}, {}, {}};
    store({old});
    const QString file = Registry::storePath();
    TempDir dir;
    const QString kept = dir.file("kept.db");
    // Stores are closed so the file can be swapped for 4096 bytes that cannot be read as a store.
    RegistryStore::closeAll();
    ASSERT_TRUE(QFile::rename(file, kept));
    put(file, QByteArray(4096, '\x5a'));

    FakeFactoryScope scope{DocumentKind::SqlEditor};
    // An unreadable store loads no tabs and gives exactly one notice naming the file.
    EXPECT_TRUE(SavedTabs::load().isEmpty());
    EXPECT_EQ(scope.strip.count(), 0);
    ASSERT_EQ(notices.size(), 1) << "told once";
    EXPECT_TRUE(notices.first().contains(file)) << notices.first().toStdString();

    FormFactory::CreateNewSQLForm("new text", {}, {}, {});
    // While the saved tabs are unread, saving refuses, so they are not overwritten.
    EXPECT_FALSE(SavedTabs::save(&scope.strip)) << "nothing is written while the saved tabs are unread";

    // Once the store reads again, the unread tabs are saved after this run's.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(kept, file));
    // Once the original file is back, the save writes this run's tab first and then the tab that
    // could not be read earlier.
    RegistryStore::closeAll();
    EXPECT_TRUE(SavedTabs::save(&scope.strip));
    EXPECT_EQ(SavedTabs::readEntries(), (QList<Entry>{{SavedTabs::SqlValue, "new text", {}, {}, {}}, old}));
    EXPECT_EQ(notices.size(), 1);
}

} // namespace
