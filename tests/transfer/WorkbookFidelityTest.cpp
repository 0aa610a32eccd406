#include "tests/support/TempDir.h"
#include "transfer/csv/CsvQuoting.h"
#include "transfer/excel/XlsxSheet.h"
#include "transfer/excel/XlsxWorkbook.h"
#include "transfer/import/ImportWorkbook.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Workbooks LibreOffice made (of data/libreoffice.csv and data/libreoffice-formulas.py), read as the Excel import
// reads them, against LibreOffice's own CSV of each (data/make_libreoffice.sh made all of them).
class LibreOfficeWorkbook : public testing::TestWithParam<const char *>
{
};

QList<QStringList> csvRecords(const QString &file)
{
    QFile in(file);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
    QList<QStringList> records;
    for (const QString &record : CsvQuoting::splitRecords(QString::fromUtf8(in.readAll()), QStringLiteral(",")))
        records.append(CsvQuoting::splitValues(record, QStringLiteral(",")));
    return records;
}

// Numbers compare by value: LibreOffice writes them in the cell's format (1.00E-07).
bool sameValue(const QString &read, const QString &expected)
{
    bool readNumber = false;
    bool expectedNumber = false;
    const double a = read.toDouble(&readNumber);
    const double b = expected.toDouble(&expectedNumber);
    if (readNumber && expectedNumber)
        return a == b;
    return read == expected;
}

TEST_P(LibreOfficeWorkbook, ReadsAsLibreOfficeShowsIt)
{
    const QString file = QStringLiteral(TEVRANDI_TEST_DATA "/") + GetParam();
    const XlsxWorkbook workbook = ImportWorkbook::load(file);
    const XlsxSheet *sheet = workbook.sheet(1);
    ASSERT_NE(sheet, nullptr);
    const QList<QStringList> expected = csvRecords(file + QStringLiteral(".csv"));
    ASSERT_GT(expected.size(), 1);
    for (int r = 0; r < expected.size(); ++r) {
        for (int c = 0; c < expected.at(r).size(); ++c) {
            const QString read = sheet->cell(r + 1, c + 1).storedText();
            EXPECT_TRUE(sameValue(read, expected.at(r).at(c)))
                << "row " << r + 1 << " column " << c + 1 << ": " << read.toStdString() << " instead of "
                << expected.at(r).at(c).toStdString();
        }
    }
}

// libreoffice-formulas.xls holds Boolean cells and formulas with number, text, Boolean and error values.
INSTANTIATE_TEST_SUITE_P(Files, LibreOfficeWorkbook,
                         testing::Values("libreoffice.xlsx", "libreoffice.xls", "libreoffice-formulas.xls"),
                         [](const auto &info) {
                             std::string name = info.param;
                             for (char &c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// Cells written by openpyxl: date-times under a format that shows only the date, and the serials around the day
// the 1900 date system counts but that never was. openpyxl reads them back as the reference.
const char *const WriteCells = "import datetime, sys, openpyxl\n"
                               "wb = openpyxl.Workbook()\n"
                               "ws = wb.active\n"
                               "cells = [datetime.datetime(2024, 1, 2, 13, 14, 15, 500000),\n"
                               "         datetime.datetime(2024, 1, 2, 0, 0, 0, 1000), 59, 60, 61]\n"
                               "for row, value in enumerate(cells, 1):\n"
                               "    ws.cell(row, 1, value).number_format = 'yyyy-mm-dd'\n"
                               "wb.save(sys.argv[1])\n"
                               "for row in openpyxl.load_workbook(sys.argv[1]).active.iter_rows(values_only=True):\n"
                               "    v = row[0]\n"
                               "    if v.time() == datetime.time(): print(v.date().isoformat())\n"
                               "    else: print(v.isoformat(' ').rstrip('0'))\n";

TEST(WorkbookDates, KeepTheTimeAndReadSerialSixtyAsOpenpyxl)
{
    TempDir dir;
    const QString file = dir.file("dates.xlsx");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(WriteCells), file});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList expected = QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(expected.size(), 5);
    EXPECT_EQ(expected.at(3), "1900-02-28");
    const XlsxWorkbook workbook = ImportWorkbook::load(file);
    for (int row = 1; row <= expected.size(); ++row)
        EXPECT_EQ(workbook.sheet(1)->cell(row, 1).storedText(), expected.at(row - 1)) << "row " << row;
}

} // namespace
