#pragma once

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "platform/desktop/RecordingDesktop.h"
#include "tests/support/TestServices.h"
#include "tests/transfer/ExportFixture.h"
#include "transfer/excel/XlsxWorkbook.h"
#include "transfer/export/ExportSettings.h"
#include "transfer/export/ExportWizard.h"

#include <QDir>
#include <QFile>

// The export over the SQLite table of ExportFixture with every dialog recorded: the save dialog answers with
// `answer`, messages and error boxes land in lists, and nothing is launched on the desktop. The data folder
// holds a known template workbook: sheet "Template" with a marker cell at D9.
class ExportWizardFixture : public ExportFixture
{
protected:
    void SetUp() override
    {
        ExportFixture::SetUp();
        Cfg::SetBool(ExportSettings::HideFLSetting, false);
        Cfg::SetString(ExportSettings::RSymSetting, ",");
        Cfg::SetBool(ExportSettings::EndSymSetting, false);
        Cfg::SetInt(ExportWizard::ExcelGroupSetting, 0);
        TestServices::get().answers.saveFileName = [this](const FileDialogSetup &setup) {
            setups.append(setup);
            return answer;
        };
        TestServices::get().answers.error = [this](const QString &caption, const QString &text) {
            errors.append(caption + ": " + text);
        };
        TestServices::get().answers.message = [this](const QString &, const QString &text) { messages.append(text); };
        writeTemplate();
    }

    void TearDown() override
    {
        Cfg::SetInt(ExportWizard::ExcelGroupSetting, 0);
        ExportFixture::TearDown();
    }

    static void writeTemplate()
    {
        DataDir::ForceFolder(DataDir::GetDataDir());
        XlsxWorkbook book;
        book.addSheet("Template").setText(9, 4, "template");
        book.save(ExportWizard::templatePath());
    }

    // A workbook of two sheets, "Old" (with a cell at F20) and "Other".
    static void writeWorkbook(const QString &file)
    {
        XlsxWorkbook book;
        book.addSheet("Old").setText(20, 6, "old");
        book.addSheet("Other").setText(1, 1, "other");
        book.save(file);
    }

    // The files of the test folder but the database.
    QStringList writtenFiles() const
    {
        QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        files.removeAll("export.db");
        return files;
    }

    RecordingDesktop desktop;
    QString answer;
    QList<FileDialogSetup> setups;
    QStringList messages;
    QStringList errors;
};
