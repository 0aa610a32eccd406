/*
 * Checks the export that writes the first field of each record to its own numbered file beside a
 * target path and then reports a one-line summary through the message service. The name cases
 * check how the target is split into folder, base name and extension to build each record's file
 * name. The fixture seeds a two-row table and collects each message text so a test can compare the
 * summary. The outcome cases cover no records, a first field that is not a blob, and a missing
 * folder, and in each of them no file is written.
 */
#include "tests/support/TestServices.h"
#include "tests/transfer/ExportFixture.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/export/BlobFilesWriter.h"

#include <QDir>
#include <QFile>

namespace {

// One naming expectation: the target path, the base name expected from it, and the file names
// expected for records 0 and 1.
struct NameCase
{
    const char *label;
    const char *target;
    const char *baseName;
    const char *first;
    const char *second;
};

// The number goes before the last dot of the file name only. "/d/a.b.dat" keeps "a." as its base
// and gives "/d/a.0.dat", while a dot in a folder name, as in "/d.x/blobs", is ignored and the
// number alone becomes the name.
const NameCase nameCases[] = {
    {"Extension", "/out/export.dat", "export.", "/out/export.0.dat", "/out/export.1.dat"},
    {"NoDot", "/d/blobs", "", "/d/0", "/d/1"},
    {"TwoDots", "/d/a.b.dat", "a.", "/d/a.0.dat", "/d/a.1.dat"},
    {"DotInFolderOnly", "/d.x/blobs", "", "/d.x/0", "/d.x/1"},
    {"NoFolder", "pic.png", "pic.", "pic.0.png", "pic.1.png"},
};

class BlobNames : public testing::TestWithParam<NameCase>
{
};

TEST_P(BlobNames, NamesFilesAfterTheTarget)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(BlobFilesWriter::ExportBaseName(c.target), c.baseName);
    EXPECT_EQ(BlobFilesWriter::blobFileName(c.target, 0), c.first);
    EXPECT_EQ(BlobFilesWriter::blobFileName(c.target, 1), c.second);
}

// The label becomes the suffix of the test name, so each label must be unique and a valid
// identifier.
INSTANTIATE_TEST_SUITE_P(Export, BlobNames, testing::ValuesIn(nameCases),
                         [](const auto &info) { return std::string(info.param.label); });

class BlobFilesTest : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        exec("CREATE TABLE pics (data BLOB, n INTEGER)");
        exec("INSERT INTO pics VALUES (X'00010203FF', 1)");
        exec("INSERT INTO pics VALUES (X'CAFE', 2)");
        // Installed after the base SetUp, so the export's messages are collected here in order
        // instead of being shown.
        TestServices::get().answers.message = [this](const QString &, const QString &text) { messages.append(text); };
    }

    QStringList messages;
};

TEST_F(BlobFilesTest, OneFilePerRecordAndASummary)
{
    const QString target = dir.file("export.dat");
    const BlobFilesWriter::Outcome outcome =
        BlobFilesWriter::WriteBlobFiles(&open("SELECT data, n FROM pics ORDER BY n"), target);
    EXPECT_EQ(contents(dir.file("export.0.dat")), QByteArray::fromHex("00010203FF"));
    EXPECT_EQ(contents(dir.file("export.1.dat")), QByteArray::fromHex("CAFE"));
    EXPECT_EQ(outcome.files, 2);
    // Blob size is the total of the bytes written: the five bytes of the first row plus the two of
    // the second give 7.
    EXPECT_EQ(messages, QStringList{"Success. Error code : No errors Blob size : 7"});
}

struct OutcomeCase
{
    const char *label;
    const char *sql;
    bool folderMissing;
    const char *message;
};

// In every case the output folder stays empty, and the message keeps its "Success." prefix even
// when the error code names a failure.
const OutcomeCase outcomeCases[] = {
    {"NoRecords", "SELECT data FROM pics WHERE n > 5", false, "Success. Error code : No errors Blob size : 0"},
    {"NotABlobField", "SELECT n, data FROM pics", false,
     "Success. Error code : Field is not of BLOB type  Blob size : 0"},
    {"FolderMissing", "SELECT data FROM pics", true, "Success. Error code : Unknown error Blob size : 0"},
};

class BlobOutcomes : public BlobFilesTest, public testing::WithParamInterface<OutcomeCase>
{
};

TEST_P(BlobOutcomes, WritesNoFileAndSaysWhy)
{
    const OutcomeCase &c = GetParam();
    TempDir out;
    // "gone" is never created, so the write fails at the folder.
    const QString target = c.folderMissing ? out.file("gone/x.bin") : out.file("x.bin");
    const BlobFilesWriter::Outcome outcome = BlobFilesWriter::WriteBlobFiles(&open(c.sql), target);
    EXPECT_EQ(messages, QStringList{c.message});
    // Folders are listed as well as files, so a created subfolder would also fail the test.
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    // A record that cannot be saved does not stop the walk.
    EXPECT_EQ(outcome.files, std::string_view(c.label) == "NoRecords" ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Export, BlobOutcomes, testing::ValuesIn(outcomeCases),
                         [](const auto &info) { return std::string(info.param.label); });

// When error is set, summary() gives "Exception" and the error text alone, dropping the code and
// the size.
TEST(BlobSummary, ExceptionReplacesTheSummary)
{
    BlobFilesWriter::Outcome outcome;
    outcome.error = "disk full";
    EXPECT_EQ(BlobFilesWriter::summary(outcome), "Exception disk full");
}

} // namespace
