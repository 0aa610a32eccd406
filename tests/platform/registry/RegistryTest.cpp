/*
 * Tests the registry-style key and value store, whose file path is taken from an environment
 * variable. The fixture points that variable at a fresh temporary file for each test and calls
 * RegistryStore::closeAll in TearDown. The tests cover typed values, names that match without case
 * but keep their first spelling, backslash paths, read-only keys, other roots, RegistryBatch
 * commit and rollback, and store files that must be refused. The last tests start this same binary
 * again as child processes running disabled RegistryChild tests, to check concurrent writers and
 * concurrent creation of one store file.
 */
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryBatch.h"
#include "platform/registry/RegistryError.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test gets its own store file.
class RegistryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_path = m_dir.file("registry.db");
        // Registry::storePath returns this path, as StorePathFollowsTheEnvironment checks, so
        // every Registry made in the test uses this file.
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(m_path));
    }
    void TearDown() override { RegistryStore::closeAll(); }

    TempDir m_dir;
    QString m_path;
};

struct ValueCase
{
    const char *name;
    std::function<void(Registry &)> write;
    RegistryValueType type;
    std::function<void(const Registry &)> check;
};

TEST_F(RegistryTest, TypedValuesReadBackAsWritten)
{
    // The explicit length keeps all five bytes, including the leading zero byte that would
    // otherwise end the array.
    const QByteArray binary("\0\x01\xFFzz", 5);
    const ValueCase cases[] = {
        {"string", [](Registry &r) { r.writeString("v", "plain text"); }, RegistryValueType::String,
         [](const Registry &r) { EXPECT_EQ(r.readString("v"), "plain text"); }},
        {"empty string", [](Registry &r) { r.writeString("v", ""); }, RegistryValueType::String,
         [](const Registry &r) { EXPECT_EQ(r.readString("v"), ""); }},
        {"unicode string", [](Registry &r) { r.writeString("v", QString::fromUtf8("Grüße ✓\nzwei")); },
         RegistryValueType::String,
         [](const Registry &r) { EXPECT_EQ(r.readString("v"), QString::fromUtf8("Grüße ✓\nzwei")); }},
        {"leading zero-width no-break space kept",
         [](Registry &r) { r.writeString("v", QChar(0xFEFF) + QString("text")); }, RegistryValueType::String,
         [](const Registry &r) { EXPECT_EQ(r.readString("v"), QChar(0xFEFF) + QString("text")); }},
        {"expand string kept unexpanded", [](Registry &r) { r.writeExpandString("v", "%HOME%\\x"); },
         RegistryValueType::ExpandString, [](const Registry &r) { EXPECT_EQ(r.readString("v"), "%HOME%\\x"); }},
        {"dword negative", [](Registry &r) { r.writeInteger("v", -1); }, RegistryValueType::Dword,
         [](const Registry &r) { EXPECT_EQ(r.readInteger("v"), -1); }},
        {"dword max", [](Registry &r) { r.writeInteger("v", std::numeric_limits<qint32>::max()); },
         RegistryValueType::Dword,
         [](const Registry &r) { EXPECT_EQ(r.readInteger("v"), std::numeric_limits<qint32>::max()); }},
        {"binary with zero bytes", [&](Registry &r) { r.writeBinaryData("v", binary); }, RegistryValueType::Binary,
         [&](const Registry &r) { EXPECT_EQ(r.readBinaryData("v"), binary); }},
        {"overwrite changes type",
         [](Registry &r) {
             r.writeString("v", "x");
             r.writeInteger("v", 7);
         },
         RegistryValueType::Dword, [](const Registry &r) { EXPECT_EQ(r.readInteger("v"), 7); }},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.name);
        {
            Registry writer;
            ASSERT_TRUE(writer.openKey("Values", true));
            // The writer goes out of scope before closeAll, so nothing from the write is still
            // open when the reader starts.
            c.write(writer);
        }
        RegistryStore::closeAll(); // read through a fresh connection
        Registry reader;
        ASSERT_TRUE(reader.openKeyReadOnly("Values"));
        // The type is checked apart from the value, so the overwrite case shows that writing an
        // integer replaces a string's type.
        EXPECT_EQ(reader.valueType("v"), c.type);
        c.check(reader);
    }
}

TEST_F(RegistryTest, ReadingAValueOfAnotherTypeRaises)
{
    Registry r;
    ASSERT_TRUE(r.openKey("Types", true));
    r.writeInteger("number", 5);
    r.writeString("text", "5");
    // A value stored as one type cannot be read as another. A missing value throws from
    // readInteger, but readString returns an empty string.
    EXPECT_THROW(r.readString("number"), RegistryError);
    EXPECT_THROW(r.readInteger("text"), RegistryError);
    EXPECT_THROW(r.readInteger("absent"), RegistryError);
    EXPECT_EQ(r.readString("absent"), "");
}

struct NameCase
{
    const char *name;
    QString written;
    QString lookedUp;
};

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirSpelling)
{
    // Each pair spells the same name in another case, so lookups must match across non-ASCII
    // scripts too. Slash is not a separator, so "a/b" stays one key.
    const NameCase cases[] = {
        {"ascii", "Alpha", "ALPHA"},
        {"umlauts", QString::fromUtf8("Ärger"), QString::fromUtf8("äRGER")},
        {"greek final sigma", QString::fromUtf8("ΟΔΟΣ"), QString::fromUtf8("οδος")},
        {"cyrillic", QString::fromUtf8("Ключ"), QString::fromUtf8("КЛЮЧ")},
        {"slash is an ordinary character", "a/b", "A/B"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.name);
        Registry writer;
        ASSERT_TRUE(writer.openKey("Names\\" + c.written, true));
        writer.writeString(c.written, "x");

        Registry reader;
        ASSERT_TRUE(reader.openKey("names\\" + c.lookedUp, false));
        EXPECT_TRUE(reader.valueExists(c.lookedUp));
        EXPECT_EQ(reader.valueNames(), QStringList{c.written});
        // Writing under the other spelling updates the existing value rather than adding a second
        // one, and valueNames still shows the first spelling.
        reader.writeString(c.lookedUp, "y"); // same value, first spelling stays
        EXPECT_EQ(reader.valueNames(), QStringList{c.written});
        EXPECT_EQ(reader.readString(c.written), "y");

        Registry parent;
        ASSERT_TRUE(parent.openKey("Names", false));
        EXPECT_TRUE(parent.keyNames().contains(c.written));
        // Deleting by the looked-up spelling removes the key, so each case starts Names without
        // it.
        ASSERT_TRUE(parent.deleteKey(c.lookedUp));
    }
}

TEST_F(RegistryTest, BackslashSeparatesKeysAndLeadingBackslashStartsAtTheRoot)
{
    Registry r;
    // Opening with create makes every missing level, and the trailing backslash is dropped from
    // currentPath.
    ASSERT_TRUE(r.openKey("SAVE\\QEL\\a\\b\\", true));
    EXPECT_EQ(r.currentPath(), "SAVE\\QEL\\a\\b");
    // Without a leading backslash the path continues from the current key.
    ASSERT_TRUE(r.openKey("c", true)); // relative to the current key
    EXPECT_EQ(r.currentPath(), "SAVE\\QEL\\a\\b\\c");
    ASSERT_TRUE(r.openKey("\\SAVE", false));
    EXPECT_EQ(r.currentPath(), "SAVE");
    EXPECT_EQ(r.keyNames(), QStringList{"QEL"});
    // keyExists takes a path relative to the current key and matches it without case.
    EXPECT_TRUE(r.keyExists("QEL\\A\\B\\C"));
    EXPECT_TRUE(r.hasSubKeys());
}

TEST_F(RegistryTest, OpeningWithoutCreateFailsOnAMissingKey)
{
    Registry r;
    EXPECT_FALSE(r.openKey("Missing", false));
    EXPECT_FALSE(r.openKeyReadOnly("Missing"));
    EXPECT_FALSE(r.keyExists("Missing"));
    // Creating a deeper key also creates every missing parent.
    ASSERT_TRUE(r.openKey("Missing\\Deeper", true));
    EXPECT_TRUE(Registry().keyExists("Missing"));
}

TEST_F(RegistryTest, ReadOnlyKeysRefuseWrites)
{
    Registry writer;
    ASSERT_TRUE(writer.openKey("Locked", true));
    writer.writeString("v", "before");

    Registry r;
    ASSERT_TRUE(r.openKeyReadOnly("Locked"));
    EXPECT_TRUE(r.isReadOnly());
    EXPECT_THROW(r.writeString("v", "after"), RegistryError);
    // deleteValue on a read-only key reports false instead of throwing, unlike the write just
    // above.
    EXPECT_FALSE(r.deleteValue("v"));
    EXPECT_EQ(r.readString("v"), "before");
}

TEST_F(RegistryTest, DeleteKeyRemovesTheWholeTreeOnly)
{
    Registry r;
    // "Tree\\ab" begins with the same letters as "Tree\\a", so deleting a must leave ab while
    // removing a and everything below it.
    for (const char *key : {"Tree\\a\\b\\c", "Tree\\a\\d", "Tree\\ab"}) {
        ASSERT_TRUE(r.openKey(QString("\\") + key, true));
        r.writeString("v", key);
    }
    ASSERT_TRUE(r.openKey("\\Tree", false));
    ASSERT_TRUE(r.deleteKey("A"));
    EXPECT_EQ(r.keyNames(), QStringList{"ab"});
    EXPECT_FALSE(r.keyExists("a\\b\\c"));
    // A second delete of the same key reports false.
    EXPECT_FALSE(r.deleteKey("a"));
    ASSERT_TRUE(r.openKey("\\Tree\\a", true));
    EXPECT_TRUE(r.valueNames().isEmpty()); // a recreated key holds nothing of the old one
}

TEST_F(RegistryTest, DeleteValueLeavesTheKey)
{
    Registry r;
    ASSERT_TRUE(r.openKey("K", true));
    r.writeString("a", "1");
    r.writeString("b", "2");
    EXPECT_TRUE(r.deleteValue("A"));
    EXPECT_FALSE(r.deleteValue("a"));
    EXPECT_EQ(r.valueNames(), QStringList{"b"});
    EXPECT_TRUE(Registry().keyExists("K"));
}

TEST_F(RegistryTest, OtherRootsReadNothingAndRefuseWrites)
{
    {
        Registry user;
        ASSERT_TRUE(user.openKey("Software", true));
        user.writeString("v", "x");
    }
    // Values written under the default root are invisible from these roots. Reads report absence,
    // opens fail even with create, writes throw and deleteKey returns false.
    for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::ClassesRoot}) {
        Registry r(root);
        EXPECT_FALSE(r.keyExists("Software"));
        EXPECT_FALSE(r.openKey("Software", false));
        EXPECT_FALSE(r.openKey("Software", true));
        EXPECT_TRUE(r.keyNames().isEmpty());
        EXPECT_FALSE(r.valueExists("v"));
        EXPECT_THROW(r.writeString("v", "y"), RegistryError);
        EXPECT_FALSE(r.deleteKey("Software"));
    }
    Registry user;
    ASSERT_TRUE(user.openKey("Software", false));
    EXPECT_EQ(user.readString("v"), "x");
}

TEST_F(RegistryTest, StoreFileIsCreatedOnFirstWriteWithOwnerOnlyMode)
{
    Registry r;
    EXPECT_FALSE(r.keyExists("x"));
    // Checked before any write, so the mode below is the one the first write creates.
    EXPECT_FALSE(QFileInfo::exists(m_path)); // reads never create the file
    ASSERT_TRUE(r.openKey("x", true));
    r.writeString("v", "secret");
    struct stat info;
    ASSERT_EQ(::stat(QFile::encodeName(m_path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, StorePathFollowsTheEnvironment)
{
    EXPECT_EQ(Registry::storePath(), m_path);
    // With the variable unset, the store moves under XDG_CONFIG_HOME, and the old value is put
    // back afterwards.
    qunsetenv("TEVRANDI_REGISTRY");
    const QString config = m_dir.file("config");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    EXPECT_EQ(Registry::storePath(), config + "/tevrandi/registry.db");
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(RegistryTest, BatchCommitsTogetherOrNotAtAll)
{
    {
        // All 500 writes sit inside the outer batch and survive only because of its commit. The
        // inner batch ends without a commit and drops just its own write.
        RegistryBatch batch;
        Registry r;
        ASSERT_TRUE(r.openKey("Batch", true));
        for (int i = 0; i < 500; ++i)
            r.writeInteger(QString("v%1").arg(i), i);
        {
            RegistryBatch inner;
            r.writeString("inner", "undone");
        } // inner batch not committed: only its own write goes
        batch.commit();
    }
    {
        RegistryBatch batch;
        Registry r;
        ASSERT_TRUE(r.openKey("Dropped", true));
        r.writeString("v", "x");
    } // not committed
    // Closing first makes the checks read what actually reached the file.
    RegistryStore::closeAll();
    Registry r;
    ASSERT_TRUE(r.openKey("Batch", false));
    EXPECT_EQ(r.valueNames().size(), 500);
    EXPECT_EQ(r.readInteger("v499"), 499);
    EXPECT_FALSE(r.valueExists("inner"));
    EXPECT_FALSE(r.keyExists("\\Dropped"));
}

struct BadStoreCase
{
    const char *name;
    std::function<void(const QString &path)> make;
};

TEST_F(RegistryTest, ABadStoreFileReadsAsEmptyAndIsNeverOverwritten)
{
    // Each case leaves a file the store must refuse: plain text, a SQLite database with foreign
    // tables, one with another application_id, and a folder.
    const BadStoreCase cases[] = {
        {"text file",
         [](const QString &path) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("this is not a registry store\n");
         }},
        {"foreign SQLite database",
         [](const QString &path) {
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
        {"empty file of another program's",
         [](const QString &path) {
             sqlite3 *db = nullptr;
             ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
             EXPECT_EQ(sqlite3_exec(db, "PRAGMA application_id=42; CREATE TABLE t(x);", nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
         }},
        {"folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); }},
    };
    for (const BadStoreCase &c : cases) {
        SCOPED_TRACE(c.name);
        // &c - cases is the index of the case, giving each case its own file name.
        const QString path = m_dir.file(QString("bad-%1.db").arg(&c - cases));
        c.make(path);
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(path));
        QFileInfo before(path);
        QFile file(path);
        // Bytes are saved only for regular files, to prove after the failed write that the file is
        // unchanged.
        const QByteArray bytes = before.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        file.close();

        Registry r;
        EXPECT_FALSE(r.keyExists("SAVE"));
        EXPECT_FALSE(r.openKey("SAVE", false));
        try {
            // Either the create or the write may throw; whichever does must name the store path.
            r.openKey("SAVE", true);
            r.writeString("v", "x");
            ADD_FAILURE() << "write succeeded";
        } catch (const RegistryError &error) {
            EXPECT_TRUE(error.message().contains(path)) << error.what();
        }
        if (before.isFile()) {
            QFile after(path);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), bytes);
        }
    }
}

TEST_F(RegistryTest, AStoreInAFolderThatCannotBeMadeRaisesNamingIt)
{
    // A plain file named blocker stands where the store's folder should be, so the folder cannot
    // be made.
    QFile blocker(m_dir.file("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = m_dir.file("blocker/registry.db");
    qputenv("TEVRANDI_REGISTRY", QFile::encodeName(path));
    Registry r;
    try {
        r.openKey("x", true);
        FAIL() << "created a key";
    } catch (const RegistryError &error) {
        EXPECT_TRUE(error.message().contains(m_dir.file("blocker"))) << error.what();
    }
}

// The child tests below run in processes of their own against the store named by the parent; false when run alone.
bool useChildStore()
{
    const QByteArray store = qgetenv("TEVRANDI_CHILD_STORE");
    // The variable is empty when no parent test started this process, and the caller then skips.
    if (store.isEmpty())
        return false;
    // Points this process's Registry at the parent's store file.
    qputenv("TEVRANDI_REGISTRY", store);
    return true;
}

std::unique_ptr<QProcess> startChild(const char *test, const QString &store, const QString &id)
{
    // Reruns this test binary filtered to one RegistryChild test. --gtest_also_run_disabled_tests
    // is needed because the DISABLED_ prefix keeps those tests out of normal runs. The store path
    // and the child's id go through the environment.
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TEVRANDI_CHILD_STORE", store);
    env.insert("TEVRANDI_CHILD_ID", id);
    child->setProcessEnvironment(env);
    child->start(QCoreApplication::applicationFilePath(),
                 {QString("--gtest_filter=RegistryChild.DISABLED_%1").arg(test), "--gtest_also_run_disabled_tests"});
    return child;
}

std::string output(QProcess &child)
{
    // Both streams are joined so a failed child's whole log appears in the assertion message.
    return (child.readAllStandardOutput() + child.readAllStandardError()).toStdString();
}

// Two processes, each writing its own values one transaction at a time and bumping one shared counter in
// read-modify-write batches: nothing may be lost and the counter must count every bump.
constexpr int writesPerProcess = 300;

TEST(RegistryChild, DISABLED_Writer)
{
    if (!useChildStore())
        GTEST_SKIP() << "run by RegistryTest.TwoProcessesWritingAtOnceLoseNothing";
    const QString id = qEnvironmentVariable("TEVRANDI_CHILD_ID");
    for (int i = 0; i < writesPerProcess; ++i) {
        // Each own-key write stands alone. The counter bump reads, adds one and writes inside a
        // batch, so the final count is right only if no other process writes between that read and
        // write.
        Registry own;
        ASSERT_TRUE(own.openKey("Shared\\" + id, true));
        own.writeInteger(QString("v%1").arg(i), i);

        RegistryBatch batch;
        Registry counter;
        ASSERT_TRUE(counter.openKey("\\Shared", true));
        const qint32 count = counter.valueExists("count") ? counter.readInteger("count") : 0;
        counter.writeInteger("count", count + 1);
        batch.commit();
    }
}

TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    std::vector<std::unique_ptr<QProcess>> children;
    for (const char *id : {"first", "second"})
        children.push_back(startChild("Writer", m_path, id));
    for (const auto &child : children) {
        // Each child gets up to two minutes, and a nonzero exit shows its output.
        ASSERT_TRUE(child->waitForFinished(120000));
        EXPECT_EQ(child->exitCode(), 0) << output(*child);
    }
    RegistryStore::closeAll();
    Registry r;
    ASSERT_TRUE(r.openKey("Shared", false));
    // Two processes of 300 bumps each must leave 600.
    EXPECT_EQ(r.readInteger("count"), 2 * writesPerProcess);
    for (const char *id : {"first", "second"}) {
        Registry own;
        ASSERT_TRUE(own.openKey(QString("\\Shared\\") + id, false));
        EXPECT_EQ(own.valueNames().size(), writesPerProcess);
        EXPECT_EQ(own.readInteger(QString("v%1").arg(writesPerProcess - 1)), writesPerProcess - 1);
    }
}

// Several processes making the same new store at one moment: each says it is ready, waits until its input closes
// and then writes one value; every one must succeed and every value must be there.
constexpr int creatorsPerRound = 4;
constexpr int creationRounds = 10;

TEST(RegistryChild, DISABLED_Creator)
{
    if (!useChildStore())
        GTEST_SKIP() << "run by RegistryTest.ProcessesMakingTheStoreAtOnceAllWrite";
    // The child reports readiness on stdout, then blocks reading stdin until the parent closes it,
    // so all creators are released together.
    QFile in;
    QFile out;
    ASSERT_TRUE(in.open(stdin, QIODevice::ReadOnly));
    ASSERT_TRUE(out.open(stdout, QIODevice::WriteOnly));
    out.write("creator ready\n");
    out.flush();
    // readAll returns only at end of input, that is, when the parent calls closeWriteChannel.
    in.readAll();
    Registry r;
    ASSERT_TRUE(r.openKey("Made", true));
    r.writeInteger(qEnvironmentVariable("TEVRANDI_CHILD_ID"), 1);
}

TEST_F(RegistryTest, ProcessesMakingTheStoreAtOnceAllWrite)
{
    for (int round = 0; round < creationRounds; ++round) {
        SCOPED_TRACE(round);
        // Each round uses a new file name, so every round makes the store from nothing.
        const QString path = m_dir.file(QString("made-%1.db").arg(round));
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < creatorsPerRound; ++i)
            children.push_back(startChild("Creator", path, QString("c%1").arg(i)));
        // Released together once all are ready, so their first opens meet.
        for (const auto &child : children) {
            QByteArray said;
            // Output can arrive in pieces, so reading goes on until the whole ready line is there.
            while (!said.contains("creator ready\n")) {
                ASSERT_TRUE(child->waitForReadyRead(120000)) << said.toStdString() << output(*child);
                said += child->readAllStandardOutput();
            }
        }
        for (const auto &child : children)
            child->closeWriteChannel();
        for (const auto &child : children) {
            ASSERT_TRUE(child->waitForFinished(120000));
            EXPECT_EQ(child->exitCode(), 0) << output(*child);
        }
        // Point this process at the round's file and close old connections before counting.
        qputenv("TEVRANDI_REGISTRY", QFile::encodeName(path));
        RegistryStore::closeAll();
        Registry r;
        ASSERT_TRUE(r.openKey("Made", false));
        // One value per creator, four in all, proves that none of the simultaneous first opens
        // failed or lost its write.
        EXPECT_EQ(r.valueNames().size(), creatorsPerRound);
    }
}

} // namespace
