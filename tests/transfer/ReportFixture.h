/*
 * Shared base for the report tests. SetUp points the data folders at a fresh temp folder, resets
 * settings and report folders, creates the sales table with two rows, and routes errors into
 * failures; TearDown undoes this. Reports saved through simple are remembered in usedNames so
 * their run-count settings can be removed afterwards.
 */
#pragma once

#include "connections/ConnectionStore.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/desktop/RecordingDesktop.h"
#include "shell/FormControl.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDatabases.h"
#include "tests/transfer/QtPrinters.h"
#include "transfer/report/ReportFiles.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

// A data folder of its own with an empty reports folder, a SQLite database stored as the connection
// "reports-sqlite", a desktop that records what is opened and failures collected instead of the error box.
class ReportFixture : public testing::Test
{
protected:
    static inline const QString ConnectionName = QStringLiteral("reports-sqlite");

    void SetUp() override
    {
        // Settings and report folders are reset after the data folders change, so they are worked
        // out from the temp folder and not from an earlier test's state.
        DataDir::SetFolders({QString(), dir.path(), dir.path()});
        Cfg::Reset();
        ReportFiles::ForceFolders();
        database = dir.file("reports.db");
        // The same database is stored under ConnectionName for code that looks connections up by
        // name; the fixture's own connection is opened separately for exec.
        SaveCustomConnection(ConnectionName, TestDatabases::sqliteOdbcString(database), QString());
        connection.setConnectionString(TestDatabases::sqliteOdbcString(database));
        connection.open();
        exec("CREATE TABLE sales (id INTEGER, item VARCHAR(40))");
        exec("INSERT INTO sales VALUES (1, 'Tea')");
        // Row 2 holds markup and an ampersand so tests can check escaping in generated pages.
        exec("INSERT INTO sales VALUES (2, '<b>Bold</b> & co')");
        // The handler in place before is kept so TearDown can put it back.
        previousHandler =
            FormControl::setErrorHandler([this](const QString &message, const QString &) { failures.append(message); });
    }

    void TearDown() override
    {
        FormControl::setErrorHandler(previousHandler);
        // Run counts are settings named after the files; the store outlives the test.
        for (const QString &name : QDir(ReportFiles::ReportDir()).entryList({"*.rep"}))
            Cfg::DeleteValue(name);
        // usedNames also reaches names whose files were removed during the test, which the folder
        // scan above would miss.
        for (const QString &name : usedNames)
            Cfg::DeleteValue(name);
        connection.close();
        Cfg::Reset();
        DataDir::Reset();
    }

    void exec(const QString &sql)
    {
        TADOCommand command(&connection);
        command.setCommandText(sql);
        command.execute();
    }

    QString read(const QString &file) const
    {
        QFile f(file);
        // An unreadable file gives "<missing>", so a comparison fails with readable text rather
        // than an empty string.
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing>");
    }

    QString simple(const QString &name, const QString &title, const QString &sql)
    {
        // The name is recorded before saving, so a save that throws still has its setting cleaned
        // up.
        usedNames.append(name);
        return ReportFiles::SaveSimpleReport(name, title, sql);
    }

    TempDir dir;
    QString database;
    TADOConnection connection;
    RecordingDesktop desktop;
    FormControl::ErrorHandler previousHandler;
    // Messages given to the error handler during the test, in order.
    QStringList failures;
    QStringList usedNames;
};
