#pragma once

#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "tests/support/TempDir.h"
#include "transfer/import/ImportWizard.h"
#include "workbench/sqlform/ScriptRunner.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <xlsxwriter.h>

#include <gtest/gtest.h>

// One cell of a test workbook: text, number, Boolean or date, by the variant's type.
struct TestCell
{
    int row;
    int column;
    QVariant value;
};

// Writes a first worksheet with libxlsxwriter; rows and columns count from 1 as the import does.
inline void writeWorkbook(const QString &file, const QList<TestCell> &cells)
{
    // workbook_new returns NULL if the file can't be created. ASSERT_NE then leaves only this
    // helper, so the caller checks HasFatalFailure if it needs to stop.
    lxw_workbook *workbook = workbook_new(file.toUtf8().constData());
    ASSERT_NE(workbook, nullptr);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *dateFormat = workbook_add_format(workbook);
    // An xlsx date is stored as a number; this format makes it show as a date.
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    for (const TestCell &cell : cells) {
        // libxlsxwriter counts from 0, so row 1, column 1 becomes cell A1.
        const auto row = lxw_row_t(cell.row - 1);
        const auto column = lxw_col_t(cell.column - 1);
        // Int and Double are written as numbers; any other type, qlonglong included, falls through
        // to text.
        switch (cell.value.typeId()) {
        case QMetaType::Int:
        case QMetaType::Double:
            worksheet_write_number(sheet, row, column, cell.value.toDouble(), nullptr);
            break;
        case QMetaType::Bool:
            worksheet_write_boolean(sheet, row, column, cell.value.toBool(), nullptr);
            break;
        case QMetaType::QDate: {
            const QDate date = cell.value.toDate();
            // The fields are year, month, day, hour, minute and second; midnight is used.
            lxw_datetime when{date.year(), date.month(), date.day(), 0, 0, 0};
            worksheet_write_datetime(sheet, row, column, &when, dateFormat);
            break;
        }
        default:
            worksheet_write_string(sheet, row, column, cell.value.toString().toUtf8().constData(), nullptr);
            break;
        }
    }
    // workbook_close writes the file to disk, so the workbook exists only after this returns
    // without an error.
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
}

inline ImportField field(const QString &caption, const QString &cellNumber, bool checked = true,
                         const QString &script = QString())
{
    // The sub-items start as the caption and the cell number; a script, if given, is added as a
    // further item.
    ImportField f{caption, checked, {caption, cellNumber}};
    if (!script.isEmpty())
        f.subItems.append(script);
    return f;
}

// A wizard whose results are recorded instead of shown.
class ImportFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each message is stored as "caption: text", or as the text alone when there is no
        // caption.
        wizard.host.message = [this](const QString &text, const QString &caption) {
            messages.append(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
        };
        // Scripts added to the current editor and scripts opened as new ones go to separate lists,
        // so tests can tell the two paths apart.
        wizard.host.appendScript = [this](const QString &script) { appended.append(script); };
        wizard.host.newScript = [this](const QString &script) { created.append(script); };
        wizard.options.multipleFiles = false;
    }

    TempDir dir;
    ImportWizard wizard;
    QStringList messages;
    QStringList appended;
    QStringList created;
};

// The same with a real database: statements run on it and its rows read back as text ("<null>" for a null,
// values joined by "|").
class DatabaseImportFixture : public ImportFixture
{
protected:
    void exec(const QString &sql)
    {
        // Each statement runs on a new command bound to the shared connection, which must already
        // be open.
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    }

    // Runs a generated script as the editor does; returns each statement that failed with its error.
    QStringList runScript(const QString &script)
    {
        TADOCommand command(&connection);
        TADOQuery results;
        results.setConnection(&connection);
        ScriptRunner runner(connection, command, results);
        QStringList failures;
        // Any result other than ScriptRunner::Success is recorded together with its statement, so
        // an empty list means every statement ran.
        runner.setHistorySink([&failures](const QString &statement, const QDateTime &, qint32, const QString &result,
                                          const QString &) {
            if (result != ScriptRunner::Success)
                failures.append(statement + QStringLiteral(": ") + result);
        });
        runner.RunMulti(script);
        return failures;
    }

    QStringList rows(const QString &sql)
    {
        TADOQuery query;
        query.setConnection(&connection);
        query.setSql(sql);
        query.open();
        QStringList result;
        // Each row becomes its values joined by "|", with "<null>" for a null, so (3, '', NULL)
        // gives "3||<null>".
        for (; !query.eof(); query.next()) {
            QStringList values;
            for (int i = 0; i < query.fieldCount(); ++i)
                values.append(query.fields(i)->isNull() ? QStringLiteral("<null>") : query.fields(i)->asString());
            result.append(values.join(QLatin1Char('|')));
        }
        return result;
    }

    TADOConnection connection;
};
