/*
 * Runs reports on the runner's own connection and query. GenerateReport opens the connection only
 * when it is closed. A simple report's SQL becomes one page; a nested report runs each included
 * report into its own page and then writes a page joining them. The run is counted after the pages
 * are written, so a throw skips the count.
 */
#include "transfer/report/ReportRunner.h"

#include "connections/ConnectionStore.h"
#include "foundation/text/Translation.h"
#include "transfer/export/HtmlExportWriter.h"
#include "transfer/report/ReportError.h"
#include "transfer/report/ReportFiles.h"

#include <QFileInfo>

ReportRunner::ReportRunner()
{
    Query.setConnection(&Connection);
}

void ReportRunner::setConnectionString(const QString &connectionString)
{
    // The query reads through the connection, so it is closed first.
    Query.close();
    Connection.close();
    Connection.setConnectionString(connectionString);
}

void ReportRunner::useStoredConnection(const QString &name)
{
    setConnectionString(GetConnectionString(name));
    Connection.open();
}

void ReportRunner::openConnection()
{
    if (!Connection.connected())
        Connection.open();
}

QString ReportRunner::GenerateSimpleReport(const QString &reportFile, const QString &resultPath)
{
    // A nested file given here is refused with its name.
    if (!ReportFiles::IsSimple(reportFile))
        throw ReportError(Translation::TranslateText(QStringLiteral("The report has no SQL : ")) +
                          QFileInfo(reportFile).fileName());
    const QString title = ReportFiles::Title(reportFile);
    // One query serves every part: it is closed and given new SQL each time.
    Query.close();
    Query.setSql(ReportFiles::Sql(reportFile));
    Query.open();
    const QString page = HtmlExportWriter::DataSetToHTML(&Query, title);
    ReportFiles::writePage(resultPath, page);
    return page;
}

QString ReportRunner::GenerateReport(const QString &reportName)
{
    const QString resultPath = ReportFiles::resultPath(reportName);
    // reportName is used as-is for the report file, while resultPath swaps its extension. Example:
    // "sales.rep" reads reports/sales.rep and writes results/sales.htm.
    const QString file = ReportFiles::ReportDir() + reportName;
    openConnection();
    if (ReportFiles::IsSimple(file)) {
        GenerateSimpleReport(file, resultPath);
    } else {
        QList<ReportPart> parts;
        for (const QString &name : ReportFiles::Includes(file)) {
            const QString partFile = ReportFiles::reportPath(name);
            // Each included name goes through reportPath, so its extension becomes ".rep", and
            // each part also writes its own result page.
            parts.append({ReportFiles::Title(partFile), GenerateSimpleReport(partFile, ReportFiles::resultPath(name))});
        }
        ReportFiles::writePage(resultPath, ReportFiles::JoinPages(ReportFiles::Title(file), parts));
    }
    // Counted once under the outer report's name; the included parts are not counted.
    ReportFiles::AddRunCount(reportName, 1);
    return resultPath;
}
