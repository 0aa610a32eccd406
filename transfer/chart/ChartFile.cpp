/*
 * Writes one series to a comma-separated chart file, and reads such a file back as one series per
 * header cell. Numbers go through the C locale both ways, so a decimal point never meets the comma
 * separator.
 */
#include "transfer/chart/ChartFile.h"

#include "transfer/chart/ChartSeries.h"
#include "transfer/csv/CSVFile.h"

#include <QFileInfo>
#include <QLocale>

namespace {

const QString Separator = QStringLiteral(",");

} // namespace

QString ChartFile::numberText(double value)
{
    // Fifteen significant digits in 'g' form: 0.1 is written as "0.1" and 1e20 as "1e+20".
    return QLocale::c().toString(value, 'g', 15);
}

void ChartFile::save(const ChartSeries &series, const QString &fileName)
{
    CSVFile file;
    file.setseparator(Separator);
    file.AddValue(QStringLiteral("X") + Separator + QStringLiteral("Y"));
    for (int i = 0; i < series.count(); ++i)
        file.AddValue(numberText(series.xValue(i)) + Separator + numberText(series.yValue(i)));
    file.SaveToFile(fileName);
}

std::vector<std::unique_ptr<ChartSeries>> ChartFile::load(const QString &fileName, ChartSeriesKind kind)
{
    std::vector<std::unique_ptr<ChartSeries>> result;
    // A missing file and an empty one both give no series rather than an error.
    if (!QFileInfo::exists(fileName))
        return result;
    CSVFile file(fileName);
    file.setseparator(Separator);
    if (file.Count() == 0)
        return result;
    const QLocale c = QLocale::c();
    for (int column = 0; column <= file.RowsCount(); ++column) {
        auto series = std::make_unique<ChartSeries>(kind, file.GetValue(0, column));
        for (int line = 1; line < file.Count(); ++line) {
            bool ok = false;
            // Cells are trimmed first, so " 2.5" reads as 2.5. Text that is no number, such as
            // "abc", adds 0, so each series keeps one value per data line.
            const double value = c.toDouble(file.GetValue(line, column).trimmed(), &ok);
            series->addValue(ok ? value : 0);
        }
        result.push_back(std::move(series));
    }
    return result;
}
