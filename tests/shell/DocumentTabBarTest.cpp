#include "shell/DocumentTabBar.h"
#include "shell/DocumentStrip.h"
#include "shell/FormFactory.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A shown strip of three document pages and the plus page, the second page active.
class DocumentTabBarTest : public testing::Test
{
protected:
    void SetUp() override
    {
        strip.resize(700, 300);
        FormFactory::setPageBin(&strip);
        for (const char *caption : {"orders.sql", "customers.sql", "notes"})
            strip.addTab(new QWidget, QString::fromLatin1(caption));
        FormFactory::CreatePlusPage();
        strip.setCurrentIndex(1);
        strip.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
        bar = strip.documentTabBar();
    }
    void TearDown() override { FormFactory::setPageBin(nullptr); }

    DocumentStrip strip;
    DocumentTabBar *bar = nullptr;
};

enum class Gesture { ClickCross, PressCrossReleaseOnCaption, ClickCaption };

struct GestureCase
{
    const char *name;
    int tab;
    Gesture gesture;
    // The close asked for, -1 none; the active tab afterwards.
    int closed;
    int active;
};

class DocumentTabBarGestureTest : public DocumentTabBarTest, public testing::WithParamInterface<GestureCase>
{
};

TEST_P(DocumentTabBarGestureTest, OnlyAClickOnACrossAsksToCloseItsTab)
{
    const GestureCase &c = GetParam();
    QSignalSpy closes(&strip, &QTabWidget::tabCloseRequested);
    QSignalSpy clicks(&strip, &QTabWidget::tabBarClicked);
    const QRect cross = bar->crossRect(c.tab);
    ASSERT_FALSE(cross.isEmpty());
    ASSERT_TRUE(bar->tabRect(c.tab).contains(cross));
    // A point on the caption, clear of the cross.
    const QPoint caption(bar->tabRect(c.tab).left() + 6, bar->tabRect(c.tab).center().y());
    ASSERT_FALSE(cross.contains(caption));
    switch (c.gesture) {
    case Gesture::ClickCross:
        QTest::mouseClick(bar, Qt::LeftButton, {}, cross.center());
        break;
    case Gesture::PressCrossReleaseOnCaption:
        QTest::mousePress(bar, Qt::LeftButton, {}, cross.center());
        QTest::mouseMove(bar, caption);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, caption);
        break;
    case Gesture::ClickCaption:
        QTest::mouseClick(bar, Qt::LeftButton, {}, caption);
        break;
    }
    if (c.closed < 0) {
        EXPECT_EQ(closes.count(), 0);
    } else {
        ASSERT_EQ(closes.count(), 1);
        EXPECT_EQ(closes.front().front().toInt(), c.closed);
    }
    // A press on a cross is no click on its tab.
    EXPECT_EQ(clicks.count(), c.gesture == Gesture::ClickCaption ? 1 : 0);
    EXPECT_EQ(strip.currentIndex(), c.active);
}

INSTANTIATE_TEST_SUITE_P(Gestures, DocumentTabBarGestureTest,
                         testing::Values(GestureCase{"CrossOfTheActiveTab", 1, Gesture::ClickCross, 1, 1},
                                         GestureCase{"CrossOfAnotherTab", 2, Gesture::ClickCross, 2, 1},
                                         GestureCase{"PressOnCrossLetGoElsewhere", 0,
                                                     Gesture::PressCrossReleaseOnCaption, -1, 1},
                                         GestureCase{"CaptionOfAnotherTab", 0, Gesture::ClickCaption, -1, 0}),
                         [](const testing::TestParamInfo<GestureCase> &info) { return info.param.name; });

// Each document tab is laid out as a tab with Qt's own cross button would be: as wide, with the cross in the
// button's place. The plus page has none.
TEST_F(DocumentTabBarTest, CrossesSitWhereCrossButtonsWouldAndThePlusPageHasNone)
{
    QTabWidget reference;
    reference.setTabsClosable(true);
    reference.resize(strip.size());
    for (int i = 0; i < 3; ++i)
        reference.addTab(new QWidget, strip.tabText(i));
    reference.setCurrentIndex(1);
    reference.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&reference));
    // Plain, and with the main window's look: document mode and a style sheet on the selected tab.
    for (const bool styled : {false, true}) {
        SCOPED_TRACE(styled);
        for (QTabWidget *widget : {static_cast<QTabWidget *>(&strip), &reference}) {
            widget->setDocumentMode(styled);
            widget->setStyleSheet(styled ? QStringLiteral("QTabBar::tab:selected { border-top: 3px solid #FF8000; }")
                                         : QString());
        }
        QApplication::processEvents();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            const QWidget *button = reference.tabBar()->tabButton(i, QTabBar::RightSide);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(bar->tabRect(i), reference.tabBar()->tabRect(i));
            EXPECT_EQ(bar->crossRect(i), button->geometry());
        }
    }
    ASSERT_TRUE(FormFactory::isPlusPage(&strip, 3));
    EXPECT_TRUE(bar->crossRect(3).isEmpty());
    QSignalSpy closes(&strip, &QTabWidget::tabCloseRequested);
    const QRect plus = bar->tabRect(3);
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(plus.right() - 4, plus.center().y()));
    EXPECT_EQ(closes.count(), 0);
}

} // namespace
