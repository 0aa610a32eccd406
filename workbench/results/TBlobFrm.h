#pragma once

#include <QByteArray>
#include <QDialog>

class ActionTable;
class QAction;
class QLabel;
class QStatusBar;
class QTabWidget;
class QToolBar;
class SyntaxEditor;

// The modal BLOB viewer: one value shown as text and as a picture, saved to or loaded from a file. One
// viewer serves the whole run; its buffer holds the last value shown.
class TBlobFrm : public QDialog
{
    Q_OBJECT

public:
    explicit TBlobFrm(QWidget *parent = nullptr);

    static TBlobFrm &instance();

    // The value shown. wideText marks UTF-16 text (wide character columns), which opens decoded as such.
    const QByteArray &Sm() const { return m_sm; }
    void setValue(const QByteArray &bytes, bool wideText);
    // Shows the buffer on both pages, as the viewer does when it opens.
    void showValue();

    SyntaxEditor *BlobText() const { return m_blobText; }
    QLabel *BlobImage() const { return m_blobImage; }
    QStatusBar *Status() const { return m_status; }
    QTabWidget *pages() const { return m_pages; }
    QAction *action(const QString &name) const;

    // Commands.
    void SaveBlob();
    void LoadBlob();
    void CopyText();
    void SelectAll();
    void FilterMe();
    void ChangetoUTF8();

    // The buffer to and from a file; throw std::runtime_error when the file cannot be written or read.
    void saveTo(const QString &fileName) const;
    void loadFrom(const QString &fileName);

    // Removes Unicode control characters but carriage return, line feed and tab.
    static QString filterControls(const QString &text);
    // The bytes read as UTF-16 little-endian text, a leading byte-order mark skipped.
    static QString utf16Text(const QByteArray &bytes);
    // True for bytes that hold UTF-16 text: a UTF-16 byte-order mark, or code units of which many have a
    // zero high byte and none is zero.
    static bool looksLikeUtf16(const QByteArray &bytes);

private:
    void createActions();

    QByteArray m_sm;
    bool m_wideText = false;
    QToolBar *m_toolBar;
    QTabWidget *m_pages;
    SyntaxEditor *m_blobText;
    QLabel *m_blobImage;
    QStatusBar *m_status;
    ActionTable *m_actions = nullptr;
};
