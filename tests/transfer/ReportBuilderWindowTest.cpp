/*
 * Exercises the report builder window on top of ReportFixture: saving reports, loading them back
 * into the editor, generating HTML pages, nesting reports, and reordering or deleting them.
 * Reports are saved through the window's own fields and Save button. Opened pages are checked
 * through the fixture's recorded desktop calls. Error boxes are recorded as "caption|text".
 * TearDown fails any test that leaves entries in failures, so a test that expects a failure clears
 * the list itself.
 */
#include "shell/FormFactory.h"
#include "tests/support/TestServices.h"
#include "tests/transfer/ReportFixture.h"
#include "transfer/report/TRepoForm.h"
#include "workbench/editor/SyntaxEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>

namespace {

class ReportBuilderWindow : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        TestServices::get().answers.error = [this](const QString &caption, const QString &text) {
            messages.append(caption + "|" + text);
        };
    }

    // The window singleton and the form factory are reset before the fixture's own TearDown runs.
    void TearDown() override
    {
        TRepoForm::resetInstance();
        FormFactory::reset();
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        ReportFixture::TearDown();
    }

    // Waits until the window is exposed so mouse clicks reach it, then selects the fixture's
    // connection.
    TRepoForm &shown()
    {
        TRepoForm *form = TRepoForm::instance();
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
        form->ConnectionList->setCurrentIndex(form->ConnectionList->findText(ConnectionName));
        return *form;
    }

    // Each saved name is added with its report extension to the fixture's usedNames.
    void type(TRepoForm &form, const QString &title, const QString &name, const QString &sql)
    {
        form.ReportTitle->setText(title);
        form.ReportFileName->setText(name);
        form.SqlScript->setText(sql);
        usedNames.append(ReportFiles::withExtension(name, ReportFiles::ReportExtension));
        QTest::mouseClick(form.SaveButton, Qt::LeftButton);
    }

    // Clicks the centre of the row inside the viewport, so selection goes through the tree's mouse
    // handling as a user's click would.
    void clickRow(QTreeWidget *list, int row)
    {
        const QRect rect = list->visualItemRect(list->topLevelItem(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QStringList messages;
};

// A new report is listed as Simple with run count 0. PrepareReport empties the editor to "Unknown
// report". A row click then loads the saved title, the file name and the SQL without its trailing
// semicolon.
TEST_F(ReportBuilderWindow, SavesEditsAndRunsAReport)
{
    TRepoForm &form = shown();
    EXPECT_EQ(form.windowTitle(), "Report builder");
    EXPECT_TRUE(form.Warning->isVisible());
    EXPECT_TRUE(form.Pages->isTabVisible(0));
    EXPECT_FALSE(form.Pages->isTabVisible(1));

    type(form, "Sales", "sales", "SELECT id, item FROM sales ORDER BY id;");
    ASSERT_EQ(form.ReportList->topLevelItemCount(), 1);
    const QTreeWidgetItem *row = form.ReportList->topLevelItem(0);
    EXPECT_EQ(row->text(TRepoForm::FileNameColumn), "sales.rep");
    EXPECT_EQ(row->text(TRepoForm::TitleColumn), "Sales");
    EXPECT_EQ(row->text(TRepoForm::TypeColumn), "Simple");
    EXPECT_EQ(row->text(TRepoForm::RunCountColumn), "0");

    form.PrepareReport("SELECT 2", TestDatabases::sqliteOdbcString(database));
    EXPECT_EQ(form.ReportTitle->text(), "Unknown report");
    EXPECT_EQ(form.ReportFileName->text(), "");
    clickRow(form.ReportList, 0);
    EXPECT_EQ(form.ReportTitle->text(), "Sales");
    EXPECT_EQ(form.ReportFileName->text(), "sales.rep");
    EXPECT_EQ(form.SqlScript->text(), "SELECT id, item FROM sales ORDER BY id");

    // Generating and running writes sales.htm with the data HTML-escaped and opens it once. It
    // also raises the run count to 1 and lists the page among the results.
    form.action("GenerateAndRun")->trigger();
    const QString page = ReportFiles::ResultDir() + "sales.htm";
    EXPECT_TRUE(read(page).contains("&lt;b&gt;Bold&lt;/b&gt; &amp; co"));
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls.at(0).kind, RecordingDesktop::Kind::OpenFile);
    EXPECT_EQ(QFileInfo(desktop.calls.at(0).target), QFileInfo(page));
    EXPECT_EQ(form.ReportList->topLevelItem(0)->text(TRepoForm::RunCountColumn), "1");
    ASSERT_EQ(form.ResultList->topLevelItemCount(), 1);
    EXPECT_EQ(form.ResultList->topLevelItem(0)->text(0), "sales.htm");

    // The page is shown as text, never as markup of the data.
    form.ResultList->setCurrentItem(form.ResultList->topLevelItem(0));
    EXPECT_TRUE(form.Preview->toPlainText().contains("<b>Bold</b> & co"));
}

// With no row selected, GenerateReport returns an empty name, writes no page and counts no run.
TEST_F(ReportBuilderWindow, GenerateWithoutSelectionWritesNothing)
{
    TRepoForm &form = shown();
    type(form, "Sales", "sales", "SELECT 1");
    form.ReportList->clearSelection();
    EXPECT_EQ(form.GenerateReport(), "");
    EXPECT_EQ(form.ResultList->topLevelItemCount(), 0);
    EXPECT_EQ(ReportFiles::RunCount("sales.rep"), 0);
}

TEST_F(ReportBuilderWindow, SaveWithoutFileNameAsksForOne)
{
    TRepoForm &form = shown();
    form.ReportFileName->clear();
    QTest::mouseClick(form.SaveButton, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Error|Enter report file name"});
    EXPECT_EQ(form.ReportList->topLevelItemCount(), 0);
}

// Ticking Nested shows the second tab, listing the other saved reports unchecked. After reloading,
// the list also holds both.rep, three items in all, and only tea.rep is ticked.
TEST_F(ReportBuilderWindow, NestedReportTicksItsParts)
{
    TRepoForm &form = shown();
    type(form, "Tea", "tea", "SELECT item FROM sales WHERE id = 1");
    type(form, "Bold", "bold", "SELECT item FROM sales WHERE id = 2");
    form.ReportTitle->setText("Both");
    form.ReportFileName->setText("both");
    usedNames.append("both.rep");
    form.Nested->click();
    EXPECT_TRUE(form.Pages->isTabVisible(1));
    ASSERT_EQ(form.IncludedFiles->count(), 2);
    for (int i = 0; i < form.IncludedFiles->count(); ++i) {
        EXPECT_EQ(form.IncludedFiles->item(i)->checkState(), Qt::Unchecked);
        if (form.IncludedFiles->item(i)->text() == "tea.rep")
            form.IncludedFiles->item(i)->setCheckState(Qt::Checked);
    }
    QTest::mouseClick(form.SaveButton, Qt::LeftButton);
    EXPECT_EQ(ReportFiles::Includes(ReportFiles::ReportDir() + "both.rep"), QStringList{"tea.rep"});

    // Unticking first shows that EditExecute restores the Nested state from the saved report.
    form.Nested->click();
    ASSERT_TRUE(form.selectReport("both.rep"));
    form.EditExecute();
    EXPECT_TRUE(form.Nested->isChecked());
    EXPECT_TRUE(form.Pages->isTabVisible(1));
    ASSERT_EQ(form.IncludedFiles->count(), 3);
    for (int i = 0; i < form.IncludedFiles->count(); ++i)
        EXPECT_EQ(form.IncludedFiles->item(i)->checkState() == Qt::Checked,
                  form.IncludedFiles->item(i)->text() == "tea.rep");
}

// Up moves b.rep above a.rep. Two Downs leave it last again, since the second has nowhere further
// to go.
TEST_F(ReportBuilderWindow, UpDownAndDeleteChangeTheList)
{
    TRepoForm &form = shown();
    type(form, "A", "a", "SELECT 1");
    type(form, "B", "b", "SELECT 2");
    ASSERT_TRUE(form.selectReport("b.rep"));
    form.action("Up")->trigger();
    EXPECT_EQ(form.reportNames(), (QStringList{"b.rep", "a.rep"}));
    form.action("Down")->trigger();
    form.action("Down")->trigger();
    EXPECT_EQ(form.reportNames(), (QStringList{"a.rep", "b.rep"}));
    EXPECT_EQ(ReportFiles::RunCount("b.rep"), -1);
    ASSERT_TRUE(form.selectReport("a.rep"));
    form.action("DeleteReport")->trigger();
    EXPECT_EQ(form.reportNames(), QStringList{"b.rep"});
}

// Row 5 does not exist, so nothing runs or opens. Row 0 runs once and opens tea.htm.
TEST_F(ReportBuilderWindow, ShowReportRunsTheRowAndOpensItsPage)
{
    TRepoForm &form = shown();
    type(form, "Tea", "tea", "SELECT item FROM sales WHERE id = 1");
    form.ShowReport(5);
    EXPECT_TRUE(desktop.calls.isEmpty());
    form.ShowReport(0);
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(QFileInfo(desktop.calls.at(0).target), QFileInfo(ReportFiles::ResultDir() + "tea.htm"));
    EXPECT_EQ(ReportFiles::RunCount("tea.rep"), 1);
}

// Invalid SQL ends in exactly one recorded failure, which is cleared so TearDown passes. No page
// is written and no run is counted.
TEST_F(ReportBuilderWindow, DatabaseErrorReachesTheErrorBoxWithoutAPage)
{
    TRepoForm &form = shown();
    type(form, "Broken", "broken", "SELECT nothing FROM missing_table");
    ASSERT_TRUE(form.selectReport("broken.rep"));
    form.action("Generate")->trigger();
    EXPECT_EQ(failures.size(), 1);
    failures.clear();
    EXPECT_FALSE(QFileInfo::exists(ReportFiles::ResultDir() + "broken.htm"));
    EXPECT_EQ(ReportFiles::RunCount("broken.rep"), 0);
}

} // namespace
