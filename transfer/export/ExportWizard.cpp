/*
 * Drives the export window's flow. Export first sets up SaveDlg for the chosen format. RunExport
 * then either writes the formats that make their own files (Excel, XML, BLOB) or leaves NeedSave
 * set, and the save step streams the writer's output into the file the user picks. The window's
 * index maps to an ExportFormat through WizardFormats, whose order matches the Format enum.
 * SaveDlg is state shared across exports: execSaveDlg keeps the chosen folder and name in it.
 */
#include "transfer/export/ExportWizard.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TCustomADODataSet.h"
#include "platform/files/AtomicFile.h"
#include "shell/services/IDialogs.h"
#include "transfer/excel/XlsxWorkbook.h"
#include "transfer/export/ExportFile.h"
#include "transfer/export/ExportSettings.h"

#include <QFile>
#include <QFileInfo>

#include <iterator>

namespace {

// The writers in the order of the window's radio group.
constexpr ExportFormat WizardFormats[] = {ExportFormat::TabText, ExportFormat::Csv,         ExportFormat::Html,
                                          ExportFormat::Excel,   ExportFormat::Xml,         ExportFormat::BlobFiles,
                                          ExportFormat::Json,    ExportFormat::InsertScript};

ExportFormat writerFormat(int index)
{
    // formatIndex keeps the array index in range, so a bad index picks InsertScript instead of
    // reading past the table.
    return WizardFormats[ExportWizard::formatIndex(index)];
}

void showMessage(const QString &text)
{
    dialogs().message(QString(), text);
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
    // Built once, on the first call, by asking a fresh writer of each format for its info, so the
    // list follows WizardFormats' order.
    static const QList<ExportFormatInfo> table = [] {
        QList<ExportFormatInfo> infos;
        for (const ExportFormat format : WizardFormats)
            infos.append(ExportWriter::create(format)->info());
        return infos;
    }();
    return table;
}

int ExportWizard::formatIndex(int index)
{
    // Example: -1 or 8 both give 7, which is InsertScript.
    return index >= 0 && index < int(std::size(WizardFormats)) ? index : InsertScript;
}

QString ExportWizard::dialogFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    // Walks the string in label and pattern pairs; a last label without patterns is dropped.
    // Example: "HTML files|*.htm;*.htm|All files|*.*" gives "HTML files (*.htm);;All files (*)".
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
    // An existing template is never overwritten, since a user may have prepared it.
    if (QFileInfo::exists(templatePath()))
        return;
    // The folder is created first so the workbook has somewhere to be saved.
    DataDir::ForceFolder(DataDir::GetDataDir());
    XlsxWorkbook workbook;
    workbook.addSheet();
    workbook.save(templatePath());
}

void ExportWizard::SetExportDefaults()
{
    const ExportFormatInfo &info = formats().at(formatIndex(format));
    SaveDlg.caption = Translation::TranslateText(QStringLiteral("Save as"));
    SaveDlg.fileName = info.fileName;
    SaveDlg.filter = dialogFilter(info.filter);
    // The dialog wants the suffix without its dot: ".htm" becomes "htm".
    SaveDlg.defaultSuffix = info.extension.startsWith(u'.') ? info.extension.mid(1) : info.extension;
    // Only the first export starts in the documents folder; later ones start where the last file
    // went.
    if (SaveDlg.folder.isEmpty())
        SaveDlg.folder = DataDir::GetMyDocumentsDir();
}

QString ExportWizard::execSaveDlg()
{
    SaveDlg.parent = parent;
    const QString chosen = dialogs().saveFileName(SaveDlg);
    // A cancelled dialog leaves the remembered folder and name as they were.
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen);
        SaveDlg.folder = info.absolutePath();
        SaveDlg.fileName = info.fileName();
    }
    return chosen;
}

void ExportWizard::RunExport()
{
    // NeedSave starts true so the list formats reach the save step in Export; the formats handled
    // here switch it off.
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
        // A closed dataset has no page, and an empty page is not saved.
        NeedSave = ExportWriter::isOpen(NewDS);
        break;
    default:
        // The list formats are written in the save step, straight into the chosen file.
        break;
    }
}

QString ExportWizard::runWriter(ExportFormat writer, const QString &fileName) const
{
    ExportFile file(fileName);
    // The settings are read on every run, so a change saved in the Options dialog between two
    // exports takes effect.
    return ExportWriter::create(writer)->write(NewDS, ExportSettings::fromCfg(), file);
}

void ExportWizard::runAndReport(const QString &fileName) const
{
    QString text;
    try {
        text = runWriter(writerFormat(format), fileName);
    } catch (const std::exception &e) {
        // The exception is shown to the user here instead of leaving the export step.
        text = Translation::TranslateText(QStringLiteral("Exception ")) + QString::fromUtf8(e.what());
    }
    if (!text.isEmpty())
        showMessage(text);
}

bool ExportWizard::SaveExportList(const QString &fileName)
{
    try {
        // Lines already set in StrList are saved as they are; otherwise the format's writer
        // streams straight into the file.
        if (StrList) {
            ExportFile file(fileName);
            for (const QString &line : *StrList) {
                file.write(line);
                file.endLine();
            }
            file.commit();
        } else {
            // The writer's message is dropped here; Export shows only success or failure.
            runWriter(writerFormat(format), fileName);
        }
        // StrList is cleared on both paths, so a later export never saves stale lines.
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
    // No file at all for a closed dataset.
    if (!file.isEmpty() && ExportWriter::isOpen(NewDS))
        runAndReport(file);
}

void ExportWizard::BlobExport()
{
    const QString file = execSaveDlg();
    if (!file.isEmpty())
        runAndReport(file);
}

void ExportWizard::ExcelExport()
{
    const QString file = execSaveDlg();
    if (file.isEmpty())
        return;
    // With ExcelGroup at 0 the template is copied over the chosen file first; otherwise the chosen
    // file must already exist. Either way the file is checked below, and when it is missing
    // (template copy skipped, no file there) the error box is shown.
    if (Cfg::GetInt(ExcelGroupSetting, 0) == 0)
        copyTemplate(file);
    if (QFileInfo(file).isFile()) {
        WriteExcelExport(file);
        return;
    }
    const QString text = Translation::TranslateText(TemplateMissingText);
    dialogs().error(FailedText, text, parent);
}

void ExportWizard::WriteExcelExport(const QString &fileName)
{
    // A failure here is the workbook's own and goes to the caller's error box.
    if (const QString text = runWriter(ExportFormat::Excel, fileName); !text.isEmpty())
        showMessage(text);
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
    // Reached only for formats that left NeedSave true and a file the user chose.
    showMessage(SaveExportList(file) ? SucceededText : FailedText);
}
