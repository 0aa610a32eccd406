/*
 * Drives the schema builder form inside a connect center, against the schema files in the test
 * folder. The fixture stores a SQLite connection, shows the builder and routes prompts through the
 * test services. Each text prompt records the value it proposes and answers with m_answer, or
 * cancels when m_answer is empty, and every confirmation is accepted. Tests open a schema by
 * clicking its list entry, edit cells and text, and then check both the form and the files it
 * writes, copies, creates and deletes.
 */
#include "connections/ConnectionError.h"
#include "connections/schema/SchemaFile.h"
#include "connections/schema/TSchemaConfForm.h"
#include "connections/tree/TConnectCenter.h"
#include "platform/inifile/IniFile.h"
#include "tests/connections/TreeFixture.h"
#include "tests/shell/FakeDocument.h"
#include "tests/support/TestServices.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

namespace {

class SchemaBuilder : public TreeFixture
{
protected:
    void SetUp() override
    {
        TreeFixture::SetUp();
        storeSqlite("Sample");
        m_pane = std::make_unique<TConnectCenter>();
        m_builder = m_pane->schemaBuilder();
        m_builder->show();
        TestServices::Answers &answers = TestServices::get().answers;
        answers.askText = [this](const QString &, const QString &, const QString &value) {
            m_proposals.append(value);
            return m_answer.isEmpty() ? std::nullopt : std::optional<QString>(m_answer);
        };
        answers.confirm = [](const QString &) { return true; };
    }

    void TearDown() override
    {
        // The pane goes before the fixture's own teardown; m_builder points into it and is not
        // used afterwards.
        m_pane.reset();
        TreeFixture::TearDown();
    }

    void open(const QString &schema)
    {
        // IndexOfSchema must find the name and make it the current item, because the click below
        // hits the current item; sqlite.scm opening SQLITE.scm shows that the lookup ignores
        // letter case.
        ASSERT_NE(m_builder->IndexOfSchema(schema), -1);
        const QRect rect = m_builder->SchemaX->visualItemRect(m_builder->SchemaX->currentItem());
        QTest::mouseClick(m_builder->SchemaX->viewport(), Qt::LeftButton, {}, rect.center());
    }

    void clickCell(int row, int column)
    {
        // Scrolls to the cell first, because the rectangle of an off-screen cell would put the
        // click outside the viewport.
        m_builder->TreeCfg->scrollToItem(m_builder->TreeCfg->item(row, column));
        const QRect rect = m_builder->TreeCfg->visualItemRect(m_builder->TreeCfg->item(row, column));
        QTest::mouseClick(m_builder->TreeCfg->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QStringList files() const
    {
        QStringList list = SchemaFile::list();
        list.sort();
        return list;
    }

    std::unique_ptr<TConnectCenter> m_pane;
    TSchemaConfForm *m_builder = nullptr;
    QString m_answer;
    QStringList m_proposals;
};

TEST_F(SchemaBuilder, OpenShowsTheSchema)
{
    open("sqlite.scm");
    EXPECT_EQ(m_builder->windowTitle(), "Schema builder - SQLITE.scm");
    EXPECT_FALSE(m_builder->TablesDirect->isChecked());
    EXPECT_EQ(m_builder->GetSQLDelimiter(), ";");
    EXPECT_TRUE(m_builder->categoryBox(2)->isChecked());
    EXPECT_FALSE(m_builder->categoryBox(1)->isChecked());
    EXPECT_EQ(m_builder->TreeCfg->item(2, 2)->text(), "name");
    EXPECT_EQ(m_builder->TreeCfg->item(9, 3)->text(), "sql");
    EXPECT_EQ(m_builder->PlanCommand->currentText(), "EXPLAIN QUERY PLAN %s");
    EXPECT_TRUE(m_builder->Desc->toPlainText().startsWith("SQLite"));
}

TEST_F(SchemaBuilder, EditorSaveWaitsForARowAndSaveWritesTheFile)
{
    open("SQLITE.scm");
    EXPECT_FALSE(m_builder->EditorSave->isEnabled());
    // Selecting a row sets SelTag to that row and loads its SQL into R1; only after that is the
    // editor's save action enabled.
    clickCell(2, 2);
    EXPECT_EQ(m_builder->SelTag, 2);
    EXPECT_TRUE(m_builder->EditorSave->isEnabled());
    EXPECT_TRUE(m_builder->R1->toPlainText().startsWith("select name, sql from sqlite_master"));
    // The literal mixes CRLF and LF line ends; the saved SQL is compared with what R1 holds
    // afterwards, not with this literal.
    const QString sql = "select name\r\n  from sqlite_master\n where type = 'table'";
    m_builder->R1->setPlainText(sql);
    m_builder->EditorSave->trigger();
    // Clearing cell (2,3) empties the source of categories[1], which shows that row 2 maps to the
    // second category.
    m_builder->TreeCfg->item(2, 3)->setText("");
    m_builder->SQLDelimiter->setEditText("go");
    m_builder->SaveSchema();
    const SchemaFile::Content saved = SchemaFile::read(SchemaFile::path("SQLITE.scm"));
    EXPECT_EQ(saved.categories[1].sql, m_builder->R1->toPlainText());
    EXPECT_TRUE(saved.categories[1].sql.contains("\n  from sqlite_master"));
    EXPECT_EQ(saved.categories[1].source, "");
    EXPECT_EQ(saved.delimiter, "go");
    EXPECT_EQ(saved.planExplain, "EXPLAIN QUERY PLAN %s");
    // Reopening reads the file back, which proves the delimiter was written to the file and not
    // only kept in the form.
    open("SQLITE.scm");
    EXPECT_EQ(m_builder->GetSQLDelimiter(), "go");
}

TEST_F(SchemaBuilder, SaveAsProposesACopyNameAndChecksIt)
{
    open("POSTGRESQL.scm");
    m_answer = "Copy";
    m_builder->SaveSchemaAs();
    // The proposal is the schema stem with (2) appended; the answer Copy is used instead.
    EXPECT_EQ(m_proposals.value(0), "POSTGRESQL (2)");
    EXPECT_TRUE(files().contains("Copy.scm"));
    EXPECT_EQ(SchemaFile::read(SchemaFile::path("Copy.scm")).categories[0].name, "signature");
    // Names that would leave the schemas folder raise ConnectionError, for Save as and for New
    // alike.
    for (const char *bad : {"../outside", "a/b"}) {
        m_answer = bad;
        EXPECT_THROW(m_builder->SaveSchemaAs(), ConnectionError) << bad;
        m_answer = bad;
        EXPECT_THROW(m_builder->NewSchema(), ConnectionError) << bad;
    }
    EXPECT_FALSE(QFile::exists(SchemaFile::folder() + "../outside.scm"));
}

TEST_F(SchemaBuilder, NewSchemaStartsWithNothingSwitchedOn)
{
    open("ODBC.scm");
    m_answer = "Fresh";
    m_builder->NewSchema();
    EXPECT_TRUE(files().contains("Fresh.scm"));
    const SchemaFile::Content fresh = SchemaFile::read(SchemaFile::path("Fresh.scm"));
    // The new file has both direct flags and every category's open flag switched off, whatever the
    // open ODBC schema had.
    EXPECT_FALSE(fresh.tableDirect);
    EXPECT_FALSE(fresh.procDirect);
    for (const SchemaFile::Category &category : fresh.categories)
        EXPECT_FALSE(category.open);
    // With no answer the prompt is cancelled and no file is added: the four shipped schemas plus
    // Fresh make five.
    m_answer.clear();
    m_builder->NewSchema();
    EXPECT_EQ(files().size(), 5);
}

TEST_F(SchemaBuilder, DeleteRemovesTheFileAndSaysWhenItCannot)
{
    open("MARIADB.scm");
    m_builder->DeleteSchema();
    EXPECT_FALSE(files().contains("MARIADB.scm"));
    EXPECT_EQ(m_builder->SchemaX->count(), 3);
    ASSERT_NE(m_builder->IndexOfSchema("ODBC.scm"), -1);
    // Removing ODBC.scm behind the form's back makes the delete fail, yet its entry still leaves
    // the list, which drops from three entries to two.
    QFile::remove(SchemaFile::path("ODBC.scm"));
    EXPECT_THROW(m_builder->DeleteSchema(), ConnectionError);
    EXPECT_EQ(m_builder->SchemaX->count(), 2);
}

TEST_F(SchemaBuilder, SearchOpensTheFirstMatch)
{
    // Return in the search box opens the first schema whose text contains gres; a search with no
    // match leaves the open schema as it was.
    m_builder->AllSearch->setText("gres");
    QTest::keyClick(m_builder->AllSearch, Qt::Key_Return);
    EXPECT_EQ(m_builder->windowTitle(), "Schema builder - POSTGRESQL.scm");
    m_builder->Search("nothing like it");
    EXPECT_EQ(m_builder->windowTitle(), "Schema builder - POSTGRESQL.scm");
}

TEST_F(SchemaBuilder, CheckAllRunsEveryCategoryAsTheTreeDoes)
{
    // The fake factory catches the Description document that CheckAll opens to show its report.
    FakeFactoryScope scope({DocumentKind::Description});
    // Macros are expanded before the query runs, so it compares Ann with Ann; the report still
    // shows the SQL unexpanded.
    TestServices::get().answers.expandMacros = [](QString text) { return text.replace("%author%", "Ann"); };
    m_pane->OpenConnection("Sample");
    open("SQLITE.scm");
    // The settings are changed after the schema is opened, and CheckAll runs these values, not the
    // ones in the file.
    Cfg::SetString("Tables_sql", "select name from sqlite_master where '%author%' = 'Ann'");
    Cfg::SetString("Views_sql", "select nothing from nowhere");
    const QString report = m_builder->CheckAll();
    EXPECT_TRUE(report.contains("Name : Table\r\nSQL : select name from sqlite_master where '%author%' = 'Ann'\r\n"
                                "Work : TRUE"));
    EXPECT_TRUE(report.contains("Name : View\r\nSQL : select nothing from nowhere\r\n-------------------\r\nError : "));
    // Only the Views query fails, so the closing count is 1.
    EXPECT_TRUE(report.endsWith("-------------------\r\nError count : 1"));
    ASSERT_EQ(FormFactory::documents().size(), 1);
    EXPECT_EQ(FormFactory::documents()[0]->note(), "Check sql result");
}

} // namespace
