#pragma once

// What the "Export" window does, apart from its controls: the eight formats, the save dialog's setup for each,
// the run of the chosen writer, the save step and its messages, and the spreadsheet export over the template
// workbook. The window (TWzdExt) calls these; tests call them directly.

#include "shell/services/IDialogs.h"
#include "transfer/export/ExportFormatInfo.h"
#include "transfer/export/ExportWriter.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class TCustomADODataSet;

class ExportWizard
{
public:
    enum Format { Text = 0, Csv, Html, Excel, Xml, BlobField, Json, InsertScript };

    static inline const QString ExcelGroupSetting = QStringLiteral("ExcelGroup");
    static inline const QString TemplateFileName = QStringLiteral("export.xls");
    static inline const QString SucceededText = QStringLiteral("Succesfull");
    static inline const QString FailedText = QStringLiteral("Error");
    static inline const QString TemplateMissingText = QStringLiteral("Template file not found!");

    // In the order of the window's radio group.
    static const QList<ExportFormatInfo> &formats();
    // An index outside the table counts as the last format.
    static int formatIndex(int index);
    // "Text files|*.txt|All files|*.*" as a file dialog's filter: "Text files (*.txt);;All files (*)".
    static QString dialogFilter(const QString &filter);

    // The data folder's template workbook, whatever the letter case of its name.
    static QString templatePath();
    // Writes an empty workbook as the template when the data folder has none.
    static void ensureTemplate();

    TCustomADODataSet *NewDS = nullptr;
    // Lines to save instead of the format's output. Every writer streams into the chosen file in the save step,
    // so the export leaves this empty.
    std::optional<QStringList> StrList;
    bool NeedSave = false;
    // The save dialog's setup; its folder and name stay for the next export.
    FileDialogSetup SaveDlg;
    int format = Text;
    // The window the dialogs belong to.
    QWidget *parent = nullptr;

    void SetExportDefaults();
    void RunExport();
    // Writes the chosen format's output to the file (CR LF after every line) and frees StrList; false when that
    // failed.
    bool SaveExportList(const QString &fileName);
    // Fills the first worksheet of the workbook file with NewDS and saves it; nothing when NewDS is not open.
    void WriteExcelExport(const QString &fileName);
    // "Export": the defaults, the writer, the save step. The window closes afterwards.
    void Export();

    // Shows the dialog and remembers its folder for the next export; empty when cancelled.
    QString execSaveDlg();

private:
    void WriteXMLExport();
    void ExcelExport();
    void BlobExport();
    // The format's writer over NewDS into the file, with the settings read now; returns what to tell the user.
    QString runWriter(ExportFormat writer, const QString &fileName) const;
    // The XML and BLOB steps: what the writer says, or the exception's message.
    void runAndReport(const QString &fileName) const;
};
