// The program's Yes/No questions: the button Enter presses, and the answer the user's click gives.
#include "app/AppDialogs.h"

#include <QPushButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// One question: which of the two confirm calls is used, which button the test clicks, the default
// button expected, and the answer expected.
struct ConfirmCase
{
    const char *name;
    bool noByDefault;
    QMessageBox::StandardButton clicked;
    QMessageBox::StandardButton expectedDefault;
    bool expectedAnswer;
};

// The expected default depends only on noByDefault and the expected answer only on the clicked
// button; clicking the non-default button is covered for both calls.
const ConfirmCase confirmCases[] = {
    {"YesIsTheDefault", false, QMessageBox::Yes, QMessageBox::Yes, true},
    {"NoClickedOnAYesDefault", false, QMessageBox::No, QMessageBox::Yes, false},
    {"SafeQuestionDefaultsToNo", true, QMessageBox::No, QMessageBox::No, false},
    {"SafeQuestionAnsweredYes", true, QMessageBox::Yes, QMessageBox::No, true},
};

class ConfirmDefaults : public testing::TestWithParam<ConfirmCase>
{
};

TEST_P(ConfirmDefaults, TheBoxOffersItsDefaultAndGivesTheClickedAnswer)
{
    const ConfirmCase &c = GetParam();
    QString text;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // The confirm calls block in a modal loop, so a timer polling every 20 ms inside that loop
    // finds the box and answers it.
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Stopping first makes the box be read and clicked only once, even if another tick fires
        // before it closes.
        watch.stop();
        text = box->text();
        // The default is recorded before the click, while the box still exists.
        defaultButton = box->standardButton(box->defaultButton());
        // This assumes the box has both Yes and No buttons; button() would return null for a
        // missing one.
        box->button(c.clicked)->click();
    });
    watch.start();
    AppDialogs dialogs;
    const bool answer = c.noByDefault ? dialogs.confirmNoByDefault(QStringLiteral("Reload?"), nullptr)
                                      : dialogs.confirm(QStringLiteral("Reload?"), nullptr);
    EXPECT_EQ(text, QStringLiteral("Reload?"));
    EXPECT_EQ(defaultButton, c.expectedDefault);
    EXPECT_EQ(answer, c.expectedAnswer);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConfirmDefaults, testing::ValuesIn(confirmCases),
                         [](const testing::TestParamInfo<ConfirmCase> &info) { return info.param.name; });

} // namespace
