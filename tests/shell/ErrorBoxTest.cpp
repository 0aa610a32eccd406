/*
 * Tests the shared error box from FormControl::EBox and the routes that lead to it: direct
 * ShowErrorMsg calls, exceptions thrown from slots wrapped by guarded, a replaceable error handler
 * and failures reported from another thread. ShowErrorMsg only returns once the box has closed, so
 * each test first schedules its interaction with whileBoxShown, which polls on a timer for the
 * active modal widget, and only then raises the failure. The fixture watches the box with a
 * ShowCounter and holds a RecordingDesktop, so tests can count how often the box appeared and
 * inspect the URLs it opened. Parameterised suites cover the closing commands, both answers to the
 * termination question and the reported exception class names.
 */
#include "foundation/system/HttpError.h"
#include "platform/desktop/RecordingDesktop.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TEBox.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <thread>

namespace {

// A type of its own, so the reported class is its demangled name with the namespace, "(anonymous
// namespace)::DiskFull", as the guarded-slot tests expect.
struct DiskFull : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// Counts how often the box appears.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget *box)
        : m_box(box)
    {
        // The filter sees the box's events before the box does; the destructor removes it again.
        box->installEventFilter(this);
    }
    ~ShowCounter() override { m_box->removeEventFilter(this); }

    // Only Show counts, and Show comes only when the box turns visible; a second failure while the
    // box is up therefore leaves the count at 1. Returning false lets every event reach the box as
    // usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++shows;
        return false;
    }

    int shows = 0;

private:
    QWidget *m_box;
};

// Runs the action once the modal widget of the given type is showing; a box still open after the action is closed
// so that a failing test cannot hang.
template <typename Widget> void whenShown(std::function<void(Widget *)> action)
{
    // Polls every 10 ms: while no visible widget of the wanted type is the active modal widget,
    // the lambda reschedules itself, so the action runs only once ShowErrorMsg has the box up.
    QTimer::singleShot(10, [action] {
        auto *widget = qobject_cast<Widget *>(QApplication::activeModalWidget());
        if (!widget || !widget->isVisible()) {
            whenShown<Widget>(action);
            return;
        }
        action(widget);
    });
}

void whileBoxShown(std::function<void(TEBox *)> action)
{
    whenShown<TEBox>([action](TEBox *box) {
        action(box);
        // A QMessageBox as the active modal widget is a question the action itself raised, as in
        // the termination test, so no failure is added then.
        if (box->isVisible() && !QApplication::activeModalWidget()->inherits("QMessageBox")) {
            ADD_FAILURE() << "the box was still open";
            box->CloseMe(1);
        }
    });
}

class ErrorBoxTest : public testing::Test
{
protected:
    // Members are initialised in declaration order, so the box exists before the counter below
    // installs its filter on it.
    TEBox *box = FormControl::EBox();
    ShowCounter counter{box};
    RecordingDesktop desktop;
};

TEST_F(ErrorBoxTest, SecondFailureWhileShownOpensNoSecondBox)
{
    bool checked = false;
    whileBoxShown([&](TEBox *shown) {
        // Reported while the first box is still open: the error fields take the second failure,
        // the memo keeps the first, and no second box appears. The memo text joins class and
        // message with "\r\n", while the editor's plain text shows "\n".
        FormControl::ShowErrorMsg("second failure", "Second");
        EXPECT_EQ(shown->MemoText(), "First\r\nfirst failure");
        EXPECT_EQ(shown->ExMes->toPlainText(), "First\nfirst failure");
        EXPECT_EQ(shown->ErrorText(), "second failure");
        EXPECT_EQ(shown->ErrorClass(), "Second");
        checked = true;
        shown->CloseMe(1);
    });
    FormControl::ShowErrorMsg("first failure", "First");
    EXPECT_TRUE(checked);
    EXPECT_EQ(counter.shows, 1);
    EXPECT_FALSE(box->isVisible());
}

struct CloseCase
{
    const char *name;
    std::function<void(TEBox *)> close;
    int result;
};

// Lets googletest print a case by its name; the std::function member could not be printed
// otherwise.
void PrintTo(const CloseCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClosingCommand : public ErrorBoxTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(ClosingCommand, ClosesTheBoxWithItsTag)
{
    whileBoxShown(GetParam().close);
    FormControl::ShowErrorMsg(QString("closing by %1").arg(GetParam().name), "Cls");
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->GetResult(), GetParam().result);
}

// The result is what GetResult reports after closing: 1 for ignore, continue and Enter, 6 for
// ignore all, 0 for Escape. Enter and Escape are also sent to the memo to show it passes them on
// rather than swallowing them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosingCommand,
    testing::Values(CloseCase{"ignore", [](TEBox *b) { QTest::mouseClick(b->lb, Qt::LeftButton); }, 1},
                    CloseCase{"ignore_all", [](TEBox *b) { QTest::mouseClick(b->Label1, Qt::LeftButton); }, 6},
                    CloseCase{"continue", [](TEBox *b) { QTest::mouseClick(b->SkipButton, Qt::LeftButton); }, 1},
                    CloseCase{"enter", [](TEBox *b) { QTest::keyClick(b, Qt::Key_Return); }, 1},
                    CloseCase{"enter_in_memo", [](TEBox *b) { QTest::keyClick(b->ExMes, Qt::Key_Return); }, 1},
                    CloseCase{"escape", [](TEBox *b) { QTest::keyClick(b, Qt::Key_Escape); }, 0},
                    CloseCase{"escape_in_memo", [](TEBox *b) { QTest::keyClick(b->ExMes, Qt::Key_Escape); }, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(ErrorBoxTest, SearchInWebEncodesTheWholeText)
{
    // Label4 opens one search and closes the box with result 1. The query is class, "\r\n",
    // message, fully percent-encoded: "::" becomes %3A%3A, the line break %0D%0A, and &, ", #, ?,
    // +, = and % are escaped too.
    whileBoxShown([](TEBox *shown) { QTest::mouseClick(shown->Label4, Qt::LeftButton); });
    FormControl::ShowErrorMsg("line 1\nline 2 & \"x\" #?+=%", "My::Error");
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->GetResult(), 1);
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0].kind, RecordingDesktop::Kind::OpenUrl);
    EXPECT_EQ(
        desktop.calls[0].target.toStdString(),
        "https://www.google.com/search?q=My%3A%3AError%0D%0Aline%201%0Aline%202%20%26%20%22x%22%20%23%3F%2B%3D%25");
}

TEST_F(ErrorBoxTest, SearchTextIsCutToAThousandCharacters)
{
    whileBoxShown([](TEBox *shown) { QTest::mouseClick(shown->Label4, Qt::LeftButton); });
    FormControl::ShowErrorMsg(QString(3000, 'x'), "Long");
    ASSERT_EQ(desktop.calls.size(), 1);
    const QUrl url(desktop.calls[0].target);
    // The fully encoded query reads "q=..."; mid(2) drops "q=" before decoding.
    const QString query = QUrl::fromPercentEncoding(url.query(QUrl::FullyEncoded).mid(2).toLatin1());
    // The class and its "\r\n" (6 characters) count toward the limit: with 3000 x's the query
    // keeps only MaxSearchLength - 6 of them.
    EXPECT_EQ(query, "Long\r\n" + QString(TEBox::MaxSearchLength - 6, 'x'));
}

TEST_F(ErrorBoxTest, ExceptionInAGuardedSlotReachesTheBox)
{
    QPushButton button;
    // guarded catches what the slot throws and hands it on as a failure, so the click returns
    // normally and the box shows the exception's class and text.
    QObject::connect(&button, &QPushButton::clicked, guarded([] { throw DiskFull("disk full"); }));
    QString shownText;
    whileBoxShown([&](TEBox *shown) {
        shownText = shown->MemoText();
        shown->CloseMe(1);
    });
    button.click();
    EXPECT_EQ(shownText, "(anonymous namespace)::DiskFull\r\ndisk full");
}

TEST_F(ErrorBoxTest, ReplacedHandlerReceivesFailuresInsteadOfTheBox)
{
    QStringList recorded;
    // setErrorHandler returns the handler it replaces; it is put back after the click so later
    // tests see the box again. The box never appears while the replacement is installed.
    auto previous = FormControl::setErrorHandler(
        [&](const QString &msg, const QString &cls) { recorded.append(cls + ": " + msg); });
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, guarded([] { throw DiskFull("disk full"); }));
    button.click();
    FormControl::setErrorHandler(previous);
    EXPECT_EQ(recorded, QStringList{"(anonymous namespace)::DiskFull: disk full"});
    EXPECT_EQ(counter.shows, 0);
}

class Counter : public QObject
{
public:
    // Takes no arguments; connected to valueChanged(int) it shows that guarded drops arguments the
    // method does not take.
    void fail() { throw HttpError("no answer", 504); }
};

TEST_F(ErrorBoxTest, GuardAcceptsMethodsAndSignalsWithMoreArguments)
{
    QSpinBox spin;
    Counter counter;
    QObject::connect(&spin, &QSpinBox::valueChanged, &counter, guarded(&counter, &Counter::fail));
    QStringList shown;
    whileBoxShown([&](TEBox *b) {
        shown.append(b->MemoText());
        b->CloseMe(1);
    });
    // Only the method is connected yet: one failure, one box.
    spin.setValue(5);
    QObject::connect(&spin, &QSpinBox::valueChanged, guarded([](int value) { throw value; }));
    whileBoxShown([&](TEBox *b) {
        shown.append(b->MemoText());
        b->CloseMe(1);
    });
    whileBoxShown([&](TEBox *b) {
        shown.append(b->MemoText());
        b->CloseMe(1);
    });
    // Both connections fire now, giving two boxes closed in turn by the two scheduled actions. The
    // lambda throws an int, which is no std::exception, so its memo has an empty class and
    // "Unknown error".
    spin.setValue(6);
    EXPECT_EQ(shown, (QStringList{"HttpError\r\nno answer", "HttpError\r\nno answer", "\r\nUnknown error"}));
}

TEST_F(ErrorBoxTest, IgnoreAllSimilarHidesTheSameFailureForTheRun)
{
    // Label1 is ignore all (result 6): the same message with the same class then shows no box,
    // while the same message with another class still does, so both must match.
    whileBoxShown([](TEBox *b) { QTest::mouseClick(b->Label1, Qt::LeftButton); });
    FormControl::ShowErrorMsg("same failure", "Same");
    EXPECT_EQ(counter.shows, 1);
    FormControl::ShowErrorMsg("same failure", "Same");
    EXPECT_EQ(counter.shows, 1);

    whileBoxShown([](TEBox *b) { b->CloseMe(1); });
    FormControl::ShowErrorMsg("same failure", "Other class");
    EXPECT_EQ(counter.shows, 2);
}

struct TerminateCase
{
    const char *name;
    // The button pressed in the termination question; ended says whether the terminator was
    // called.
    QMessageBox::StandardButton answer;
    bool ended;
};

void PrintTo(const TerminateCase &c, std::ostream *os)
{
    *os << c.name;
}

class TerminateProgram : public ErrorBoxTest, public testing::WithParamInterface<TerminateCase>
{
};

TEST_P(TerminateProgram, AsksBeforeEndingWithAFailureCode)
{
    QList<int> exitCodes;
    // The terminator is replaced by one that records the exit code, so a confirmed end does not
    // stop the test run; the previous one is restored after the box closes.
    auto previous = TEBox::setTerminator([&](int code) { exitCodes.append(code); });
    const QMessageBox::StandardButton answer = GetParam().answer;
    whileBoxShown([answer](TEBox *b) {
        // Scheduled before the trigger, because the question runs its own modal loop and the
        // trigger returns only once it is answered.
        whenShown<QMessageBox>([answer](QMessageBox *question) { question->button(answer)->click(); });
        b->PopupMenu1->actions().last()->trigger();
        // Declining leaves the box open, so it is closed here.
        if (b->isVisible())
            b->CloseMe(1);
    });
    FormControl::ShowErrorMsg("fatal", "Fatal");
    TEBox::setTerminator(previous);
    if (GetParam().ended) {
        ASSERT_EQ(exitCodes.size(), 1);
        EXPECT_NE(exitCodes[0], 0);
    } else {
        EXPECT_TRUE(exitCodes.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TerminateProgram,
                         testing::Values(TerminateCase{"confirmed", QMessageBox::Yes, true},
                                         TerminateCase{"declined", QMessageBox::No, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ErrorBoxTest, TextIsCopiedAndSaved)
{
    TempDir dir;
    const QString file = dir.file("error.txt");
    bool saved = false;
    whileBoxShown([&](TEBox *b) {
        QTest::mouseClick(b->SpeedButton1, Qt::LeftButton);
        // SpeedButton1 copies class and message joined by "\n" with the message's "\r\n" turned to
        // "\n"; the saved file uses "\r\n" line ends, with one after the last line.
        saved = b->SaveErrorText(file);
        b->CloseMe(1);
    });
    FormControl::ShowErrorMsg("line 1\r\nline 2", "Cls");
    EXPECT_EQ(QApplication::clipboard()->text(), "Cls\nline 1\nline 2");
    ASSERT_TRUE(saved);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "Cls\r\nline 1\r\nline 2\r\n");
    // A folder that does not exist makes saving fail with false.
    EXPECT_FALSE(box->SaveErrorText(dir.file("missing/folder/error.txt")));
}

TEST_F(ErrorBoxTest, FailureOnAnotherThreadIsShownByTheMainThread)
{
    whileBoxShown([](TEBox *b) { b->CloseMe(1); });
    std::thread worker([] { FormControl::ShowErrorMsg("worker failed", "Worker"); });
    worker.join();
    // The call on the worker returns without showing anything; the main thread shows the box
    // later, as it processes events.
    EXPECT_EQ(counter.shows, 0);
    // Waits up to 200 × 10 ms, two seconds, for the box.
    for (int i = 0; i < 200 && counter.shows == 0; ++i)
        QTest::qWait(10);
    EXPECT_EQ(counter.shows, 1);
    EXPECT_EQ(box->MemoText(), "Worker\r\nworker failed");
}

struct ClassCase
{
    const char *name;
    std::function<void()> raise;
    QString className;
};

void PrintTo(const ClassCase &c, std::ostream *os)
{
    *os << c.name;
}

class ClassName : public testing::TestWithParam<ClassCase>
{
};

TEST_P(ClassName, IsTheDemangledType)
{
    try {
        GetParam().raise();
    } catch (const std::exception &e) {
        // ClassNameOf names the thrown type, not the caught one: out_of_range caught as
        // std::exception still reports std::out_of_range.
        EXPECT_EQ(FormControl::ClassNameOf(e), GetParam().className);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClassName,
    testing::Values(ClassCase{"standard", [] { throw std::runtime_error("x"); }, "std::runtime_error"},
                    ClassCase{"ours", [] { throw HttpError("x"); }, "HttpError"},
                    ClassCase{"derived", [] { throw std::out_of_range("x"); }, "std::out_of_range"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// The box stands out from a white editor behind it: a border in its own colour around a tinted body.
TEST(ErrorBoxLook, HasABorderAndATintedBody)
{
    TEBox box;
    box.resize(400, 200);
    // grab renders the box offscreen; the pixel at the left edge, half-way down, lies on the
    // border, and (5, 5) of the memo's viewport lies in its body.
    const QImage image = box.grab().toImage();
    const QColor corner = image.pixelColor(0, image.height() / 2);
    EXPECT_EQ(corner, TEBox::BorderColour);
    const QColor body = box.ExMes->viewport()->grab().toImage().pixelColor(5, 5);
    EXPECT_NE(body, QColor(Qt::white));
    EXPECT_EQ(body, TEBox::BodyColour);
}

} // namespace
