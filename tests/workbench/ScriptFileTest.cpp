/*
 * Checks that ScriptFile loads a script's bytes into text while remembering the text coding it
 * found, and saves text back in that same coding, so an untouched script keeps its exact bytes.
 * Each case writes raw bytes with put and loads them. It then compares text, coding and file name,
 * saves twice, and reads the result back with contents and with a fresh ScriptFile. Further tests
 * cover new files written by saveAs, failed writes that must leave the loaded file and name in
 * place, and outsideChange reporting edits, replacements and deletions made after the last load or
 * recordPresent.
 */
#include "workbench/files/ScriptFile.h"
#include "platform/files/FileError.h"
#include "tests/support/TempDir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Copies the string's 16-bit code units as raw bytes, two per unit, in the host's byte order, so a
// text of 5 characters gives 10 bytes.
QByteArray utf16le(const QString &text)
{
    return QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
}

QByteArray utf16be(const QString &text)
{
    QByteArray bytes = utf16le(text);
    // Swaps each pair of bytes to turn the order round, so a unit stored as 61 00 becomes 00 61;
    // the i + 1 bound stops before a lone last byte.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        std::swap(bytes[i], bytes[i + 1]);
    return bytes;
}

// Bytes of a literal that may hold NUL.
template <std::size_t N> QByteArray bytesOf(const char (&text)[N])
{
    // N - 1 leaves out the literal's closing NUL, and passing the length keeps the NULs inside it,
    // where a plain char pointer would stop.
    return QByteArray(text, qsizetype(N - 1));
}

// The character that stands for a byte that is not UTF-8.
QString rawByte(uchar byte)
{
    // The byte is added to a fixed high code point, so 0xFF gives 0x10FFFF; fromUcs4 with a count
    // of 1 turns that one code point into a QString.
    const char32_t code = 0x10FF00 + byte;
    return QString::fromUcs4(&code, 1);
}

// Built from UTF-8 bytes, so the expected texts do not depend on how this source's own characters
// are encoded.
const QString euro = QString::fromUtf8("\xE2\x82\xAC");
const QString umlauts = QString::fromUtf8("\xC3\xA4\xC3\xB6\xC3\xBC");
const QString cyrillic = QString::fromUtf8("\xD1\x8F");

TEST(ScriptFile, LoadAndSaveKeepTheTextCoding)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QString text;
        TextCoding coding;
        // Appended before saving again, and the bytes the file then holds.
        QString added;
        QByteArray saved;
    };
    // Mixes CR LF and LF line ends; the byte-exact first save shows that both are kept as they
    // are.
    const QString script = "select '" + umlauts + euro + "'\r\nfrom t\n";
    // In the Windows-1252 cases the bytes 0x81 and 0x9D load as the characters of the same number
    // and save back as those bytes, while adding a letter the code page lacks makes the whole file
    // UTF-8. An empty file counts as UTF-8. Bytes that are not valid UTF-8 load as rawByte
    // characters and are written back as the bytes they came from. Only the first mark sets the
    // coding: a second one stays in the text as U+FEFF.
    const Case cases[] = {
        {"UTF-8 without mark", script.toUtf8(), script, TextCoding::Utf8, "x", (script + "x").toUtf8()},
        {"UTF-8 with mark", "\xEF\xBB\xBF" + script.toUtf8(), script, TextCoding::Utf8Bom, "x",
         "\xEF\xBB\xBF" + (script + "x").toUtf8()},
        {"UTF-16 LE", "\xFF\xFE" + utf16le(script), script, TextCoding::Utf16LE, cyrillic,
         "\xFF\xFE" + utf16le(script + cyrillic)},
        {"UTF-16 BE", "\xFE\xFF" + utf16be(script), script, TextCoding::Utf16BE, cyrillic,
         "\xFE\xFF" + utf16be(script + cyrillic)},
        {"Windows-1252", "select '\xE4\xF6\xFC\x80' -- \x81\x9D", "select '" + umlauts + euro + "' -- \u0081\u009D",
         TextCoding::Windows1252, euro, "select '\xE4\xF6\xFC\x80' -- \x81\x9D\x80"},
        {"Windows-1252 given a letter it lacks", "caf\xE9", QString::fromUtf8("caf\xC3\xA9"), TextCoding::Windows1252,
         cyrillic, QString::fromUtf8("caf\xC3\xA9").toUtf8() + cyrillic.toUtf8()},
        {"empty file", "", "", TextCoding::Utf8, "x", "x"},
        {"UTF-8 holding a binary value", bytesOf("select '\xF0\x9F\x98\x80', _binary '\x00\xFF\x10'"),
         QString::fromUtf8("select '\xF0\x9F\x98\x80', _binary '") + QChar(0) + rawByte(0xFF) + QChar(0x10) + "'",
         TextCoding::Utf8WithRawBytes, cyrillic,
         bytesOf("select '\xF0\x9F\x98\x80', _binary '\x00\xFF\x10'") + cyrillic.toUtf8()},
        {"UTF-8 with mark before a zero-width no-break space", "\xEF\xBB\xBF\xEF\xBB\xBF" + script.toUtf8(),
         QChar(0xFEFF) + script, TextCoding::Utf8Bom, "x", "\xEF\xBB\xBF\xEF\xBB\xBF" + (script + "x").toUtf8()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh directory for each case, so no file from an earlier case is seen.
        TempDir dir;
        const QString path = dir.file("script.sql");
        put(path, c.file);
        ScriptFile file;
        EXPECT_EQ(file.load(path), c.text);
        EXPECT_EQ(file.coding(), c.coding);
        EXPECT_EQ(file.fileName(), path);

        // Saving the loaded text unchanged must reproduce the file byte for byte, mark and line
        // ends included.
        file.save(c.text);
        EXPECT_EQ(contents(path), c.file) << "unchanged text writes the same bytes";
        file.save(c.text + c.added);
        EXPECT_EQ(contents(path), c.saved);
        // A new ScriptFile knows nothing of the first one's coding, so the read back works from
        // the saved bytes alone.
        ScriptFile again;
        EXPECT_EQ(again.load(path), c.text + c.added);
    }
}

TEST(ScriptFile, NewScriptIsWrittenInUtf8WithoutMark)
{
    TempDir dir;
    ScriptFile file;
    file.saveAs(dir.file("new.sql"), "select '" + euro + "'");
    EXPECT_EQ(contents(dir.file("new.sql")), ("select '" + euro + "'").toUtf8());
    EXPECT_EQ(file.fileName(), dir.file("new.sql"));
    // 12 bytes: 8 for "select '", 3 for euro in UTF-8 and 1 for the closing quote.
    EXPECT_EQ(file.SavedSize(), 12);
    // Just after saveAs the recorded state matches the file, so nothing counts as changed from
    // outside.
    EXPECT_EQ(file.outsideChange(), ScriptFile::Outside::Unchanged);
}

TEST(ScriptFile, ANewScriptThatBeginsWithAZeroWidthNoBreakSpaceGetsAMarkAndReadsBack)
{
    TempDir dir;
    const QString text = QChar(0xFEFF) + QString("select 1");
    ScriptFile file;
    file.saveAs(dir.file("new.sql"), text);
    // Without a mark, the leading U+FEFF would be the first thing in the file and would be read as
    // the mark, as the double-mark case above shows; writing a mark in front keeps the character
    // in the text.
    EXPECT_EQ(file.coding(), TextCoding::Utf8Bom);
    EXPECT_EQ(ScriptFile().load(dir.file("new.sql")), text);
}

TEST(ScriptFile, FailedWriteLeavesTheFileAndTheTabAsTheyWere)
{
    struct Case
    {
        const char *name;
        const char *target;
    };
    // One target lies under a folder that does not exist, and the other is an existing folder.
    const Case cases[] = {
        {"folder missing", "missing/new.sql"},
        {"a folder in the way", "folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Made for every case, though only the second one targets it.
        QDir(dir.path()).mkdir("folder");
        put(dir.file("old.sql"), "old");
        ScriptFile file;
        file.load(dir.file("old.sql"));
        EXPECT_THROW(file.saveAs(dir.file(c.target), "new text"), FileError);
        // After the failed write the object still names the old file, and the old file's bytes are
        // untouched.
        EXPECT_EQ(file.fileName(), dir.file("old.sql"));
        EXPECT_EQ(contents(dir.file("old.sql")), "old");
    }
}

TEST(ScriptFile, OutsideChangeIsSeenBySizeOrTime)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &file)> change;
        ScriptFile::Outside outside;
    };
    // The same-size and rename cases write texts exactly as long as "select 1", so the size alone
    // cannot reveal their change.
    const Case cases[] = {
        {"untouched", [](const QString &) {}, ScriptFile::Outside::Unchanged},
        {"longer", [](const QString &f) { put(f, "select 10"); }, ScriptFile::Outside::Changed},
        {"same size, later time",
         [](const QString &f) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.write("select 2");
             // The write alone may keep the same modification time at the file system's
             // resolution, so the time is moved five seconds on.
             file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(5),
                              QFileDevice::FileModificationTime);
         },
         ScriptFile::Outside::Changed},
        {"replaced by a rename",
         [](const QString &f) {
             put(f + ".tmp", "select 3");
             QFile::remove(f);
             QFile::rename(f + ".tmp", f);
         },
         ScriptFile::Outside::Changed},
        {"deleted", [](const QString &f) { QFile::remove(f); }, ScriptFile::Outside::Missing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString path = dir.file("a.sql");
        put(path, "select 1");
        ScriptFile file;
        file.load(path);
        c.change(path);
        EXPECT_EQ(file.outsideChange(), c.outside);
        // recordPresent takes the file as it now is as the new baseline; the check is NE rather
        // than EQ Unchanged because a deleted file still reports Missing.
        file.recordPresent();
        EXPECT_NE(file.outsideChange(), ScriptFile::Outside::Changed) << "recorded state is the new normal";
    }
}

} // namespace
