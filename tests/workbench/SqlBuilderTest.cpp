/*
 * Checks the SQL builder dialog: picking a statement kind by radio button replaces the text with a
 * skeleton and puts the caret where the table name goes. Build opens the text in a new editor tab
 * through FormFactory and Close opens nothing. The build tests register the editor creator and a
 * tab strip before each test, then close documents and unregister afterwards so nothing leaks into
 * later tests.
 */
#include "shell/FormFactory.h"
#include "workbench/builder/TSQLBuilderForm.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/sqlform/TSQLForm.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

struct KindCase
{
    const char *name;
    const char *button;
    const char *text;
    int caret;
};

// The caret sits where the table name is typed: after "FROM " (14) or "INTO " (12), and between
// the two spaces of "UPDATE  SET " (7).
const KindCase kindCases[] = {
    {"Select", "Select", "SELECT * FROM ", 14},
    {"Insert", "Insert", "INSERT INTO ", 12},
    {"Update", "Update", "UPDATE  SET ", 7},
    {"Delete", "Delete", "DELETE FROM ", 12},
};

class SqlBuilderKindTest : public testing::TestWithParam<KindCase>
{
};

TEST_P(SqlBuilderKindTest, ChoosingAKindPutsItsSkeleton)
{
    TSQLBuilderForm form;
    // Text typed earlier is replaced, not kept.
    form.SQLText->setText("typed before");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // Leave Select first, so choosing it again is a real change of the text too.
    form.chooseKind(TSQLBuilderForm::Kind::Delete);
    // The radio button is found by its object name, which matches the case's button field.
    QTest::mouseClick(form.findChild<QRadioButton *>(GetParam().button), Qt::LeftButton);
    EXPECT_EQ(form.SQLText->text(), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(form.SQLText->caretPosition(), GetParam().caret);
    // The change leaves no selection.
    EXPECT_EQ(form.SQLText->selLength(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SqlBuilderKindTest, testing::ValuesIn(kindCases),
                         [](const testing::TestParamInfo<KindCase> &info) { return info.param.name; });

TEST(SqlBuilderTest, StartsWithSelect)
{
    TSQLBuilderForm form;
    EXPECT_EQ(form.windowTitle(), "SQL Builder");
    EXPECT_EQ(form.kind(), TSQLBuilderForm::Kind::Select);
    EXPECT_EQ(form.SQLText->text(), "SELECT * FROM ");
    EXPECT_EQ(form.SQLText->caretPosition(), 14);
}

// The editor creator and a document strip, as the main window has them.
class SqlBuilderBuildTest : public testing::Test
{
protected:
    void SetUp() override
    {
        FormFactory::reset();
        TSQLForm::registerCreator();
        FormFactory::setPageBin(&strip);
    }
    void TearDown() override
    {
        // Documents are closed before the factory is reset and the creator removed, so no tab
        // outlives its creator.
        FormFactory::CloseAll();
        FormFactory::reset();
        FormFactory::unregisterCreator(DocumentKind::SqlEditor);
    }

    QTabWidget strip;
};

TEST_F(SqlBuilderBuildTest, BuildOpensTheTextInANewEditor)
{
    TSQLBuilderForm form;
    form.chooseKind(TSQLBuilderForm::Kind::Update);
    form.show();
    QTest::mouseClick(form.BuildButton, Qt::LeftButton);
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(FormFactory::documents().front()->text(), "UPDATE  SET ");
    // Build accepts the dialog, which also hides it.
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
}

TEST_F(SqlBuilderBuildTest, CloseOpensNothing)
{
    TSQLBuilderForm form;
    form.show();
    QTest::mouseClick(form.CloseButton, Qt::LeftButton);
    EXPECT_TRUE(FormFactory::documents().isEmpty());
    EXPECT_FALSE(form.isVisible());
}

} // namespace
