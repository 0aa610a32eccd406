/*
 * Drives the single export window through its buttons, keys and static entry points and checks
 * what reaches the fixture: dialog setups, the answered file, messages and reported failures.
 * SetUp sends FormControl errors into `failures` instead of the previous handler, and TearDown
 * restores that handler and resets the instance so no chosen format or dataset carries into the
 * next test. Non-modal tests bind a dataset with `shown()` and click. Modal tests post a
 * zero-delay timer before `showFor`, so the timer's lambda runs inside the modal loop and ends it
 * by clicking Next.
 */
#include "foundation/controls/TGradient.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "tests/transfer/ExportWizardFixture.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/export/TWzdExt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace {

class ExportWindow : public ExportWizardFixture
{
protected:
    void SetUp() override
    {
        ExportWizardFixture::SetUp();
        // The old handler is kept so TearDown can put it back; the message is recorded and the
        // second argument ignored, so a failed export is counted rather than shown.
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { failures.append(message); });
    }

    void TearDown() override
    {
        // The handler is restored before the instance is reset, and the instance is reset so the
        // next `instance()` call builds a fresh window; the modal test shows that the chosen
        // format otherwise survives.
        FormControl::setErrorHandler(previousHandler);
        TWzdExt::resetInstance();
        ExportWizardFixture::TearDown();
    }

    // The window shown without a modal loop, for the dataset.
    TWzdExt &shown()
    {
        // `instance()` builds the window on first use; the template test relies on that first
        // call.
        TWzdExt *window = TWzdExt::instance();
        window->setNewDS(&open("SELECT id, name FROM items ORDER BY id"));
        window->show();
        // This is EXPECT rather than ASSERT because the helper returns a reference; clicks sent
        // before exposure may not reach the widgets.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return *window;
    }

    FormControl::ErrorHandler previousHandler;
    QStringList failures;
};

TEST_F(ExportWindow, ShowsOnePageOfEightFormatsWithTheFirstChosen)
{
    TWzdExt &window = shown();
    EXPECT_EQ(window.windowTitle(), "Export");
    ASSERT_EQ(window.PCont->count(), 1);
    EXPECT_EQ(window.PCont->tabText(0), "Select export format");
    // With a single page the tab bar stays hidden, so the only visible heading is the Info
    // caption.
    EXPECT_FALSE(window.PCont->tabBar()->isVisible());
    EXPECT_EQ(window.Info->Caption(), "Select export format");
    const QStringList captions{"Export as Text", "Export as CSV",     "Export as HTML", "Export as Excel",
                               "Export as XML",  "Export BLOB Field", "Export as JSON", "Generate insert SQL Script"};
    // The group holds the buttons under ids 0 to 7 in caption order, which is why `button(i)`
    // lines up with `captions.at(i)`.
    const QList<QAbstractButton *> buttons = window.FormatButtons->buttons();
    ASSERT_EQ(buttons.size(), captions.size());
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(window.FormatButtons->button(i)->text(), captions.at(i));
    // The first format, Text, starts out chosen.
    EXPECT_EQ(window.formatIndex(), 0);
    EXPECT_EQ(window.NextBtn->text(), "Export");
    EXPECT_EQ(window.CloseBtn->text(), "Close");
}

TEST_F(ExportWindow, ExportWritesTheChosenFormatAndCloses)
{
    TWzdExt &window = shown();
    answer = dir.file("out.csv");
    // The format enum values double as the button ids in FormatButtons.
    QTest::mouseClick(window.FormatButtons->button(ExportWizard::Csv), Qt::LeftButton);
    QTest::mouseClick(window.NextBtn, Qt::LeftButton);
    ASSERT_EQ(setups.size(), 1);
    // The dialog suggests `export.csv`, but the writer uses the path given by `answer`.
    EXPECT_EQ(setups.first().fileName, "export.csv");
    // The written file joins the CSV lines with CRLF.
    EXPECT_TRUE(contents(answer).startsWith("id,name\r\n1,Tom's\r\n"));
    EXPECT_EQ(messages, QStringList{"Succesfull"});
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(ExportWindow, CancelledDialogStillClosesTheWindow)
{
    TWzdExt &window = shown();
    // No answer is set and no format is clicked, so the dialog is cancelled, yet the window still
    // hides without a success message.
    QTest::mouseClick(window.NextBtn, Qt::LeftButton);
    EXPECT_EQ(setups.size(), 1);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ExportWindow, CloseAndEscapeCloseWithoutExporting)
{
    TWzdExt &window = shown();
    QTest::mouseClick(window.CloseBtn, Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
    // `shown()` reshows the same instance, so `window` still refers to it.
    shown();
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(setups.isEmpty());
}

TEST_F(ExportWindow, FailedExportLeavesTheWindowOpenWithTheError)
{
    // The stored Excel group setting and a target that holds plain text instead of a workbook make
    // this export fail; the single failure goes to the handler and the window stays up.
    Cfg::SetInt(ExportWizard::ExcelGroupSetting, 1);
    answer = dir.file("text.xlsx");
    put(answer, "no workbook");
    TWzdExt &window = shown();
    QTest::mouseClick(window.FormatButtons->button(ExportWizard::Excel), Qt::LeftButton);
    QTest::mouseClick(window.NextBtn, Qt::LeftButton);
    EXPECT_EQ(failures.size(), 1);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(ExportWindow, ModalShowingKeepsTheLastFormatAndForgetsTheDataset)
{
    TCustomADODataSet &data = open("SELECT id FROM items");
    answer = dir.file("out.json");
    QList<int> seen;
    // Each modal showing: note the chosen format, choose JSON, export.
    const auto exportOnce = [&] {
        // The timer fires only once `showFor` has entered its modal loop, and clicking Next there
        // ends that loop.
        QTimer::singleShot(0, [&] {
            TWzdExt *window = TWzdExt::instance();
            seen.append(window->formatIndex());
            window->setFormatIndex(ExportWizard::Json);
            window->NextBtn->click();
        });
        TWzdExt::showFor(&data, nullptr);
    };
    exportOnce();
    exportOnce();
    // The second showing starts on JSON, which the first showing chose, so the format persists
    // between showings.
    EXPECT_EQ(seen, (QList<int>{0, ExportWizard::Json}));
    EXPECT_EQ(messages, (QStringList{"Succesfull", "Succesfull"}));
    // After a modal showing the window no longer holds the dataset.
    EXPECT_EQ(TWzdExt::instance()->NewDS(), nullptr);
}

TEST_F(ExportWindow, NoDatasetShowsNothing)
{
    // A null dataset makes both entry points return without showing the window or opening a
    // dialog.
    TWzdExt::showFor(nullptr, nullptr);
    TWzdExt::showExportWizard();
    EXPECT_TRUE(setups.isEmpty());
    EXPECT_FALSE(TWzdExt::instance()->isVisible());
}

TEST_F(ExportWindow, ExportCommandOpensTheWindowForTheActiveData)
{
    answer = dir.file("out.sql");
    QTimer::singleShot(0, [] {
        TWzdExt::instance()->setFormatIndex(ExportWizard::InsertScript);
        TWzdExt::instance()->NextBtn->click();
    });
    // The one selected row becomes a single INSERT line ending in CRLF.
    TWzdExt::showFor(&open("SELECT id FROM items WHERE id = 1"), QApplication::activeWindow());
    EXPECT_EQ(contents(answer), "INSERT INTO ExportTable VALUES (1);\r\n");
}

TEST_F(ExportWindow, FirstShowingWritesAMissingTemplate)
{
    // With the template deleted, building the instance writes a new one that loads as a one-sheet
    // workbook.
    QFile::remove(ExportWizard::templatePath());
    TWzdExt::instance();
    EXPECT_EQ(XlsxWorkbook::load(ExportWizard::templatePath()).sheetCount(), 1);
}

} // namespace
