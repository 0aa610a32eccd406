#pragma once

// The rows of an SQL unit-test suite and their run: each test is a statement, a condition on the number of rows
// the statement touched ("isEqual 3") and the message shown when it fails.

#include <QString>
#include <QStringList>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class TADOConnection;

class UnitTestSuite
{
public:
    UnitTestSuite() = delete;

    static const QStringList Columns;
    static const QStringList AssertWords;
    static inline const QString Success = QStringLiteral("Success");
    static inline const QString Fail = QStringLiteral("Fail");
    // The expected value of a condition whose value is no integer.
    static constexpr qint64 NoNumber = -100;
    // Image numbers of a run row.
    static constexpr int ImageSuccess = 1;
    static constexpr int ImageFail = 2;
    static constexpr int ImageRole = Qt::UserRole + 1;

    enum Cell { SqlCell = 1, ConditionCell, MessageCell, RowsCell, ResultCell };

    struct Test
    {
        QString name;
        QString sql;
        // One of AssertWords, or empty when the row's word is none of them.
        QString assertWord;
        QString expected;
        QString message;
    };

    // "isEqual 0": the word, a blank and the value.
    static QString ConditionText(const QString &word, const QString &value);
    static QTreeWidgetItem *makeRow(const Test &test);
    // Rebuilds the row from the test and clears its outcome.
    static void fillRow(QTreeWidgetItem *row, const Test &test);
    static Test readRow(const QTreeWidgetItem *row);

    // Whether a row count meets the condition: only "isEqual" and "isNotEqual" can pass.
    static bool Compare(qint64 rows, const QString &condition);
    // Runs the statement: the rows of its result when it returns one, else the rows it affected.
    static qint64 RowCount(TADOConnection &connection, const QString &sql);

    // Runs every row in order on the open connection and marks it; failed is called with each failed row's
    // message. A statement that fails marks its row and the run goes on. Returns the number of failed rows.
    static int Run(TADOConnection &connection, QTreeWidget *suite, const std::function<void(const QString &)> &failed);
};
