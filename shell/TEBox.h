#pragma once

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QSet>

#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TGradient;

// The error box: a borderless modal window with the failure's class and message. The user closes it, copies or
// saves the text, looks it up on the web, ignores this failure for the rest of the run or ends the program.
class TEBox : public QDialog
{
    Q_OBJECT

public:
    static constexpr int BorderWidth = 2;
    static inline const QColor BorderColour = QColor(0x00, 0x80, 0xC0);
    static inline const QColor BodyColour = QColor(0xFF, 0xF6, 0xE8);

    explicit TEBox(QWidget *parent = nullptr);

    void SetErrorText(const QString &ErrText) { Emsg = ErrText; }
    void SetErrorClass(const QString &ErrClass) { Erclass = ErrClass; }
    // How the box was closed: the Tag of the command used (1 "Ignore" and "Continue", 6 "Ignore and ignore all
    // similar"), 0 for Escape.
    int GetResult() const { return Keyresult; }
    QString ErrorClass() const { return Erclass; }
    QString ErrorText() const { return Emsg; }
    // The text on screen.
    QString MemoText() const { return m_memoText; }

    bool IsIgnored(const QString &ErrClass, const QString &ErrText) const;
    // True after "Terminate program" was confirmed; the caller of the box ends the program.
    bool TerminateRequested() const { return m_terminate; }

    void CloseMe(int tag);
    void SpeedButton1Click();
    void Label4Click();
    void Saveerrortexttofile1Click();
    void TerminateProgramClick();
    // Writes the text on screen to the file, a CR LF after each line; false when it could not be written.
    bool SaveErrorText(const QString &file) const;
    // The web-search address of the text on screen.
    QUrl SearchAddress() const;

    // Ends the program with the exit code; tests put a recorder in its place.
    static void Terminate(int exitCode);
    static std::function<void(int)> setTerminator(std::function<void(int)> terminator);

    static constexpr int MaxSearchLength = 1000;

    TGradient *ECLASS;
    QPlainTextEdit *ExMes;
    QLabel *lb;
    QLabel *Label1;
    QLabel *Label4;
    QToolButton *SpeedButton1;
    QPushButton *SkipButton;
    QToolButton *SkipMenuButton;
    QMenu *PopupMenu1;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *makeLink(const QString &text, int tag, QWidget *parent);
    void FormShow();

    QString Erclass;
    QString Emsg;
    int Keyresult = 1;
    QString m_memoText;
    QString m_shownClass;
    QString m_shownMsg;
    QSet<QPair<QString, QString>> m_ignored;
    bool m_terminate = false;
    bool m_dragging = false;
    QPoint m_dragOffset;
};
