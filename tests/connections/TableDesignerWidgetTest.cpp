/*
 * Drives the table designer window on the offscreen platform through key presses and mouse clicks:
 * it types column definitions into the grid, checks the generated CREATE TABLE preview and sends
 * the script to an editor document. Each test gets a fresh TTabForm that is shown, active and has
 * the grid focused. Every confirmation question goes through a hook that records it and returns
 * answer. Tests can then check both what was asked and how a refusal or acceptance changes the
 * form.
 */
#include "connections/designer/TTabForm.h"
#include "tests/connections/TreeFixture.h"
#include "tests/shell/FakeDocument.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The designer on the offscreen platform, driven by keys as a user would.
class TableDesignerWidgetTest : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        TestServices::get().answers.confirm = [this](const QString &question) {
            questions.append(question);
            return answer;
        };
        // QTest keys reach the focused widget of the active window, so the form must be shown and
        // active and the grid focused before any typing.
        form = std::make_unique<TTabForm>();
        form->show();
        QApplication::setActiveWindow(form.get());
        form->TableGrid->setFocus();
    }

    void TearDown() override
    {
        // The form is destroyed before the fixture's own teardown runs.
        form.reset();
        TreeFixture::TearDown();
    }

    // Types text into a cell: the first key opens the cell's editor, Return writes it.
    void typeInto(int row, int column, const QString &text)
    {
        form->TableGrid->setCurrentCell(row, column);
        // A cell with a persistent index widget holds a combo box; other cells have no editor
        // until editing starts.
        QWidget *editor = form->TableGrid->indexWidget(form->TableGrid->currentIndex());
        if (!editor) {
            QTest::keyClicks(form->TableGrid, text.left(1));
            editor = QApplication::focusWidget();
            QTest::keyClicks(editor, text.mid(1));
        } else {
            auto *combo = qobject_cast<QComboBox *>(editor);
            ASSERT_TRUE(combo);
            // Selecting the combo's current text first makes the typed text replace it rather than
            // extend it.
            combo->lineEdit()->selectAll();
            editor = combo->lineEdit();
            QTest::keyClicks(editor, text);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        // The grid writes a line editor's text in a queued call.
        QCoreApplication::processEvents();
        // Design rows are one ahead of grid rows: grid row 0 is design row 1.
        EXPECT_EQ(form->Design.cell(row + 1, column).toStdString(), text.toStdString());
    }

    std::unique_ptr<TTabForm> form;
    QStringList questions;
    bool answer = true;
};

TEST_F(TableDesignerWidgetTest, BuildsTheTableByKeysAndHandsTheScriptToAnEditor)
{
    // Documents created while the scope lives are fakes of the SQL editor kind, so
    // activeDocument() can be read back afterwards.
    FakeFactoryScope scope({DocumentKind::SqlEditor});
    EXPECT_EQ(form->windowTitle(), "Create table");
    EXPECT_EQ(form->Generate->text(), "Create");
    form->TBLName->setText("people");

    typeInto(0, TableDesign::NameColumn, "id");
    typeInto(0, TableDesign::TypeColumn, "INTEGER");
    // With row 0 current, the PK action marks id as the key; the grid then shows "PK" and the
    // script gets a PRIMARY KEY clause instead of an inline marker.
    form->action("PK")->trigger();
    // Down on the last row adds one.
    form->TableGrid->setCurrentCell(0, TableDesign::NameColumn);
    QTest::keyClick(form->TableGrid, Qt::Key_Down);
    ASSERT_EQ(form->TableGrid->rowCount(), 2);
    typeInto(1, TableDesign::NameColumn, "full name");
    typeInto(1, TableDesign::TypeColumn, "VARCHAR");
    typeInto(1, TableDesign::LengthColumn, "60");
    typeInto(1, TableDesign::DefaultColumn, "none");

    // The name containing a space is double-quoted, the length goes in parentheses after the type
    // and the default is single-quoted. The script ends lines with CR LF while the preview shows
    // plain line feeds, hence the replace.
    const QString expected = "CREATE TABLE people ( \r\nid INTEGER , \r\n\"full name\" VARCHAR(60) DEFAULT 'none' , "
                             "PRIMARY KEY (id));\r\n\r\n\r\n";
    EXPECT_EQ(form->Preview->toPlainText().toStdString(), QString(expected).replace("\r\n", "\n").toStdString());
    EXPECT_EQ(form->TableGrid->item(0, TableDesign::PkColumn)->text(), "PK");

    // Generate hides the form, keeps the script in SQLScript and writes it to a new active
    // document without asking anything.
    QTest::mouseClick(form->Generate, Qt::LeftButton);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->SQLScript, expected);
    ASSERT_TRUE(FormFactory::activeDocument());
    EXPECT_EQ(FormFactory::activeDocument()->text(), expected);
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(TableDesignerWidgetTest, EditedPreviewIsWhatGoesOut)
{
    FakeFactoryScope scope({DocumentKind::SqlEditor});
    typeInto(0, TableDesign::NameColumn, "a");
    form->Preview->setFocus();
    // Ctrl+End moves the cursor to the end of the preview, so the typed text is appended; the
    // document ending with it shows Generate sends the edited preview, not a regenerated script.
    QTest::keyClick(form->Preview, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(form->Preview, "-- mine");
    QTest::mouseClick(form->Generate, Qt::LeftButton);
    ASSERT_TRUE(FormFactory::activeDocument());
    EXPECT_TRUE(FormFactory::activeDocument()->text().endsWith("-- mine"));
}

TEST_F(TableDesignerWidgetTest, GridKeysAndQuestions)
{
    typeInto(0, TableDesign::NameColumn, "a");
    QTest::keyClick(form->TableGrid, Qt::Key_Down);
    typeInto(1, TableDesign::NameColumn, "b");
    form->TableGrid->setCurrentCell(0, TableDesign::NameColumn);
    // Delete removes the current row and the next row moves up, with no question asked.
    QTest::keyClick(form->TableGrid, Qt::Key_Delete);
    ASSERT_EQ(form->TableGrid->rowCount(), 1);
    EXPECT_EQ(form->TableGrid->item(0, TableDesign::NameColumn)->text(), "b");

    // With answer false, Clear keeps the rows and Escape leaves the window open; with true, Clear
    // empties the design and Escape closes it. Each of the four actions asks exactly once, in
    // order.
    answer = false;
    form->action("Clear")->trigger();
    EXPECT_EQ(form->Design.cell(1, TableDesign::NameColumn), "b");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    answer = true;
    form->action("Clear")->trigger();
    EXPECT_EQ(form->Design.cell(1, TableDesign::NameColumn), "");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(questions, QStringList({"Are you sure create new table?", "Close. Are you sure?",
                                      "Are you sure create new table?", "Close. Are you sure?"}));
}

} // namespace
