#include "transfer/export/ExportWizard.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TCustomADODataSet.h"
#include "platform/files/AtomicFile.h"
#include "transfer/excel/CAutoExcel.h"
#include "transfer/export/BlobFilesWriter.h"
#include "transfer/export/ExportFile.h"
#include "transfer/export/HtmlExportWriter.h"
#include "transfer/export/XmlExportWriter.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace {

ExportFormat writerFormat(int index)
{
    switch (index) {
    case ExportWizard::Text:
        return ExportFormat::TabText;
    case ExportWizard::Csv:
        return ExportFormat::Csv;
    case ExportWizard::Html:
        return ExportFormat::Html;
    case ExportWizard::Json:
        return ExportFormat::Json;
    default:
        return ExportFormat::InsertScript;
    }
}

QString defaultSaveFileName(QWidget *parent, const SaveDialogSetup &setup)
{
    QFileDialog dialog(parent, Translation::TranslateText(QStringLiteral("Save as")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(ExportWizard::dialogFilter(setup.filter).split(QStringLiteral(";;")));
    dialog.setDefaultSuffix(setup.defaultExt.startsWith(u'.') ? setup.defaultExt.mid(1) : setup.defaultExt);
    dialog.setDirectory(setup.folder);
    dialog.selectFile(setup.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void defaultErrorBox(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox::critical(parent, caption, text);
}

// The template's bytes over the target at once; a missing or unreadable template leaves the target alone.
void copyTemplate(const QString &target)
{
    QFile source(ExportWizard::templatePath());
    if (!source.open(QIODevice::ReadOnly))
        return;
    AtomicFile::save(target, source.readAll());
}

} // namespace

const QList<ExportFormatInfo> &ExportWizard::formats()
{
    static const QList<ExportFormatInfo> table{
        {"Export as Text", "export.txt", ".txt", "Text files|*.txt|All files|*.*"},
        {"Export as CSV", "export.csv", ".csv", "CSV files|*.csv|All files|*.*"},
        {"Export as HTML", "export.htm", ".htm", "HTML files|*.htm;*.htm|All files|*.*"},
        {"Export as Excel", "export.xlsx", ".xlsx", "Excel files|*.xls;*.xlsx|All files|*.*"},
        {"Export as XML", "export.xml", ".xml", "XML files|*.xml|All files|*.*"},
        {"Export BLOB Field", "export.dat", ".dat", "Data files|*.dat|All files|*.*"},
        {"Export as JSON", "export.json", ".json", "JSON files|*.json|All files|*.*"},
        {"Generate insert SQL Script", "export.sql", ".sql", "SQL files|*.sql|Text files|*.txt|All files|*.*"},
    };
    return table;
}

int ExportWizard::formatIndex(int index)
{
    return index >= 0 && index < formats().size() ? index : InsertScript;
}

QString ExportWizard::dialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        patterns.removeDuplicates();
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        filters.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns.join(u' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

QString ExportWizard::templatePath()
{
    return DataDir::FindEntry(DataDir::GetDataDir(), TemplateFileName);
}

void ExportWizard::ensureTemplate()
{
    if (QFileInfo::exists(templatePath()))
        return;
    DataDir::ForceFolder(DataDir::GetDataDir());
    XlsxWorkbook workbook;
    workbook.addSheet();
    workbook.save(templatePath());
}

ExportWizard::Host &ExportWizard::host()
{
    static Host instance;
    return instance;
}

void ExportWizard::SetExportDefaults()
{
    const ExportFormatInfo &info = formats().at(formatIndex(format));
    SaveDlg.fileName = info.fileName;
    SaveDlg.filter = info.filter;
    SaveDlg.defaultExt = info.extension;
    if (SaveDlg.folder.isEmpty())
        SaveDlg.folder = DataDir::GetMyDocumentsDir();
}

QString ExportWizard::execSaveDlg()
{
    const QString chosen =
        host().saveFileName ? host().saveFileName(parent, SaveDlg) : defaultSaveFileName(parent, SaveDlg);
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen);
        SaveDlg.folder = info.absolutePath();
        SaveDlg.fileName = info.fileName();
    }
    return chosen;
}

void ExportWizard::RunExport()
{
    NeedSave = true;
    switch (formatIndex(format)) {
    case Excel:
        NeedSave = false;
        ExcelExport();
        break;
    case Xml:
        NeedSave = false;
        WriteXMLExport();
        break;
    case BlobField:
        NeedSave = false;
        BlobExport();
        break;
    case Html:
        StrList = HtmlExportWriter::WriteHTMLExport(NewDS);
        // The HTML writer has already shown its failure and left the list empty: saving that page as a
        // success would hide it.
        if (StrList->isEmpty())
            NeedSave = false;
        break;
    default:
        // The other list formats are written in the save step, straight into the chosen file.
        break;
    }
}

bool ExportWizard::SaveExportList(const QString &fileName)
{
    try {
        if (StrList) {
            ExportFile file(fileName);
            for (const QString &line : *StrList) {
                file.write(line);
                file.endLine();
            }
            file.commit();
        } else {
            ExportWriter::create(writerFormat(formatIndex(format)))->exportTo(NewDS, fileName);
        }
        StrList.reset();
        return true;
    } catch (const std::exception &) {
        // The caller reports the failure in its own words.
        StrList.reset();
        return false;
    }
}

void ExportWizard::WriteXMLExport()
{
    const QString file = execSaveDlg();
    if (file.isEmpty())
        return;
    try {
        XmlExportWriter::DataSetToXMLFile(NewDS, file);
    } catch (const std::exception &e) {
        ExportWriter::showMessage(Translation::TranslateText(QStringLiteral("Exception ")) +
                                  QString::fromUtf8(e.what()));
    }
}

void ExportWizard::BlobExport()
{
    const QString file = execSaveDlg();
    if (!file.isEmpty())
        BlobFilesWriter::WriteBlobFiles(NewDS, file);
}

void ExportWizard::ExcelExport()
{
    const QString file = execSaveDlg();
    if (file.isEmpty())
        return;
    if (Cfg::GetInt(ExcelGroupSetting, 0) == 0)
        copyTemplate(file);
    if (QFileInfo(file).isFile()) {
        WriteExcelExport(file);
        return;
    }
    const QString text = Translation::TranslateText(TemplateMissingText);
    if (host().errorBox)
        host().errorBox(parent, text, FailedText);
    else
        defaultErrorBox(parent, text, FailedText);
}

void ExportWizard::WriteExcelExport(const QString &fileName)
{
    if (!ExportWriter::isOpen(NewDS))
        return;
    CAutoExcel excel;
    excel.open_excel(fileName, true);
    if (const int cut = excel.stream_dataset(*NewDS, fileName))
        ExportWriter::showMessage(
            Translation::TranslateText(
                QStringLiteral("%1 texts were longer than a cell holds (32,767 characters) and were cut"))
                .arg(cut));
}

void ExportWizard::Export()
{
    SetExportDefaults();
    RunExport();
    if (!NeedSave)
        return;
    const QString file = execSaveDlg();
    if (file.isEmpty())
        return;
    ExportWriter::showMessage(SaveExportList(file) ? SucceededText : FailedText);
}
