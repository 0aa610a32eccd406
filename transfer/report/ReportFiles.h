#pragma once

// The report files of the data folder's "reports" folder and the result pages below it: their names, their
// content, their run counts and the two listings the report builder shows.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

struct ReportEntry
{
    QString fileName;
    QString title;
    bool simple = false;
    int runCount = 0;
};

struct ResultEntry
{
    QString fileName;
    std::uint32_t size = 0;
};

// One part of a nested report's page: the part's title and its whole page.
struct ReportPart
{
    QString title;
    QString page;
};

class ReportFiles
{
public:
    ReportFiles() = delete;

    static inline const QString RootTag = QStringLiteral("report");
    static inline const QString TitleTag = QStringLiteral("title");
    static inline const QString SqlTag = QStringLiteral("SQL");
    static inline const QString ReportsTag = QStringLiteral("reports");
    static inline const QString ReportExtension = QStringLiteral(".rep");
    static inline const QString ResultExtension = QStringLiteral(".htm");
    static inline const QString StyleSheet = QStringLiteral("style.css");

    // Both end in "/".
    static QString ReportDir();
    static QString ResultDir();
    // Creates the two folders, one level each.
    static void ForceFolders();
    static bool HasStyleSheet();

    // The name with its extension replaced (or added). Throws ReportError for a name that is not a plain file
    // name, which would put the file outside its folder.
    static QString withExtension(const QString &name, const QString &extension);
    static QString reportPath(const QString &name);
    static QString resultPath(const QString &reportName);

    static bool IsSimple(const QString &file);
    static QString Title(const QString &file);
    static QString Sql(const QString &file);
    // The names of the included reports: the text of "reports" cut at each ";".
    static QStringList Includes(const QString &file);

    // Replaces the report file of that name. Simple reports keep the SQL without its final ";". Throws
    // ReportError when a value holds its own closing mark: it could not be read back whole.
    static QString SaveSimpleReport(const QString &name, const QString &title, const QString &sql);
    static QString SaveNestedReport(const QString &name, const QString &title, const QStringList &includes);

    // Every "*.rep" entry of ReportDir, highest run count first.
    static QList<ReportEntry> LoadReportList();
    // Quicksort by run count, highest first; equal counts in no particular order.
    static void SortByUseCount(QList<ReportEntry> &entries);
    // Every "*.htm*" entry of ResultDir in listing order.
    static QList<ResultEntry> LoadResultList();

    // The run count lives in the setting named after the report's file name.
    static int RunCount(const QString &reportName);
    static void AddRunCount(const QString &reportName, int delta);

    // One page that shows the parts one after another, each under its title.
    static QString JoinPages(const QString &title, const QList<ReportPart> &parts);
    static void writePage(const QString &file, const QString &page);
    // Opens a folder in the file manager and a file in its own program; never runs the file.
    static void openInDesktop(const QString &path);

private:
    static void create(const QString &path, const QString &title, const QString &tag, const QString &value);
};
