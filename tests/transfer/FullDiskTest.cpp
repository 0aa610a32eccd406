// Every kind of file the program saves, saved onto a full disk and killed in the middle of a save: the old file
// stays whole and the failure names the file.
#include "connections/UdlFile.h"
#include "connections/schema/SchemaFile.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/ListViewXml.h"
#include "foundation/text/TextFiles.h"
#include "platform/inifile/IniFile.h"
#include "tests/support/FullFileSystem.h"
#include "tests/transfer/ReportFixture.h"
#include "transfer/chart/ChartFile.h"
#include "transfer/chart/ChartSeries.h"
#include "transfer/chart/TChartForm.h"
#include "transfer/csv/CSVFile.h"
#include "transfer/excel/XlsxWorkbook.h"
#include "transfer/export/TagFile.h"
#include "transfer/map/TDataMapForm.h"
#include "transfer/report/ReportFiles.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/SyntaxStyleModel.h"
#include "workbench/files/ScriptFile.h"

#include <QDir>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The old content ends in CRLF, and it is compared byte for byte after the failed save.
const QByteArray OldContent = "the old content, which must survive\r\n";
// On tmpfs a new file needs a new block for its first byte, so any content fails on a full disk.
const QString NewText = QStringLiteral("the new content");

struct SaveCase
{
    const char *label;
    const char *fileName;
    std::function<void(const QString &file)> save;
};

// Each case saves through one of the program's writers; `label` names the test instance.
const SaveCase saveCases[] = {
    {"Script", "script.sql", [](const QString &file) { ScriptFile().saveAs(file, NewText); }},
    {"EditorText", "editor.sql",
     [](const QString &file) {
         SyntaxEditor editor;
         editor.setText(NewText);
         editor.saveToFile(file);
     }},
    {"TextFile", "notes.txt", [](const QString &file) { TextFiles::WriteTextFile(file, NewText, true); }},
    {"ProfileFile", "portable.cfg", [](const QString &file) { IniFile(file).writeString("qel", "Name", NewText); }},
    {"SchemaFile", "sqlite.scm", [](const QString &file) { SchemaFile::write(file, SchemaFile::Content{}); }},
    {"ConnectionFile", "sales.udl",
     [](const QString &file) { WriteUdlFile(file, "Provider=MSDASQL.1;Password=" + NewText, "sales"); }},
    {"Report", "report.rep",
     [](const QString &file) {
         // DataDir is pointed at the full disk so the report is saved there; the test body resets
         // DataDir afterwards.
         DataDir::SetFolders({QString(), QFileInfo(file).absolutePath(), QFileInfo(file).absolutePath()});
         TagFile::WriteTagFile(file, ReportFiles::RootTag,
                               {{ReportFiles::TitleTag, "T"}, {ReportFiles::SqlTag, NewText}});
     }},
    {"SyntaxStyles", "sql.lex", [](const QString &file) { SyntaxStyleModel().saveToFile(file); }},
    {"ListView", "list.xml",
     [](const QString &file) {
         ListViewXml::write(file, {{"Name"}, {{NewText, {}}}});
     }},
    {"Csv", "data.csv",
     [](const QString &file) {
         CSVFile csv;
         csv.AddValue(NewText);
         csv.SaveToFile(file);
     }},
    {"Workbook", "book.xlsx",
     [](const QString &file) {
         XlsxWorkbook book;
         book.addSheet().setCell(1, 1, XlsxCell::fromText(NewText));
         book.save(file);
     }},
    {"Chart", "chart.csv",
     [](const QString &file) {
         ChartSeries series(ChartSeriesKind::Line, "s");
         series.addValue(1.25);
         ChartFile::save(series, file);
     }},
    {"ChartPicture", "chart.bmp", [](const QString &file) { TChartForm().SaveImage(file); }},
    {"MapPicture", "map.png", [](const QString &file) { TDataMapForm().SaveMap(file); }},
};

class SaveOnAFullDisk : public testing::TestWithParam<SaveCase>
{
};

TEST_P(SaveOnAFullDisk, RaisesNamingTheFileAndKeepsTheOldOne)
{
    FullFileSystem disk;
    // Hosts that cannot provide the full file system skip the test with the reason given by
    // `skipReason()`.
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    const QString file = disk.file(GetParam().fileName);
    // The old file is written before `fill()`, so only the new save runs short of space.
    put(file, OldContent);
    disk.fill();
    // The save must throw, and the message must carry both the system error text and the path.
    try {
        GetParam().save(file);
        ADD_FAILURE() << "the save reported success on a full disk";
    } catch (const std::exception &error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains("No space left on device")) << error.what();
        EXPECT_TRUE(message.contains(file)) << error.what();
    }
    EXPECT_EQ(contents(file), OldContent);
    // Only the two files present after `fill()` may remain; a third entry would be a temporary
    // file left by the failed save.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "a temporary file was left";
    DataDir::Reset();
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SaveOnAFullDisk, testing::ValuesIn(saveCases),
                         [](const auto &info) { return std::string(info.param.label); });

class ReportKillTest : public ReportFixture
{
};

TEST_F(ReportKillTest, AKillInTheMiddleOfASaveLeavesAWholeReport)
{
    // These two saves capture the only two whole states the file may be found in: a short SQL text
    // and a 20007-character one.
    const QString file = ReportFiles::SaveSimpleReport("kill", "First", "SELECT 1");
    const QByteArray first = contents(file);
    const QString longSql = "SELECT " + QString(20000, u'x');
    ReportFiles::SaveSimpleReport("kill", "Second", longSql);
    const QByteArray second = contents(file);
    for (int round = 0; round < 15; ++round) {
        // The child saves forever, alternating the two versions, and ends only when it is killed.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                ReportFiles::SaveSimpleReport("kill", i % 2 ? "First" : "Second", i % 2 ? "SELECT 1" : longSql);
        }
        ::usleep(useconds_t(QRandomGenerator::global()->bounded(2000, 30000)));
        ::kill(child, SIGKILL);
        // `waitpid` reaps the killed child before the file is read.
        int status = 0;
        ::waitpid(child, &status, 0);
        // Whatever moment the kill hit, the report must be one whole version, and its SQL must
        // still parse.
        const QByteArray now = contents(file);
        EXPECT_TRUE(now == first || now == second) << "round " << round << ": " << now.left(200).toStdString();
        EXPECT_EQ(ReportFiles::Sql(file).left(7), "SELECT ");
    }
    // Temporary files of killed saves may stay beside the report; they are never taken for reports.
    EXPECT_EQ(ReportFiles::LoadReportList().size(), 1);
}

} // namespace
