/*
 * Checks the field-template store behind the table designer: the list shipped with the program,
 * its one-time install into the template file on first use, and how saving, inserting and deleting
 * in the templates window read and write that file. Each test builds a TTabForm and reaches its
 * templates window through templates(). It then compares FieldTemplates::load() or the window's
 * list with what it expects.
 */
#include "connections/designer/FieldTemplates.h"
#include "connections/designer/TDForm.h"
#include "connections/designer/TTabForm.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/ListViewFiles.h"
#include "tests/connections/TreeFixture.h"
#include "tests/support/TestServices.h"

#include <QFileInfo>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class TableDesignerTemplatesTest : public TreeFixture
{
protected:
    // Collects the column-0 text of each top-level item in order, so a test can compare the shown
    // template names as one list.
    static QStringList names(const QTreeWidget *list)
    {
        QStringList result;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            result.append(list->topLevelItem(i)->text(0));
        return result;
    }
};

TEST_F(TableDesignerTemplatesTest, ShippedListHoldsWholeColumnDefinitions)
{
    const QList<QStringList> shipped = FieldTemplates::shipped();
    ASSERT_GE(shipped.size(), 10);
    QStringList seen;
    // Every shipped entry must have exactly FieldCount fields, a non-blank name and type, and a
    // name not seen before; the streamed message names the failing entry.
    for (const QStringList &fields : shipped) {
        EXPECT_EQ(fields.size(), FieldTemplates::FieldCount) << fields.join('|').toStdString();
        EXPECT_FALSE(TableDesign::isBlank(fields[0]));
        EXPECT_FALSE(TableDesign::isBlank(fields[1])) << fields[0].toStdString();
        EXPECT_FALSE(seen.contains(fields[0])) << fields[0].toStdString();
        seen.append(fields[0]);
    }
    // The first entry is pinned field by field, eight fields in all, the same width the saved and
    // inserted templates show below.
    EXPECT_EQ(shipped[0], QStringList({"id", "INTEGER", "", "", "NOT NULL", "", "", "Row identifier"}));
}

TEST_F(TableDesignerTemplatesTest, FirstUseInstallsTheShippedListAndLaterUsesKeepTheUsers)
{
    // The fixture starts with no template file, and load() then yields an empty list rather than
    // the shipped one.
    EXPECT_FALSE(QFileInfo::exists(FieldTemplates::fileName()));
    EXPECT_TRUE(FieldTemplates::load().isEmpty());
    TTabForm designer;
    TDForm *templates = designer.templates();
    // Opening the templates window is what writes the shipped list to disk.
    EXPECT_TRUE(QFileInfo::exists(FieldTemplates::fileName()));
    EXPECT_EQ(templates->List->topLevelItemCount(), FieldTemplates::shipped().size());

    // Once the file exists it is read as it stands: a one-row file replaces the shipped list on
    // reload, with no reinstall.
    ListViewFiles::writeRows(FieldTemplates::fileName(), {{"only", "TEXT"}});
    templates->LoadTemplateList();
    EXPECT_EQ(names(templates->List), QStringList({"only"}));
}

TEST_F(TableDesignerTemplatesTest, SaveInsertAndDeleteGoThroughTheFile)
{
    ListViewFiles::writeRows(FieldTemplates::fileName(), {{"first", "INT"}});
    TTabForm designer;
    TDForm *templates = designer.templates();

    TableDesign &design = designer.Design;
    design.AddItem();
    // After AddItem the new design row is 2, and the values v1 to v8 show that NameColumn is 1 and
    // that eight columns are filled, the same eight fields a template holds.
    for (int column = TableDesign::NameColumn; column < TableDesign::ColumnCount; ++column)
        design.setCell(2, column, QStringLiteral("v%1").arg(column));
    design.SelIndex = 2;
    // The save takes the row at SelIndex and appends it both to the file and to the window's list.
    designer.SaveTemplateExecute();
    const QList<QStringList> saved = FieldTemplates::load();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved[1], QStringList({"v1", "v2", "v3", "v4", "v5", "v6", "v7", "v8"}));
    EXPECT_EQ(names(templates->List), QStringList({"first", "v1"}));

    // Inserting appends a designer row and closes the window, with or without a selection.
    templates->List->setCurrentItem(templates->List->topLevelItem(0));
    templates->LoadTemplateClick();
    // The design holds one row more than the grid (4 against 3), and the two-field template is
    // padded with empty strings to full width.
    ASSERT_EQ(design.rowCount(), 4);
    EXPECT_EQ(design.templateOf(3), QStringList({"first", "INT", "", "", "", "", "", ""}));
    EXPECT_EQ(designer.TableGrid->rowCount(), 3);
    EXPECT_EQ(designer.TableGrid->item(2, TableDesign::NameColumn)->text(), "first");
    templates->List->clearSelection();
    // With nothing selected this second click adds no row.
    templates->LoadTemplateClick();
    EXPECT_EQ(design.rowCount(), 4);

    QStringList questions;
    bool answer = false;
    // Each confirmation is recorded and answered from answer, so a refusal and then an acceptance
    // can both be checked.
    TestServices::get().answers.confirm = [&](const QString &question) {
        questions.append(question);
        return answer;
    };
    templates->List->topLevelItem(0)->setSelected(true);
    templates->Button9Click();
    // Refused, the delete leaves both templates in the file.
    EXPECT_EQ(FieldTemplates::load().size(), 2);
    answer = true;
    templates->Button9Click();
    EXPECT_EQ(questions, QStringList({"Delete selected?", "Delete selected?"}));
    EXPECT_EQ(names(templates->List), QStringList({"v1"}));
    EXPECT_EQ(FieldTemplates::load().size(), 1);
}

} // namespace
