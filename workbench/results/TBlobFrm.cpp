/*
 * Shows one BLOB value held as raw bytes in the buffer, both as text in a syntax editor and as a
 * picture on a second tab, and moves it to and from files. setValue or loadFrom replaces the
 * buffer and calls showValue, which fills both pages and switches the text page to a UTF-16 decode
 * when the value is marked or detected as wide text. The toolbar commands act on the buffer or on
 * the text page. One viewer is created on first use and kept for the rest of the run.
 */
#include "workbench/results/TBlobFrm.h"

#include "foundation/text/Translation.h"
#include "platform/files/AtomicFile.h"
#include "shell/ActionTable.h"
#include "shell/services/IDialogs.h"
#include "workbench/editor/SyntaxEditor.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A file dialog over a window.
FileDialogSetup fileDialogOver(QWidget *parent)
{
    // A default setup with only the parent set, so the file dialog opens over the viewer.
    FileDialogSetup setup;
    setup.parent = parent;
    return setup;
}

} // namespace

TBlobFrm::TBlobFrm(QWidget *parent)
    : QDialog(parent)
    , m_toolBar(new QToolBar(this))
    , m_pages(new QTabWidget(this))
    , m_blobText(new SyntaxEditor(this))
    , m_blobImage(new QLabel)
    , m_status(new QStatusBar(this))
{
    setObjectName(QStringLiteral("TBlobFrm"));
    setWindowTitle(QStringLiteral("Blob field viewer"));
    resize(640, 480);
    // The object names give callers and tests stable names to find the viewer's parts by.
    m_blobText->setObjectName(QStringLiteral("BlobText"));
    m_blobImage->setObjectName(QStringLiteral("BlobImage"));
    // Top-left alignment keeps a picture smaller than the page in the corner rather than centred.
    m_blobImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *scroll = new QScrollArea;
    // The scroll area takes the parentless label as its widget; resizable lets the label grow with
    // the page, while a larger picture scrolls.
    scroll->setWidget(m_blobImage);
    scroll->setWidgetResizable(true);
    m_pages->addTab(m_blobText, QStringLiteral("Text"));
    m_pages->addTab(scroll, QStringLiteral("Image"));
    m_status->setObjectName(QStringLiteral("Status"));
    m_status->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_status);
    createActions();
}

TBlobFrm &TBlobFrm::instance()
{
    // Created on first call with no parent and never deleted, so the same viewer, buffer included,
    // is reused each time a BLOB cell opens.
    static TBlobFrm *viewer = new TBlobFrm;
    return *viewer;
}

void TBlobFrm::createActions()
{
    m_actions = new ActionTable(this);
    m_actions->addPlace(QStringLiteral("toolbar"), m_toolBar);
    // Builds one toolbar action whose handler calls the given member; visible=false keeps a
    // command out of sight while it can still be found by name through action().
    const auto row = [this](const char *name, const char *caption, void (TBlobFrm::*handler)(), bool visible = true) {
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = QString::fromLatin1(caption),
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = {QStringLiteral("toolbar")},
                          .visible = visible};
    };
    m_actions->addAll({
        row("SaveBlob", "Save to file", &TBlobFrm::SaveBlob),
        row("LoadBlob", "Load blob from file", &TBlobFrm::LoadBlob, false),
        row("CopyText", "Copy text", &TBlobFrm::CopyText),
        row("SelectAll", "SelectAll", &TBlobFrm::SelectAll),
        row("FilterMe", "Filter", &TBlobFrm::FilterMe),
        row("ChangetoUTF8", "UTF8", &TBlobFrm::ChangetoUTF8),
    });
}

QAction *TBlobFrm::action(const QString &name) const
{
    return m_actions->action(name);
}

void TBlobFrm::setValue(const QByteArray &bytes, bool wideText)
{
    m_sm = bytes;
    m_wideText = wideText;
    showValue();
}

void TBlobFrm::showValue()
{
    // An empty value clears both pages and shows a size of 0, skipping the image and UTF-16
    // checks.
    if (m_sm.isEmpty()) {
        m_blobText->clear();
        m_blobImage->clear();
        m_status->showMessage(Translation::TranslateText(QStringLiteral(" Size :")) + QLatin1Char('0'));
        return;
    }
    try {
        // The editor reads a read-only buffer over the held bytes; a loading failure is reported,
        // and the picture check below still runs.
        QBuffer buffer(&m_sm);
        buffer.open(QIODevice::ReadOnly);
        m_blobText->loadFromDevice(buffer);
        m_status->showMessage(Translation::TranslateText(QStringLiteral(" Size :")) + QString::number(m_sm.size()));
    } catch (const std::exception &failure) {
        dialogs().message(QString(), QString::fromUtf8(failure.what()));
    }
    // A value that is no picture must not leave the picture of an earlier value in view.
    const QImage image = QImage::fromData(m_sm);
    if (image.isNull())
        m_blobImage->clear();
    else
        m_blobImage->setPixmap(QPixmap::fromImage(image));
    // Runs after the plain load, so a wide value replaces the text page with its UTF-16 decode;
    // for example a value marked wideText always switches, whatever its bytes.
    if (m_wideText || looksLikeUtf16(m_sm))
        ChangetoUTF8();
}

void TBlobFrm::saveTo(const QString &fileName) const
{
    AtomicFile::save(fileName, m_sm);
}

void TBlobFrm::loadFrom(const QString &fileName)
{
    // A file that does not exist leaves the current value as it is, without a message.
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, file.errorString()).toStdString());
    m_sm = file.readAll();
    // A value from a file is never marked wide, so only looksLikeUtf16 decides how it reads.
    m_wideText = false;
    showValue();
}

void TBlobFrm::SaveBlob()
{
    const QString fileName = dialogs().saveFileName(fileDialogOver(this));
    // An empty name means the dialog was cancelled; nothing is written.
    if (!fileName.isEmpty())
        saveTo(fileName);
}

void TBlobFrm::LoadBlob()
{
    const QString fileName = dialogs().openFileName(fileDialogOver(this));
    if (!fileName.isEmpty())
        loadFrom(fileName);
}

void TBlobFrm::CopyText()
{
    QApplication::clipboard()->setText(m_blobText->text());
}

void TBlobFrm::SelectAll()
{
    m_blobText->selectAll();
}

void TBlobFrm::FilterMe()
{
    // Works on the text page as it is shown, so it also filters a UTF-16 decode.
    m_blobText->setText(filterControls(m_blobText->text()));
}

void TBlobFrm::ChangetoUTF8()
{
    // Always decodes the buffer, whatever its contents; an odd last byte is dropped.
    m_blobText->setText(utf16Text(m_sm));
}

QString TBlobFrm::filterControls(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Drops only the Unicode Cc category; line breaks and tabs stay so the layout survives.
        if (c.category() != QChar::Other_Control || c == u'\r' || c == u'\n' || c == u'\t')
            result.append(c);
    }
    return result;
}

QString TBlobFrm::utf16Text(const QByteArray &bytes)
{
    qsizetype start = 0;
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        start = 2;
    // Each unit is low byte first: FF FE 41 00 skips the mark, gives 1 unit, and reads as "A".
    const qsizetype units = (bytes.size() - start) / 2;
    QString text(units, Qt::Uninitialized);
    for (qsizetype i = 0; i < units; ++i)
        text[i] = QChar(ushort(uchar(bytes[start + 2 * i]) | (uchar(bytes[start + 2 * i + 1]) << 8)));
    return text;
}

bool TBlobFrm::looksLikeUtf16(const QByteArray &bytes)
{
    if (bytes.size() >= 2 && uchar(bytes[0]) == 0xFF && uchar(bytes[1]) == 0xFE)
        return true;
    // Without a byte-order mark, an odd length or fewer than two bytes cannot be UTF-16.
    if (bytes.size() < 2 || bytes.size() % 2)
        return false;
    qsizetype zeroHigh = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        // A unit of two zero bytes is taken as binary data, not text.
        if (bytes[i] == 0 && bytes[i + 1] == 0)
            return false;
        if (bytes[i + 1] == 0)
            ++zeroHigh;
    }
    // At least a quarter of the units must have a zero high byte: "A\0B\0" gives 2 of 2 units, 8
    // >= 2, true; "ABCD" gives 0 of 2, false.
    return zeroHigh * 4 >= bytes.size() / 2;
}
