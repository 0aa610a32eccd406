/*
 * Checks that a confirmNoByDefault question, asked through the dialogs service with AppDialogs
 * installed, answers false when the user presses only Return, and that the box's default button is
 * No.
 */
#include "app/AppDialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(SafeAnswerQuestion, EnterAloneAnswersNo)
{
    AppDialogs dialogs;
    ServiceOverride<IDialogs> shown(dialogs);
    QString defaultButton;
    // A zero-delay timer runs once the modal loop of the question has started, which is when the
    // box is the active modal widget.
    QTimer::singleShot(0, [&defaultButton] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        QTest::keyClick(box, Qt::Key_Return);
    });
    EXPECT_FALSE(::dialogs().confirmNoByDefault("Delete selected connection?")) << "Enter alone deletes nothing";
    // The expected text comes from a standard No button, so the check holds in any Qt translation.
    EXPECT_EQ(defaultButton,
              QMessageBox(QMessageBox::Warning, "", "", QMessageBox::No).button(QMessageBox::No)->text());
}

} // namespace
