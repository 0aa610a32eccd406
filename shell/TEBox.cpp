/*
 * Shows one error in a modal frameless box: the class and message in a read-only memo, with links,
 * a Continue button and a menu to save the text or end the program. The box closes through CloseMe
 * with the Tag value of whatever closed it. Escape and reject give 0; Continue, Ignore and the web
 * search give 1. "Ignore all similar" gives 6 and also records the shown pair, which IsIgnored
 * checks later. Erclass and Emsg are read when the box is shown, through showEvent and FormShow.
 * Ending the program goes through a terminator function that can be replaced.
 */
#include "shell/TEBox.h"

#include "foundation/controls/TGradient.h"
#include "foundation/text/TextFiles.h"
#include "platform/desktop/Desktop.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The box and its clickable controls carry their close code under this dynamic property.
const char *const TagProperty = "Tag";
const QByteArray SearchPrefix = "https://www.google.com/search?q=";
const QColor LinkColour(0x00, 0x40, 0x80);      // 0x804000 with red in the low byte
const QColor LinkHoverColour(0xA6, 0xCA, 0xF0); // the system's sky blue, 0xF0CAA6

// QLabel draws its text in the WindowText role, so changing it recolours the link.
void paintLink(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

std::function<void(int)> &terminator()
{
    static std::function<void(int)> end = [](int exitCode) {
        // Inside the main loop every running loop is told to return, so the program unwinds normally; before the
        // main loop has started there is nothing to return to.
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(exitCode);
        else
            std::exit(exitCode);
    };
    return end;
}

} // namespace

TEBox::TEBox(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle("Error");
    setModal(true);
    // Tag 0 on the box itself is the result that reject gives, so Escape and closing the window
    // both end with 0.
    setProperty(TagProperty, 0);
    resize(520, 260);

    ECLASS = new TGradient(this);
    ECLASS->setFixedHeight(29);
    ECLASS->setColorFirst(QColor(0x00, 0x80, 0xC0)); // 0xC08000 with red in the low byte
    ECLASS->setColorSecond(Qt::white);
    ECLASS->setFillDirection(TFillDirection::fdLeftToRight);
    ECLASS->setTextIdientX(5);
    ECLASS->setVerticalcentred(true);
    ECLASS->setCaption("ERROR");
    // A frameless box has no title bar; this filter lets the gradient strip drag it.
    ECLASS->installEventFilter(this);

    ExMes = new QPlainTextEdit(this);
    ExMes->setReadOnly(true);
    ExMes->setFrameShape(QFrame::NoFrame);
    ExMes->installEventFilter(this);
    // A tinted body sets the message apart from a white editor behind the box.
    QPalette body = ExMes->palette();
    body.setColor(QPalette::Base, BodyColour);
    ExMes->setPalette(body);

    // The frameless box draws its own border: the dialog's colour shows in the layout's margin.
    setAutoFillBackground(true);
    QPalette border = palette();
    border.setColor(QPalette::Window, BorderColour);
    setPalette(border);

    // A palette set on the dialog passes to its children, so the panel takes the application's
    // window colour back instead of the border colour set above.
    auto *panel = new QWidget(this);
    panel->setFixedHeight(72);
    panel->setAutoFillBackground(true);
    QPalette panelColours = panel->palette();
    panelColours.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    panel->setPalette(panelColours);

    // Ignore closes with 1, like Continue, and "ignore all similar" closes with 6. The search
    // link's 0 is never used, since its click runs Label4Click, which closes with 1.
    lb = makeLink("Ignore", 1, panel);
    Label1 = makeLink("Ignore and ignore all similar", 6, panel);
    Label4 = makeLink("Search in web", 0, panel);

    SpeedButton1 = new QToolButton(panel);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setToolTip("Copy to clipboard");
    SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));

    SkipButton = new QPushButton("Continue", panel);
    SkipButton->setProperty(TagProperty, 1);
    // As the default and auto-default button, Continue takes Enter; showEvent also gives it the
    // focus.
    SkipButton->setDefault(true);
    SkipButton->setAutoDefault(true);

    PopupMenu1 = new QMenu(this);
    QAction *save = PopupMenu1->addAction("Save error text to file");
    PopupMenu1->addSeparator();
    QAction *terminate = PopupMenu1->addAction("Terminate program");
    SkipMenuButton = new QToolButton(panel);
    SkipMenuButton->setArrowType(Qt::DownArrow);
    // InstantPopup opens the menu on press, since the button has no action of its own.
    SkipMenuButton->setPopupMode(QToolButton::InstantPopup);
    SkipMenuButton->setMenu(PopupMenu1);

    auto *links = new QVBoxLayout;
    links->setSpacing(2);
    links->addWidget(lb);
    links->addWidget(Label1);
    links->addWidget(Label4);
    auto *buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(10, 4, 10, 4);
    buttons->addLayout(links);
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(SkipButton);
    buttons->addWidget(SkipMenuButton);
    buttons->setSpacing(4);

    auto *layout = new QVBoxLayout(this);
    // The BorderWidth margin on every side is where the border colour shows.
    layout->setContentsMargins(BorderWidth, BorderWidth, BorderWidth, BorderWidth);
    layout->setSpacing(0);
    layout->addWidget(ECLASS);
    layout->addWidget(ExMes, 1);
    layout->addWidget(panel);

    connect(SpeedButton1, &QToolButton::clicked, this, &TEBox::SpeedButton1Click);
    connect(SkipButton, &QPushButton::clicked, this, [this] { CloseMe(SkipButton->property(TagProperty).toInt()); });
    connect(save, &QAction::triggered, this, &TEBox::Saveerrortexttofile1Click);
    connect(terminate, &QAction::triggered, this, &TEBox::TerminateProgramClick);
}

QLabel *TEBox::makeLink(const QString &text, int tag, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty(TagProperty, tag);
    label->setCursor(Qt::PointingHandCursor);
    paintLink(label, LinkColour);
    label->installEventFilter(this);
    return label;
}

bool TEBox::IsIgnored(const QString &ErrClass, const QString &ErrText) const
{
    // Matches only the exact pair of class and text recorded by an "ignore all similar" close.
    return m_ignored.contains({ErrClass, ErrText});
}

void TEBox::FormShow()
{
    ECLASS->setCaption("ERROR");
    // The unconverted text is kept for the web search and for saving to a file.
    m_memoText = Erclass + TextFiles::LineEnd + Emsg;
    QString shown = m_memoText;
    // CRLF is replaced before lone CR; in the other order, each CRLF would become two breaks. For
    // example, "a\r\nb\rc" shows as three lines.
    shown.replace("\r\n", "\n").replace('\r', '\n');
    ExMes->setPlainText(shown);
    // Each showing starts from the Continue result with no termination requested, so nothing
    // carries over from the previous error.
    Keyresult = 1;
    m_terminate = false;
    // The shown pair is kept apart from Erclass and Emsg, so "ignore all similar" records what the
    // user saw even if those fields change before the box closes.
    m_shownClass = Erclass;
    m_shownMsg = Emsg;
}

void TEBox::showEvent(QShowEvent *event)
{
    FormShow();
    if (QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    SkipButton->setFocus();
    QDialog::showEvent(event);
}

void TEBox::CloseMe(int tag)
{
    Keyresult = tag;
    // Only code 6 adds to the ignored pairs. Every code becomes the value that exec returns.
    if (tag == 6)
        m_ignored.insert({m_shownClass, m_shownMsg});
    done(tag);
}

void TEBox::reject()
{
    CloseMe(property(TagProperty).toInt());
}

void TEBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TEBox::eventFilter(QObject *watched, QEvent *event)
{
    // The box sees the memo's keys first, so Enter and Escape close it wherever the focus is.
    if (watched == ExMes && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SkipButton->click();
            return true;
        }
    }

    if (watched == ECLASS) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_dragging = true;
            // The press point inside the strip is kept, so the box follows the pointer while the
            // button is held. Press and release are consumed, and a move is consumed only while
            // dragging.
            m_dragOffset = static_cast<QMouseEvent *>(event)->position().toPoint();
            return true;
        case QEvent::MouseMove:
            if (m_dragging)
                move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
            return m_dragging;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            m_dragOffset = QPoint();
            return true;
        default:
            break;
        }
    }

    auto *label = qobject_cast<QLabel *>(watched);
    // Only the three links react: the hover colour on entering, the normal colour on leaving, and
    // an action on a left-button release.
    if (label && (label == lb || label == Label1 || label == Label4)) {
        if (event->type() == QEvent::Enter)
            paintLink(label, LinkHoverColour);
        else if (event->type() == QEvent::Leave)
            paintLink(label, LinkColour);
        else if (event->type() == QEvent::MouseButtonRelease &&
                 static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (label == Label4)
                Label4Click();
            else
                CloseMe(label->property(TagProperty).toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEBox::SpeedButton1Click()
{
    ExMes->selectAll();
    ExMes->copy();
}

QUrl TEBox::SearchAddress() const
{
    QString query = m_memoText;
    // The text is cut at MaxSearchLength characters. If the cut falls between the halves of a
    // surrogate pair, the lone high half is dropped so the query stays valid text.
    if (query.size() > MaxSearchLength) {
        query.truncate(MaxSearchLength);
        if (query.back().isHighSurrogate())
            query.chop(1);
    }
    // The query is percent-encoded as UTF-8 before being joined to the prefix, so StrictMode
    // receives an address that is already encoded.
    return QUrl::fromEncoded(SearchPrefix + QUrl::toPercentEncoding(query), QUrl::StrictMode);
}

void TEBox::Label4Click()
{
    Keyresult = 1;
    // A search that cannot be opened is not worth a second error.
    Desktop::instance().openUrl(SearchAddress());
    CloseMe(1);
}

bool TEBox::SaveErrorText(const QString &file) const
{
    try {
        // The text passes through splitLines and joinLines before encoding, so the file's line
        // breaks are the ones joinLines writes. Only std::exception failures are turned into
        // false.
        TextFiles::writeWholeFile(file, TextFiles::encode(TextFiles::joinLines(TextFiles::splitLines(m_memoText))));
        return true;
    } catch (const std::exception &) {
        return false; // the caller tells the user; the box raises nothing itself
    }
}

void TEBox::Saveerrortexttofile1Click()
{
    QFileDialog SaveDlg(this, "Save error text to file");
    SaveDlg.setAcceptMode(QFileDialog::AcceptSave);
    SaveDlg.setDefaultSuffix("txt");
    SaveDlg.setNameFilter("Text files (*.txt)");
    // Cancelling, or accepting with no file, saves nothing. setDefaultSuffix adds .txt to a name
    // that has no suffix.
    if (SaveDlg.exec() != QDialog::Accepted || SaveDlg.selectedFiles().isEmpty())
        return;
    const QString file = SaveDlg.selectedFiles().constFirst();
    if (!SaveErrorText(file))
        QMessageBox::warning(this, "Error", QString("The error text could not be written to %1").arg(file));
}

void TEBox::TerminateProgramClick()
{
    if (QMessageBox::question(this, "Error", "Terminate the program?") != QMessageBox::Yes)
        return;
    // The box only records the request and closes with 1; it does not end the program itself.
    m_terminate = true;
    CloseMe(1);
}

void TEBox::Terminate(int exitCode)
{
    // Ends through whatever function setTerminator installed last, by default the one defined
    // above.
    terminator()(exitCode);
}

std::function<void(int)> TEBox::setTerminator(std::function<void(int)> replacement)
{
    // The previous function is returned so the caller can put it back.
    std::function<void(int)> previous = terminator();
    terminator() = std::move(replacement);
    return previous;
}
