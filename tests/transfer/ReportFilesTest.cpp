/*
 * Checks how report files are saved, read back, listed and run. Simple reports hold a title and
 * one SQL text; nested reports hold a title and a list of other report files. Both kinds are
 * written into the fixture's own report folder, through simple or SaveNestedReport. The run tests
 * hand them to a ReportRunner pointed at the fixture's SQLite database, or at a PostgreSQL server.
 * Parameterized suites cover how the final delimiter leaves saved SQL, and which broken nested
 * reports make a run fail.
 */
#include "tests/transfer/ReportFixture.h"
#include "transfer/report/ReportError.h"
#include "transfer/report/ReportRunner.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

class ReportFileTest : public ReportFixture
{
};

// One saved-SQL case. A final semicolon is dropped even with blanks after it, and the blanks on
// both sides stay: "SELECT 1 ;  \n " reads back as "SELECT 1   \r\n ". A quoted semicolon mid-text
// stays, and each \n reads back as \r\n.
struct SqlCase
{
    const char *label;
    const char *typed;
    const char *stored;
};

const SqlCase sqlCases[] = {
    {"FinalDelimiter", "SELECT 1;", "SELECT 1"},
    {"DelimiterThenBlanks", "SELECT 1 ;  \n ", "SELECT 1   \r\n "},
    {"DelimiterInsideKept", "SELECT ';' AS x FROM t", "SELECT ';' AS x FROM t"},
    {"LineBreaksStay", "SELECT id\nFROM sales;", "SELECT id\r\nFROM sales"},
};

class SavedSql : public ReportFixture, public testing::WithParamInterface<SqlCase>
{
};

TEST_P(SavedSql, IsReadBackWithoutTheFinalDelimiter)
{
    const QString file = simple("s.rep", "Sales", GetParam().typed);
    EXPECT_EQ(ReportFiles::Sql(file), GetParam().stored);
    EXPECT_TRUE(ReportFiles::IsSimple(file));
}

// The name generator makes each case's label the test name, so a failing case shows by label
// rather than by index.
INSTANTIATE_TEST_SUITE_P(ReportFiles, SavedSql, testing::ValuesIn(sqlCases),
                         [](const auto &info) { return std::string(info.param.label); });

// The saved name's extension is swapped for .rep, and the expected bytes fix the layout: CR LF
// line ends, the SQL line before the title line, and no final delimiter.
TEST_F(ReportFileTest, WritesTheLinesInOrderAndReplacesAnExistingFileWithItsType)
{
    const QString file = simple("sales.txt", "Sales", "SELECT * FROM sales;");
    EXPECT_EQ(QFileInfo(file).fileName(), "sales.rep");
    EXPECT_EQ(read(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<report>\r\n<SQL>SELECT * FROM sales</SQL>\r\n"
                          "<title>Sales</title>\r\n</report>\r\n");

    // "sales" without an extension reaches the same sales.rep, so the nested report overwrites the
    // simple one. Its list ends each name with a semicolon, and IsSimple turns false.
    ReportFiles::SaveNestedReport("sales", "All", {"a.rep", "b.rep"});
    EXPECT_EQ(read(file),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<report>\r\n<reports>a.rep;b.rep;</reports>\r\n"
              "<title>All</title>\r\n</report>\r\n");
    EXPECT_FALSE(ReportFiles::IsSimple(file));
    EXPECT_EQ(ReportFiles::Includes(file), (QStringList{"a.rep", "b.rep"}));
}

// A value holding its own closing mark is refused with ReportError.
TEST_F(ReportFileTest, RefusesValuesAndNamesThatCannotBeKept)
{
    EXPECT_THROW(simple("x", "T", "SELECT '</SQL>' AS x"), ReportError);
    EXPECT_THROW(simple("y", "a </title> b", "SELECT 1"), ReportError);
    // Marks of the other tags would be found first when the file is read back.
    EXPECT_THROW(simple("z", "T", "SELECT '<title>' AS x"), ReportError);
    EXPECT_THROW(simple("z", "T", "SELECT '</title>' AS x"), ReportError);
    EXPECT_THROW(simple("z", "a <SQL> b", "SELECT 1"), ReportError);
    EXPECT_THROW(ReportFiles::SaveNestedReport("z", "T", {"<SQL>.rep"}), ReportError);
    // Names that climb out of the report folder are refused like bad values.
    EXPECT_THROW(simple("../outside", "T", "SELECT 1"), ReportError);
    EXPECT_THROW(simple("..", "T", "SELECT 1"), ReportError);
    // None of the refused saves may have left a report behind.
    EXPECT_TRUE(ReportFiles::LoadReportList().isEmpty());
    // The escaping name must not have written outside.rep in the temp folder either.
    EXPECT_FALSE(QFileInfo::exists(dir.file("outside.rep")));
}

// Only the file's own marks are refused: "<title" without its closing bracket, and tags such as
// <b>, are stored and read back unchanged.
TEST_F(ReportFileTest, OtherMarkupInValuesIsKeptAsItIs)
{
    const QString file = simple("markup", "<b>Bold</b> & co", "SELECT '<b>', '</x>' AS \"<title\"");
    EXPECT_EQ(ReportFiles::Title(file), "<b>Bold</b> & co");
    EXPECT_EQ(ReportFiles::Sql(file), "SELECT '<b>', '</x>' AS \"<title\"");
}

// The list is ordered by run count, highest first: b has 1, a has 0 and c has -1, giving b, a, c.
TEST_F(ReportFileTest, ListsByRunCountAndEmptiesWithTheLastReport)
{
    simple("a.rep", "First", "SELECT 1");
    simple("b.rep", "Second", "SELECT 2");
    ReportFiles::SaveNestedReport("c.rep", "Both", {"a.rep", "b.rep"});
    // SaveNestedReport does not go through simple, so the name is recorded by hand for TearDown to
    // delete its run-count setting.
    usedNames.append("c.rep");
    ReportFiles::AddRunCount("b.rep", 1);
    ReportFiles::AddRunCount("c.rep", -1);

    QList<ReportEntry> list = ReportFiles::LoadReportList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).fileName, "b.rep");
    EXPECT_EQ(list.at(0).title, "Second");
    EXPECT_TRUE(list.at(0).simple);
    EXPECT_EQ(list.at(0).runCount, 1);
    EXPECT_EQ(list.at(1).fileName, "a.rep");
    EXPECT_EQ(list.at(2).fileName, "c.rep");
    EXPECT_FALSE(list.at(2).simple);
    EXPECT_EQ(list.at(2).runCount, -1);

    // Equal counts come in either order; one more run puts a report first.
    ReportFiles::AddRunCount("a.rep", 1);
    ReportFiles::AddRunCount("a.rep", 1);
    EXPECT_EQ(ReportFiles::LoadReportList().at(0).fileName, "a.rep");

    // The list comes from the files: once they are gone it is empty, even though run-count
    // settings remain until TearDown.
    for (const char *name : {"a.rep", "b.rep", "c.rep"})
        QFile::remove(ReportFiles::ReportDir() + name);
    EXPECT_TRUE(ReportFiles::LoadReportList().isEmpty());
}

// A file without the XML declaration is still listed, but it reads as a nested report with an
// empty title.
TEST_F(ReportFileTest, FileWithoutDeclarationReadsAsEmptyNestedReport)
{
    put(ReportFiles::ReportDir() + "odd.rep", "<report>\n<SQL>SELECT 1</SQL>\n</report>\n");
    const QList<ReportEntry> list = ReportFiles::LoadReportList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list.at(0).simple);
    EXPECT_EQ(list.at(0).title, "");
}

TEST_F(ReportFileTest, SimpleReportPageHoldsTheRowsEscapedAndCountsTheRun)
{
    simple("sales.rep", "Sales <all>", "SELECT id, item FROM sales ORDER BY id;");
    ReportRunner runner;
    runner.setConnectionString(TestDatabases::sqliteOdbcString(database));
    // GenerateReport returns the page path: the result folder plus the report's base name with
    // .htm.
    const QString page = runner.GenerateReport("sales.rep");
    EXPECT_EQ(page, ReportFiles::ResultDir() + "sales.htm");
    const QString html = read(page);
    // The title goes into the page HTML-escaped.
    EXPECT_TRUE(html.contains("<TITLE> Sales &lt;all&gt; </TITLE>"));
    EXPECT_TRUE(html.contains("> Tea</TD>"));
    // Cell text from the database is escaped too, so row 2's markup must not appear raw.
    EXPECT_TRUE(html.contains("&lt;b&gt;Bold&lt;/b&gt; &amp; co"));
    EXPECT_FALSE(html.contains("<b>Bold"));
    // A successful run adds one to the report's count.
    EXPECT_EQ(ReportFiles::RunCount("sales.rep"), 1);

    const QList<ResultEntry> results = ReportFiles::LoadResultList();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.at(0).fileName, "sales.htm");
    // The listed size is the page's byte size as a 32-bit unsigned value.
    EXPECT_EQ(results.at(0).size, std::uint32_t(QFileInfo(page).size()));
}

TEST_F(ReportFileTest, NestedReportJoinsItsPartsInListOrder)
{
    simple("tea.rep", "Tea only", "SELECT item FROM sales WHERE id = 1");
    simple("bold.rep", "Bold only", "SELECT item FROM sales WHERE id = 2");
    // The parts are listed bold first, so the page must follow list order, not file-name order.
    ReportFiles::SaveNestedReport("both.rep", "Both", {"bold.rep", "tea.rep"});
    usedNames.append("both.rep");
    ReportRunner runner;
    runner.setConnectionString(TestDatabases::sqliteOdbcString(database));
    const QString html = read(runner.GenerateReport("both.rep"));

    // Each part gets an H2 heading with its title; its rows must come after that heading.
    const qsizetype bold = html.indexOf("<H2> Bold only </H2>");
    const qsizetype tea = html.indexOf("<H2> Tea only </H2>");
    ASSERT_GE(bold, 0);
    ASSERT_GT(tea, bold);
    EXPECT_GT(html.indexOf("&lt;b&gt;Bold"), bold);
    EXPECT_GT(html.indexOf("> Tea</TD>"), tea);
    // A single BODY and a single closing HTML tag show the parts were joined into one page rather
    // than pages being concatenated.
    EXPECT_EQ(html.count("<BODY>"), 1);
    EXPECT_EQ(html.count("</HTML>"), 1);
    // Each part has its own page; only the nested report counts the run.
    EXPECT_TRUE(QFileInfo::exists(ReportFiles::ResultDir() + "tea.htm"));
    EXPECT_TRUE(QFileInfo::exists(ReportFiles::ResultDir() + "bold.htm"));
    EXPECT_EQ(ReportFiles::RunCount("both.rep"), 1);
    // tea.rep ran as a part, yet its count stays 0.
    EXPECT_EQ(ReportFiles::RunCount("tea.rep"), 0);
}

struct FailingCase
{
    const char *label;
    const char *sql;     // the part's SQL; empty: the part is itself nested
    const char *include; // the nested report's part
};

// The part's query fails; the part is itself nested (with an empty list); or the listed part file
// does not exist.
const FailingCase failingCases[] = {
    {"BadQuery", "SELECT nothing FROM missing_table", "part.rep"},
    {"PartIsNested", "", "part.rep"},
    {"PartMissing", "SELECT 1", "gone.rep"},
};

class FailingReport : public ReportFixture, public testing::WithParamInterface<FailingCase>
{
};

TEST_P(FailingReport, WritesNoPageAndKeepsTheCount)
{
    // An empty sql string selects a nested part instead of a simple one.
    if (*GetParam().sql)
        simple("part.rep", "Part", GetParam().sql);
    else
        ReportFiles::SaveNestedReport("part.rep", "Part", {});
    // Both names are recorded for TearDown, since neither save goes through simple.
    usedNames << "part.rep"
              << "top.rep";
    ReportFiles::SaveNestedReport("top.rep", "Top", {GetParam().include});
    ReportRunner runner;
    runner.setConnectionString(TestDatabases::sqliteOdbcString(database));
    // Any exception type counts; the checks after it are about what the failure leaves behind.
    EXPECT_ANY_THROW(runner.GenerateReport("top.rep"));
    // No page is written and the run count stays 0.
    EXPECT_FALSE(QFileInfo::exists(ReportFiles::ResultDir() + "top.htm"));
    EXPECT_EQ(ReportFiles::RunCount("top.rep"), 0);
}

INSTANTIATE_TEST_SUITE_P(ReportFiles, FailingReport, testing::ValuesIn(failingCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST_F(ReportFileTest, RunsOnPostgreSQL)
{
    TEVRANDI_REQUIRE_POSTGRES(server);
    TADOConnection pg;
    pg.setConnectionString(TestDatabases::postgresOdbcString(server));
    pg.open();
    // The process id in the table name keeps parallel test runs on the same server apart.
    const QString table = QStringLiteral("report_rows_%1").arg(QCoreApplication::applicationPid());
    TADOCommand command(&pg);
    // A table left by an earlier aborted run is dropped first.
    command.setCommandText("DROP TABLE IF EXISTS " + table);
    command.execute();
    command.setCommandText("CREATE TABLE " + table + " (id INTEGER, label VARCHAR(20))");
    command.execute();
    command.setCommandText("INSERT INTO " + table + " VALUES (7, 'x > y'), (8, 'plain')");
    command.execute();

    // The SQL ends in " ;", so the final-delimiter rule is exercised on PostgreSQL as well.
    simple("pg.rep", "On PostgreSQL", "SELECT id, label FROM " + table + " ORDER BY id ;");
    ReportRunner runner;
    runner.setConnectionString(TestDatabases::postgresOdbcString(server));
    const QString html = read(runner.GenerateReport("pg.rep"));
    // The table is dropped before the checks, which look only at the page text already read.
    command.setCommandText("DROP TABLE " + table);
    command.execute();

    // The '>' in the stored label arrives in the cell escaped.
    EXPECT_TRUE(html.contains("> x &gt; y</TD>"));
    EXPECT_TRUE(html.contains("> plain</TD>"));
    EXPECT_TRUE(html.contains("> 7</TD>"));
    EXPECT_EQ(ReportFiles::RunCount("pg.rep"), 1);
}

} // namespace
