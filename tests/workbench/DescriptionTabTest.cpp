/*
 * Drives a description tab end to end: each test opens a TIForm through FormFactory into a real
 * QTabWidget over a one-row SQLite table, then checks its caption, text, actions, search, saving
 * and the settings listing. The fixture replaces the FormControl error handler with one that
 * collects messages. TearDown restores that handler and the TIForm save dialog that was installed
 * before the test. FormFactory is reset and given this strip as its page bin before any form is
 * created, and reset again afterwards.
 */
#include "foundation/settings/Cfg.h"
#include "platform/ado/TADOQuery.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/commands/TFindDialog.h"
#include "tests/workbench/ResultsFixture.h"
#include "workbench/describe/TIForm.h"
#include "workbench/editor/SyntaxEditor.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// A description tab docked in a real document strip, over a query on a SQLite file.
class DescriptionTab : public SqliteFixture
{
protected:
    // Order matters: the table and its row must exist before the query opens, and the factory must
    // be reset and pointed at the strip before TIForm::registerWindow, so created forms dock into
    // this strip.
    void SetUp() override
    {
        SqliteFixture::SetUp();
        exec("CREATE TABLE emp (NAME varchar(50), ID integer)");
        exec("INSERT INTO emp VALUES ('Smith', 1)");
        query = std::make_unique<TADOQuery>();
        query->setConnection(&connection);
        query->setSql("select NAME, ID from emp");
        query->open();
        FormFactory::reset();
        FormFactory::setPageBin(&strip);
        TIForm::registerWindow();
        // Errors reported through FormControl are collected instead of shown; the previous handler
        // is kept for TearDown.
        m_previousErrorHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { errors << message; });
        // Shown so visibility checks, such as those on the find dialog's boxes, see real widget
        // state; a child of a hidden window is never visible.
        strip.show();
    }

    void TearDown() override
    {
        FormControl::setErrorHandler(m_previousErrorHandler);
        TIForm::saveDialog() = m_previousDialog;
        // Deleting a page widget removes its tab, so the loop runs until the strip is empty.
        while (strip.count() > 0)
            delete strip.widget(0);
        FormFactory::reset();
    }

    TIForm *openDescription(const QString &tableName)
    {
        // Yields null when the factory creates something other than a TIForm, which callers check
        // with ASSERT_NE.
        return dynamic_cast<TIForm *>(FormFactory::CreateDescForm(query.get(), tableName));
    }

    QString caption(TIForm *form) const { return strip.tabText(strip.indexOf(form)); }

    QTabWidget strip;
    std::unique_ptr<TADOQuery> query;
    QStringList errors;
    FormControl::ErrorHandler m_previousErrorHandler;
    // Initialised at construction, before SetUp runs, so TearDown can restore whatever save dialog
    // was in place before a test replaced it.
    TIForm::SaveDialog m_previousDialog = TIForm::saveDialog();
};

TEST_F(DescriptionTab, DescribesTheGridUnderTheTableName)
{
    TIForm *form = openDescription("EMP");
    ASSERT_NE(form, nullptr);
    // The caption pads the table name with one space on each side, and the note holds the same
    // padded text.
    EXPECT_EQ(caption(form), " EMP ");
    EXPECT_EQ(form->GetNote(), " EMP ");
    // One row and two columns give Records : 1 and Fields : 2, and the field list joins NAME and
    // ID with a comma and no space.
    EXPECT_EQ(form->text(), "SQL : select NAME, ID from emp\r\n---\r\n    NAME Char (50) , \r\nID Integer   \r\n"
                            "---\r\n Records : 1  \r\n Fields : 2 \r\nFields list :  NAME,ID ");
    EXPECT_EQ(FormFactory::pageImage(&strip, strip.indexOf(form)), FormFactory::ImageDescription);
    // The factory keeps a plus page as the last page of the strip, so the new tab sits before it.
    EXPECT_TRUE(FormFactory::isPlusPage(&strip, strip.count() - 1));
    EXPECT_TRUE(form->action("Update")->isEnabled());
}

TEST_F(DescriptionTab, NoteReplacesTheCaption)
{
    // A note form has text but no dataset, so Update is disabled, and the caption comes from the
    // note title followed by two spaces.
    auto *form = dynamic_cast<TIForm *>(FormFactory::CreateDescFormNote("Select : 3", "Information"));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(caption(form), "Information  ");
    EXPECT_EQ(form->text(), "Select : 3");
    EXPECT_FALSE(form->action("Update")->isEnabled());
    // Clearing the note lets UpdateTabCaption fall back to the table name.
    form->SetNote(QString());
    form->SetTablename("EMP");
    form->UpdateTabCaption();
    EXPECT_EQ(caption(form), " EMP ");
}

TEST_F(DescriptionTab, UpdateDescribesTheGridAgainUntilItGoes)
{
    TIForm *form = openDescription("EMP");
    // The query must be reopened for the new row to count; triggering Update then redescribes it,
    // going from 1 to 2 records.
    exec("INSERT INTO emp VALUES ('Ward', 2)");
    query->close();
    query->open();
    form->action("Update")->trigger();
    EXPECT_TRUE(form->text().contains(" Records : 2  "));

    // Once the query is destroyed, Update is disabled, and a direct call keeps the last text
    // without reporting an error.
    query.reset();
    EXPECT_FALSE(form->action("Update")->isEnabled());
    form->Update();
    EXPECT_TRUE(form->text().contains(" Records : 2  "));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(DescriptionTab, TextIsReadOnly)
{
    TIForm *form = openDescription("EMP");
    const QString before = form->text();
    // Keys go to whichever inner widget holds focus in the editor; the text must stay as it was.
    form->DetailData->setFocus();
    QTest::keyClicks(form->DetailData->focusWidget(), "xyz");
    EXPECT_EQ(form->text(), before);
    EXPECT_TRUE(form->DetailData->isReadOnly());
}

TEST_F(DescriptionTab, FindSelectsTheFirstMatchFromTheStart)
{
    TIForm *form = openDescription("EMP");
    // With the caret at the end, a match can only be found if the search starts from the
    // beginning.
    form->DetailData->setCaretPosition(form->text().size());
    form->action("Find")->trigger();
    auto *dialog = form->findChild<TFindDialog *>("FindDialog");
    ASSERT_NE(dialog, nullptr);
    // The case and whole-word boxes are hidden for this dialog.
    EXPECT_FALSE(dialog->CaseBox->isVisible());
    EXPECT_FALSE(dialog->WordBox->isVisible());
    dialog->FindEdit->setText("integer");
    QTest::mouseClick(dialog->FindButton, Qt::LeftButton);
    // The search ignores case: the lowercase query selects the text as written.
    EXPECT_EQ(form->DetailData->selectedText(), "Integer");
    EXPECT_FALSE(form->FindText("no such text"));
    dialog->hide();
}

TEST_F(DescriptionTab, SaveWritesTheTextToTheChosenFile)
{
    TIForm *form = openDescription("EMP");
    const QString file = dir.file("description.txt");
    QString offeredFilter;
    // The hook records the filter offered as selected and returns the chosen path instead of
    // asking the user.
    TIForm::saveDialog() = [&](QWidget *, const QString &, const QString &selected) {
        offeredFilter = selected;
        return file;
    };
    form->action("SaveItem")->trigger();
    EXPECT_EQ(offeredFilter, "Text file (*.txt)");
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(saved.readAll()), form->text());

    // An empty path stands for a cancelled dialog; saving must then write nothing and not throw.
    TIForm::saveDialog() = [](QWidget *, const QString &, const QString &) { return QString(); };
    EXPECT_NO_THROW(form->SaveItem());
}

TEST_F(DescriptionTab, ToolbarDoubleClickListsTheSettingsCacheWithSecretsMasked)
{
    Cfg::SetString("DescribeTestKey", "42");
    Cfg::SetString("DescribeTestPassword", "hunter2");
    TIForm *form = openDescription("EMP");
    // The double click lands two pixels from the toolbar's right edge, at half its height.
    QTest::mouseDClick(form->tlb1, Qt::LeftButton, {}, QPoint(form->tlb1->width() - 2, form->tlb1->height() / 2));
    QStringList settings;
    Cfg::GetList(settings);
    const QStringList lines = form->text().split("\r\n");
    // The first line is Count directly followed by the number of entries in the settings cache.
    EXPECT_EQ(lines.first(), "Count" + QString::number(settings.size()));
    EXPECT_TRUE(lines.contains("DescribeTestKey=42"));
    // The password-named key is listed with its value masked as three asterisks, and the stored
    // value itself must not appear anywhere.
    EXPECT_TRUE(lines.contains("DescribeTestPassword=***"));
    EXPECT_FALSE(form->text().contains("hunter2"));
    // The lines after the count must already be in sorted order.
    QStringList sorted = lines.mid(1);
    sorted.sort();
    EXPECT_EQ(lines.mid(1), sorted);
    // Removed so the added keys do not remain in the settings for later tests.
    Cfg::DeleteValue("DescribeTestKey");
    Cfg::DeleteValue("DescribeTestPassword");
}

} // namespace
