/*
 * Turns a test into a row of the suite list and back, and runs the list. Column 0 holds the name
 * and the Cell numbers index the rest. The condition cell joins the assert word and the expected
 * value with one blank, and both readRow and Compare split it again at the first blank. Run sends
 * each row's SQL through RowCount, judges the count with Compare and writes the outcome back with
 * mark.
 */
#include "workbench/unittests/UnitTestSuite.h"

#include "platform/ado/OdbcStatement.h"
#include "platform/ado/TADOConnection.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>

namespace {

const QString Blank = QStringLiteral(" ");

// Writes one run's outcome into the row: the count, Success or Fail, the image number under
// ImageRole in column 0 and a matching standard icon.
void mark(QTreeWidgetItem *row, bool passed, const QString &rows)
{
    row->setText(UnitTestSuite::RowsCell, rows);
    row->setText(UnitTestSuite::ResultCell, passed ? UnitTestSuite::Success : UnitTestSuite::Fail);
    row->setData(0, UnitTestSuite::ImageRole, passed ? UnitTestSuite::ImageSuccess : UnitTestSuite::ImageFail);
    row->setIcon(
        0, QApplication::style()->standardIcon(passed ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
}

} // namespace

const QStringList UnitTestSuite::Columns{QStringLiteral("Name"),          QStringLiteral("SQL"),
                                         QStringLiteral("Condition"),     QStringLiteral("Message"),
                                         QStringLiteral("Rows returned"), QStringLiteral("Result")};
const QStringList UnitTestSuite::AssertWords{QStringLiteral("isEqual"), QStringLiteral("isNull"),
                                             QStringLiteral("isNotEqual"), QStringLiteral("isNotNull")};

QString UnitTestSuite::ConditionText(const QString &word, const QString &value)
{
    // "isEqual" and "3" give "isEqual 3"; an empty word gives " 3", which readRow reads back as an
    // empty word with the value "3".
    return word + Blank + value;
}

QTreeWidgetItem *UnitTestSuite::makeRow(const Test &test)
{
    auto *row = new QTreeWidgetItem;
    fillRow(row, test);
    return row;
}

void UnitTestSuite::fillRow(QTreeWidgetItem *row, const Test &test)
{
    row->setText(0, test.name);
    row->setText(SqlCell, test.sql);
    row->setText(ConditionCell, ConditionText(test.assertWord, test.expected));
    row->setText(MessageCell, test.message);
    // The count and result are reset to a single blank, the same filler Run leaves when a
    // statement throws.
    row->setText(RowsCell, Blank);
    row->setText(ResultCell, Blank);
    row->setData(0, ImageRole, QVariant());
    row->setIcon(0, QIcon());
}

UnitTestSuite::Test UnitTestSuite::readRow(const QTreeWidgetItem *row)
{
    Test test;
    test.name = row->text(0);
    test.sql = row->text(SqlCell);
    const QString condition = row->text(ConditionCell);
    // "isEqual 3" has its blank at 7 and splits into "isEqual" and "3"; "isNull" has no blank, so
    // the whole text is the word and the expected value is empty.
    const qsizetype blank = condition.indexOf(u' ');
    const QString word = blank < 0 ? condition : condition.left(blank);
    test.assertWord = AssertWords.contains(word) ? word : QString();
    test.expected = blank < 0 ? QString() : condition.mid(blank + 1);
    test.message = row->text(MessageCell);
    return test;
}

bool UnitTestSuite::Compare(qint64 rows, const QString &condition)
{
    const qsizetype blank = condition.indexOf(u' ');
    if (blank < 0)
        return false;
    const QString word = condition.left(blank);
    bool ok = false;
    // For "isEqual abc" the conversion fails and expected becomes NoNumber, so a count of 2 fails
    // isEqual and passes isNotEqual.
    qint64 expected = condition.mid(blank + 1).toLongLong(&ok);
    if (!ok)
        expected = NoNumber;
    if (word == QLatin1String("isEqual"))
        return rows == expected;
    if (word == QLatin1String("isNotEqual"))
        return rows != expected;
    // isNull, isNotNull and any unknown word all end here.
    return false;
}

qint64 UnitTestSuite::RowCount(TADOConnection &connection, const QString &sql)
{
    const auto statement = connection.createStatement();
    // The text goes to the driver as it stands: no parameter markers are looked for.
    statement->execute(sql, nullptr);
    // Drivers need not count the rows of a result, so a query's rows are counted as they are read.
    if (statement->hasResultSet()) {
        const std::vector<ColumnData> columns = statement->readResult();
        statement->drain();
        // The length of the first column is the number of rows read; a result with no columns
        // counts as 0.
        return columns.empty() ? 0 : columns.front().count();
    }
    const qint64 rows = statement->rowsAffected();
    statement->drain();
    return rows;
}

int UnitTestSuite::Run(TADOConnection &connection, QTreeWidget *suite,
                       const std::function<void(const QString &)> &failed)
{
    int failures = 0;
    for (int i = 0; i < suite->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = suite->topLevelItem(i);
        bool passed = false;
        // Stays a blank when the statement throws, so the row of a failed statement shows no
        // count.
        QString rows = Blank;
        // A statement error is this test's failure; the suite goes on with the next test.
        try {
            const qint64 count = RowCount(connection, row->text(SqlCell));
            rows = QString::number(count);
            passed = Compare(count, row->text(ConditionCell));
        } catch (const std::exception &) {
            passed = false;
        }
        mark(row, passed, rows);
        if (!passed) {
            ++failures;
            // failed may be empty; then failures are still marked and counted.
            if (failed)
                failed(row->text(MessageCell));
        }
    }
    return failures;
}
