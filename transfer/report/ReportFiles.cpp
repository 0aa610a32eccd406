/*
 * Maps report names to files in the data folder's reports folder and to result pages in its
 * results folder. Report files are read and written through TagFile: a file counts as simple when
 * it holds an SQL tag and as nested otherwise. Saving checks the name through withExtension and
 * both values through checkValue before anything is written. Run counts live in settings keyed by
 * the report's file name, and JoinPages builds a nested report's single page from its parts'
 * pages.
 */
#include "transfer/report/ReportFiles.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/DataEntry.h"
#include "foundation/system/ShellHelper.h"
#include "foundation/text/FileHelpers.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/desktop/Desktop.h"
#include "transfer/export/HtmlExportWriter.h"
#include "transfer/export/TagFile.h"
#include "transfer/report/ReportError.h"
#include "workbench/TSQLParser.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

// The file is read back by plain text search, so a value holding the mark of any tag a report file may have
// would be cut, or taken for another entry or for a simple report.
void checkValue(const QString &value)
{
    // A non-empty result is the offending mark, and it is named in the error.
    const QString mark = TagFile::TagMark(
        value, {ReportFiles::RootTag, ReportFiles::TitleTag, ReportFiles::SqlTag, ReportFiles::ReportsTag});
    if (!mark.isEmpty())
        throw ReportError(Translation::TranslateText(QStringLiteral("The text must not contain ")) + mark);
}

// The inside of a page's body; the whole text when it has none.
QString bodyOf(const QString &page)
{
    // Example: "<HTML><BODY>x</BODY></HTML>" has start 6 and end 13, giving mid(12, 1) = "x". The
    // match is case-sensitive, so a "<body>" page is returned whole.
    const QString open = QStringLiteral("<BODY>");
    const qsizetype start = page.indexOf(open);
    const qsizetype end = page.lastIndexOf(QStringLiteral("</BODY>"));
    if (start < 0 || end < start)
        return page;
    return page.mid(start + open.size(), end - start - open.size());
}

} // namespace

QString ReportFiles::ReportDir()
{
    return DataDir::AddTrailingBackslash(
        DataDir::FindEntry(DataDir::AddTrailingBackslash(DataDir::GetDataDir()), DataEntry::Reports));
}

QString ReportFiles::ResultDir()
{
    return ReportDir() + QStringLiteral("results/");
}

void ReportFiles::ForceFolders()
{
    // mkdir makes one level only, so the reports folder must come before its results folder.
    QDir().mkdir(ReportDir());
    QDir().mkdir(ResultDir());
}

bool ReportFiles::HasStyleSheet()
{
    return QFileInfo::exists(ResultDir() + StyleSheet);
}

QString ReportFiles::withExtension(const QString &name, const QString &extension)
{
    // Refuses empty names and those that would name a folder or leave the reports folder.
    if (name.isEmpty() || name.contains(u'/') || name == QLatin1String(".") || name == QLatin1String(".."))
        throw ReportError(Translation::TranslateText(QStringLiteral("Not a file name : ")) + name);
    // Example: "sales.txt" becomes "sales.rep" and "sales" becomes "sales.rep"; a leading dot is
    // no extension, so ".x" becomes ".x.rep".
    const qsizetype dot = name.lastIndexOf(u'.');
    return (dot > 0 ? name.left(dot) : name) + extension;
}

QString ReportFiles::reportPath(const QString &name)
{
    return ReportDir() + withExtension(name, ReportExtension);
}

QString ReportFiles::resultPath(const QString &reportName)
{
    return ResultDir() + withExtension(reportName, ResultExtension);
}

bool ReportFiles::IsSimple(const QString &file)
{
    return TagFile::HasTag(file, SqlTag);
}

QString ReportFiles::Title(const QString &file)
{
    return TagFile::GetTagValue(file, TitleTag);
}

QString ReportFiles::Sql(const QString &file)
{
    return TagFile::GetTagValue(file, SqlTag);
}

QStringList ReportFiles::Includes(const QString &file)
{
    const QString list = TagFile::GetTagValue(file, ReportsTag);
    // Example: "a;b;" splits to "a", "b" and "", and dropping the last piece leaves "a", "b". An
    // empty value yields an empty list; "a;b" without the final ";" loses "b".
    QStringList names = list.split(u';');
    // Every name is followed by ";", so the last piece is what follows the last name.
    names.removeLast();
    return names;
}

void ReportFiles::create(const QString &path, const QString &title, const QString &tag, const QString &value)
{
    checkValue(title);
    checkValue(value);
    // Written whole at once: a kill or a full disk leaves the old report as it was.
    TagFile::WriteTagFile(path, RootTag, {{TitleTag, title}, {tag, value}});
}

QString ReportFiles::SaveSimpleReport(const QString &name, const QString &title, const QString &sql)
{
    const QString path = reportPath(name);
    // The SQL is stored without its final ";".
    create(path, title, SqlTag, TSQLParser::DeleteLastDelimiter(sql, QStringLiteral(";")));
    return path;
}

QString ReportFiles::SaveNestedReport(const QString &name, const QString &title, const QStringList &includes)
{
    const QString path = reportPath(name);
    QString list;
    for (const QString &include : includes)
        list += include + u';';
    create(path, title, ReportsTag, list);
    return path;
}

QList<ReportEntry> ReportFiles::LoadReportList()
{
    // The folder is looked up once: finding it can mean listing the data folder.
    const QString folder = ReportDir();
    QStringList names;
    FileHelpers::ListFolderEntries(folder, names, QStringLiteral("*") + ReportExtension);
    QList<ReportEntry> entries;
    for (const QString &name : std::as_const(names)) {
        const QString file = folder + name;
        // RunCount is keyed by the file name with its extension, the same name GenerateReport
        // counts under.
        entries.append({name, Title(file), IsSimple(file), RunCount(name)});
    }
    SortByUseCount(entries);
    return entries;
}

void ReportFiles::SortByUseCount(QList<ReportEntry> &entries)
{
    std::sort(entries.begin(), entries.end(),
              [](const ReportEntry &a, const ReportEntry &b) { return a.runCount > b.runCount; });
}

QList<ResultEntry> ReportFiles::LoadResultList()
{
    const QString folder = ResultDir();
    QStringList names;
    // The pattern matches both ".htm" and ".html".
    FileHelpers::ListFolderEntries(folder, names, QStringLiteral("*.htm*"));
    QList<ResultEntry> entries;
    for (const QString &name : std::as_const(names))
        entries.append({name, FileHelpers::GetFileSizeOrZero(folder + name)});
    return entries;
}

int ReportFiles::RunCount(const QString &reportName)
{
    // An unset count reads as 0.
    return Cfg::GetInt(reportName, 0);
}

void ReportFiles::AddRunCount(const QString &reportName, int delta)
{
    // Example: a count of 3 with delta 1 stores 4.
    Cfg::SetInt(reportName, RunCount(reportName) + delta);
}

QString ReportFiles::JoinPages(const QString &title, const QList<ReportPart> &parts)
{
    // Lines of the page end in a bare CR.
    const QChar cr = u'\r';
    QString page = QStringLiteral("<!DOCTYPE HTML PUBLIC \" -//W3C//DTD HTML 4.0 Transitional//EN\"> ") + cr;
    page += QStringLiteral("<HTML> ") + cr;
    page += QStringLiteral("<HEAD> <META http-equiv=Content-Type content=\"text/html; charset=utf-8\"> ") + cr;
    // Titles are escaped, so markup in a title shows as text.
    page += QStringLiteral("<TITLE> %1 </TITLE> ").arg(HtmlExportWriter::escape(title)) + cr;
    // The relative link finds style.css beside the result page, in the folder HasStyleSheet
    // checks.
    page += QStringLiteral("<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">") + cr;
    page += QStringLiteral("</HEAD> ") + cr;
    page += QStringLiteral("<BODY> ") + cr;
    for (const ReportPart &part : parts) {
        page += QStringLiteral("<H2> %1 </H2> ").arg(HtmlExportWriter::escape(part.title)) + cr;
        // Each part contributes only its body: its own head and title are dropped, and the parts
        // follow one another under H2 headings.
        page += bodyOf(part.page);
    }
    page += QStringLiteral("</BODY> </HTML> ");
    return page;
}

void ReportFiles::writePage(const QString &file, const QString &page)
{
    TextFiles::writeWholeFile(file, TextFiles::encode(page));
}

void ReportFiles::openInDesktop(const QString &path)
{
    // A folder opens in the file manager, an existing file in its desktop program; a missing path
    // does nothing.
    if (QFileInfo(path).isDir())
        ShellHelper::ShellExplore(path);
    else if (QFileInfo::exists(path))
        Desktop::instance().openFile(path);
}
