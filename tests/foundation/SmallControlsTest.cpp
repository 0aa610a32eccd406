/*
 * Drives the small foundation controls through real Qt widgets and modal dialogs, then checks what
 * they report back. A test that opens a dialog first queues an answer with onModalDialog and then
 * makes the blocking call. The queued timer fires inside the dialog's event loop, finds the active
 * modal widget and accepts or rejects it. FindStrategy is checked for forwarding, for having no
 * window, and for dropping a window once it is deleted. The colour-selector fixture clears its
 * registry key before each test, so stored() sees only what that test saved and gives -1 when
 * nothing was saved.
 */
#include "foundation/controls/FindStrategy.h"
#include "foundation/controls/TColorSelector.h"
#include "foundation/controls/TDirBrowser.h"
#include "foundation/controls/TExSplitter.h"
#include "platform/registry/Registry.h"
#include "tests/support/TempDir.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the action on the next modal dialog once it is showing.
void onModalDialog(std::function<void(QDialog *)> action)
{
    // A zero-delay timer runs only once an event loop spins, which happens while the test is
    // blocked in the dialog. If no modal widget is active yet, it queues itself again instead of
    // failing, so the action waits until the dialog is showing.
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            onModalDialog(action);
            return;
        }
        action(dialog);
    });
}

// Also a QWidget, so it can be shown, closed and deleted like a real window. Each Find appends its
// text, so a test can see which window received which search.
class SearchWindow : public QWidget, public IFindStrategy
{
public:
    void Find(const QString &text) override { searched.append(text); }
    QStringList searched;
};

TEST(FindStrategyTest, PassesTheTextToTheChosenWindow)
{
    SearchWindow first;
    SearchWindow second;
    // The constructor's window is the first target and SetStrategy swaps it. Each search goes only
    // to the window chosen at that moment: abc reaches first and def reaches second.
    FindStrategy strategy(&first);
    strategy.ExecuteFind("abc");
    strategy.SetStrategy(&second);
    strategy.ExecuteFind("def");
    EXPECT_EQ(first.searched, QStringList{"abc"});
    EXPECT_EQ(second.searched, QStringList{"def"});
}

TEST(FindStrategyTest, NothingHappensWithoutAWindow)
{
    FindStrategy strategy;
    EXPECT_EQ(strategy.SelectedStrategy(), nullptr);
    EXPECT_NO_FATAL_FAILURE(strategy.ExecuteFind("abc"));
}

TEST(FindStrategyTest, SearchAfterTheWindowClosedDoesNothing)
{
    auto *window = new SearchWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    FindStrategy strategy(window);
    window->show();
    window->close();
    // Delivering the pending DeferredDelete events destroys the window now rather than on a later
    // loop turn, so the strategy must already have let go of it by the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(strategy.SelectedStrategy(), nullptr);
    strategy.ExecuteFind("abc"); // would touch freed memory if the window were not watched
}

TEST(TExSplitterTest, LeftDoubleClickOnTheHandleIsReported)
{
    TExSplitter splitter(Qt::Horizontal);
    splitter.addWidget(new QLabel("left"));
    splitter.addWidget(new QLabel("right"));
    splitter.resize(200, 100);
    splitter.show();
    // Mouse events reach a handle only once the window is laid out and exposed. handle(1) is the
    // handle between the two labels.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));
    QSignalSpy spy(&splitter, &TExSplitter::OnDblClick);
    // A right-button double-click must be ignored. Only the left button emits OnDblClick, carrying
    // the splitter itself as its argument.
    QTest::mouseDClick(splitter.handle(1), Qt::RightButton);
    EXPECT_EQ(spy.count(), 0);
    QTest::mouseDClick(splitter.handle(1), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<QObject *>(), &splitter);
}

TEST(TDirBrowserTest, CancelKeepsTheFolder)
{
    TDirBrowser browser;
    browser.setTitle("Pick");
    // The directory is only a starting value and need not exist. A rejected dialog must leave it
    // unchanged and make Execute return false.
    browser.setDirectory("/previous");
    onModalDialog([](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Pick");
        dialog->reject();
    });
    EXPECT_FALSE(browser.Execute());
    EXPECT_EQ(browser.Directory(), "/previous");
}

TEST(TDirBrowserTest, PickedFolderBecomesTheDirectory)
{
    // The subfolder must exist before the file dialog can be switched to it.
    TempDir dir;
    QDir().mkpath(dir.file("chosen"));
    TDirBrowser browser;
    browser.setDirectory(dir.path());
    const QString chosen = dir.file("chosen");
    onModalDialog([chosen](QDialog *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        ASSERT_NE(files, nullptr);
        files->setDirectory(chosen);
        dialog->accept();
    });
    EXPECT_TRUE(browser.Execute());
    // Canonical paths are compared so that a temporary folder reached through a symlink still
    // compares equal.
    EXPECT_EQ(QDir(browser.Directory()).canonicalPath(), QDir(chosen).canonicalPath());
}

class TColorSelectorTest : public testing::Test
{
protected:
    // Deleting the key before each test keeps a colour saved by one test from being read by the
    // next.
    void SetUp() override
    {
        Registry registry;
        registry.deleteKey("\\Software\\Tesmar\\Colors");
    }

    static void answer(bool accept, const QColor &colour = QColor())
    {
        onModalDialog([accept, colour](QDialog *dialog) {
            if (!accept) {
                dialog->reject();
                return;
            }
            // The chosen colour is set before accepting, so it becomes the dialog's result.
            qobject_cast<QColorDialog *>(dialog)->setCurrentColor(colour);
            dialog->accept();
        });
    }

    static qint32 stored()
    {
        Registry registry;
        // -1 means nothing was saved: either the key or the named value is absent.
        if (!registry.openKeyReadOnly("\\Software\\Tesmar\\Colors") || !registry.valueExists("Colors"))
            return -1;
        return registry.readInteger("Colors");
    }
};

TEST_F(TColorSelectorTest, DefaultsAndColourOrder)
{
    TColorSelector selector;
    EXPECT_EQ(selector.size(), QSize(20, 20));
    // Colours are 0xBBGGRR integers: the default 0xFF0000 is blue, and fromQColor puts red in the
    // low byte, so (0x12, 0x34, 0x56) packs to 0x563412.
    EXPECT_EQ(selector.SelectedColor(), 0xFF0000);
    EXPECT_EQ(TColorSelector::toQColor(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(TColorSelector::fromQColor(QColor(0x12, 0x34, 0x56)), 0x563412);
    EXPECT_EQ(selector.RegistryPath(), "Software\\Tesmar\\Colors");
    EXPECT_EQ(selector.RegistryName(), "Colors");
    EXPECT_EQ(selector.SaveMethod(), TSaveMethod::SmNone);
}

TEST_F(TColorSelectorTest, ClickChoosesAndSavesTheColour)
{
    TColorSelector selector;
    selector.setSaveMethod(TSaveMethod::SmRegistry);
    QSignalSpy after(&selector, &TColorSelector::OnAfterSelectColor);
    answer(true, QColor(0x10, 0x20, 0x30));
    QTest::mouseClick(&selector, Qt::LeftButton);
    // Red 0x10, green 0x20 and blue 0x30 pack to 0x302010. A second selector loading from the
    // registry must read that same value back.
    EXPECT_EQ(selector.SelectedColor(), 0x302010);
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(stored(), 0x302010);

    TColorSelector other;
    other.setSaveMethod(TSaveMethod::SmRegistry);
    other.LoadColor();
    EXPECT_EQ(other.SelectedColor(), 0x302010);
}

TEST_F(TColorSelectorTest, CancelKeepsTheColourButStillNotifiesAndSaves)
{
    TColorSelector selector;
    selector.setSelectedColor(0x00FF00);
    selector.setSaveMethod(TSaveMethod::SmRegistry);
    QSignalSpy after(&selector, &TColorSelector::OnAfterSelectColor);
    answer(false);
    // Cancelling keeps the old colour, yet OnAfterSelectColor is still expected to fire and the
    // unchanged colour is still saved.
    selector.SelectColor();
    EXPECT_EQ(selector.SelectedColor(), 0x00FF00);
    EXPECT_EQ(after.count(), 1);
    EXPECT_EQ(stored(), 0x00FF00);
}

TEST_F(TColorSelectorTest, WithoutRegistryNothingIsStored)
{
    TColorSelector selector;
    answer(true, QColor(1, 2, 3));
    // Under the default SmNone, choosing a colour changes the selection but writes nothing to the
    // registry.
    selector.SelectColor();
    EXPECT_EQ(selector.SelectedColor(), 0x030201);
    EXPECT_EQ(stored(), -1);
}

} // namespace
