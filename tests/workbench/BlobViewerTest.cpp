/*
 * Drives the TBlobFrm BLOB viewer directly. setValue fills its byte buffer, read back through Sm,
 * and chooses between the image page and the text page. Actions found by name switch the text
 * decoding, filter control characters, and save or load the buffer through file dialogs whose
 * answers TestServices supplies. The last test goes through TExForm::BlobBySender on a query grid
 * backed by SqliteFixture and reads the open viewer from a zero-delay timer.
 */
#include "platform/ado/TADOQuery.h"
#include "tests/support/TestServices.h"
#include "tests/workbench/ResultsFixture.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/results/DataGrid.h"
#include "workbench/results/TBlobFrm.h"
#include "workbench/results/TExForm.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

namespace {

// A 4 × 3 red PNG built in memory, so the image page has a known size to check.
QByteArray pngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray utf16Bytes(const QString &text, bool bom)
{
    // Writes each UTF-16 code unit low byte first, optionally after the FF FE byte-order mark.
    QByteArray bytes = bom ? QByteArray("\xFF\xFE") : QByteArray();
    for (const QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

class BlobViewer : public testing::Test
{
protected:
    TBlobFrm viewer;
};

TEST_F(BlobViewer, ShowsAPictureOnTheImagePage)
{
    const QByteArray png = pngBytes();
    viewer.setValue(png, false);
    ASSERT_FALSE(viewer.BlobImage()->pixmap().isNull());
    EXPECT_EQ(viewer.BlobImage()->pixmap().size(), QSize(4, 3));
    // The status bar shows the buffer length in bytes.
    EXPECT_EQ(viewer.Status()->currentMessage(), " Size :" + QString::number(png.size()));

    viewer.setValue("plain words", false);
    EXPECT_TRUE(viewer.BlobImage()->pixmap().isNull()) << "no picture of an earlier value stays";
    EXPECT_EQ(viewer.BlobText()->text(), "plain words");
}

struct TextCase
{
    const char *label;
    QByteArray bytes;
    bool wide;
    QString shown;   // the text page after opening
    QString asUtf16; // after "UTF8"
};

// asUtf16 reads the raw bytes as little-endian UTF-16. AB (0x41 0x42) becomes U+4241. The five
// bytes of the last case pair into 0x6163 and 0xC366, and the odd fifth byte is dropped.
const TextCase textCases[] = {
    {"Utf16WithMark", utf16Bytes(QString::fromUtf8("h\xc3\xa9llo \xe2\x82\xac"), true), false,
     QString::fromUtf8("h\xc3\xa9llo \xe2\x82\xac"), QString::fromUtf8("h\xc3\xa9llo \xe2\x82\xac")},
    {"Utf16WithoutMark", utf16Bytes("Tevrandi text", false), false, "Tevrandi text", "Tevrandi text"},
    {"WideColumn", utf16Bytes("AB", false), true, "AB", "AB"},
    {"EightBitText", QByteArray("AB"), false, "AB", QString(QChar(0x4241))},
    {"Utf8Text", QByteArray("caf\xc3\xa9"), false, QString::fromUtf8("caf\xc3\xa9"),
     QString(QChar(0x6163)) + QChar(0xC366)},
};

class BlobViewerText : public BlobViewer, public testing::WithParamInterface<TextCase>
{
};

TEST_P(BlobViewerText, ShowsTheTextPageAndUtf16OnRequest)
{
    const TextCase &c = GetParam();
    viewer.setValue(c.bytes, c.wide);
    EXPECT_EQ(viewer.BlobText()->text(), c.shown);
    viewer.action("ChangetoUTF8")->trigger();
    EXPECT_EQ(viewer.BlobText()->text(), c.asUtf16);
    EXPECT_EQ(viewer.Sm(), c.bytes) << "the buffer is not changed by showing";
}

INSTANTIATE_TEST_SUITE_P(Values, BlobViewerText, testing::ValuesIn(textCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(BlobViewer, FilterRemovesOnlyControlCharacters)
{
    const QString text = QString::fromUtf8("a\x01"
                                           "b\r\n\tc\x7f"
                                           "d\xc2\x85"
                                           "e\xe2\x80\x8b"
                                           "f\xc3\xa9\x1b");
    // Worked example: U+0001, DEL, the C1 control U+0085 and ESC are removed, while CR, LF, tab,
    // the zero-width space and é stay.
    EXPECT_EQ(TBlobFrm::filterControls(text), QString::fromUtf8("ab\r\n\tcde\xe2\x80\x8b"
                                                                "f\xc3\xa9"));
    viewer.BlobText()->setText(text);
    viewer.action("FilterMe")->trigger();
    EXPECT_EQ(viewer.BlobText()->text(), QString::fromUtf8("ab\r\n\tcde\xe2\x80\x8b"
                                                           "f\xc3\xa9"));
}

TEST_F(BlobViewer, SavesAndLoadsTheBufferBytes)
{
    TempDir dir;
    const QByteArray png = pngBytes();
    viewer.setValue(png, false);
    const QString target = dir.file("saved.png");
    // The save dialog is answered with target instead of being shown.
    TestServices::get().answers.saveFileName = [&](const FileDialogSetup &) { return target; };
    viewer.action("SaveBlob")->trigger();
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), png);

    const QString other = dir.file("other.txt");
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("loaded");
    file.close();
    // LoadBlob is hidden in this state, yet it still runs when triggered.
    EXPECT_FALSE(viewer.action("LoadBlob")->isVisible());
    TestServices::get().answers.openFileName = [&](const FileDialogSetup &) { return other; };
    viewer.action("LoadBlob")->trigger();
    EXPECT_EQ(viewer.Sm(), QByteArray("loaded"));
    EXPECT_EQ(viewer.BlobText()->text(), "loaded");
    EXPECT_TRUE(viewer.BlobImage()->pixmap().isNull());

    // loadFrom on a file that does not exist keeps the earlier buffer.
    viewer.loadFrom(dir.file("missing"));
    EXPECT_EQ(viewer.Sm(), QByteArray("loaded")) << "a missing file changes nothing";
}

class BlobBySender : public SqliteFixture
{
};

TEST_F(BlobBySender, OpensTheViewerOnTheCurrentBlobCell)
{
    exec("CREATE TABLE pics (id integer, pic blob)");
    TADOQuery insert;
    insert.setConnection(&connection);
    insert.setSql("INSERT INTO pics VALUES (1, ?)");
    insert.parameters().createParameter("p", TFieldType::ftBlob, TParameterDirection::pdInput, 0, pngBytes());
    insert.ExecSQL();

    TExForm form;
    form.setSelected(&connection);
    form.setText("select id, pic from pics");
    form.openQuery(false, false);
    DataGrid &grid = *form.SelfGrid();

    QByteArray shown;
    bool pictureShown = false;
    // BlobBySender is expected to show the viewer and run its event loop. This zero-delay timer
    // fires inside that loop, copies what the viewer holds and rejects it so the call can return.
    QTimer::singleShot(0, [&] {
        TBlobFrm &viewer = TBlobFrm::instance();
        shown = viewer.Sm();
        pictureShown = !viewer.BlobImage()->pixmap().isNull();
        viewer.reject();
    });
    grid.setCurrentIndex(grid.model()->index(0, 1));
    TExForm::BlobBySender(grid);
    EXPECT_EQ(shown, pngBytes());
    EXPECT_TRUE(pictureShown);

    // A cell that is no BLOB opens nothing.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    bool opened = false;
    QTimer::singleShot(0, [&] {
        opened = TBlobFrm::instance().isVisible();
        TBlobFrm::instance().reject();
    });
    TExForm::BlobBySender(grid);
    // Processes events so the queued timer still runs when no viewer was opened; it then finds the
    // viewer hidden.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
}

} // namespace
