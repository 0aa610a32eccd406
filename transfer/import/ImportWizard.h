#pragma once

// What the "Import" window does apart from its controls: the INSERT scripts made from CSV, JSON and Excel files,
// the field lists built from a file's header, the value scripts and the folder scan. The window (TImpWzd) copies
// its controls into options and fields before a run; tests call these directly.

#include "transfer/import/ImportField.h"
#include "transfer/import/ImportOptions.h"
#include "transfer/import/ImportQuoting.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ImportRun;
class XlsxSheet;

class ImportWizard
{
public:
    static inline const QString FieldsEmptyText = QStringLiteral("Fields information is empty !");
    static inline const QString ExcelFieldsEmptyText = QStringLiteral("Fields is empty !");
    static inline const QString ErrorCaption = QStringLiteral("Error");
    static inline const QString ErrorText = QStringLiteral("Error!");
    static inline const QString GeneratedText = QStringLiteral("Generate sql script :");
    static inline const QString ExcelGeneratedText = QStringLiteral("Sql script is generated. Count :");
    static inline const QString CompleteCaption = QStringLiteral("Complete.");
    static inline const QString CountText = QStringLiteral("Count : ");

    // Where the results go; unset entries use the program's own (message boxes, the editor tabs).
    struct Host
    {
        std::function<void(const QString &text, const QString &caption)> message;
        // The statements of one CSV or JSON file, for the active SQL editor.
        std::function<void(const QString &script)> appendScript;
        // The whole Excel script, for a new SQL editor.
        std::function<void(const QString &script)> newScript;
        // Multiple files: position and maximum of the progress display.
        std::function<void(int position, int maximum)> progress;
        // The field list was rebuilt from a file's header during a run.
        std::function<void()> fieldsChanged;
    };

    Host host;
    ImportOptions options;
    QList<ImportField> fields;
    ImportQuoting quoting;
    // The last path the @NUMPATH value script saw.
    QString Oldpath;
    // Where the statements run as they are made, in one transaction, instead of going to an editor; none hands
    // the script to the editor.
    ImportRun *run = nullptr;

    void runImport(ImportFormat format);
    void ImportCSVFiles();
    void ImportJSONFiles();
    void ImportExcelFiles();

    // The statements of one file, also handed to the active editor (in one transaction where the connection
    // has them). Nothing when the file does not exist.
    void CSVFileToScript(QStringList &list, const QString &file);
    void JSONFileToScript(QStringList &list, const QString &file);
    // The statements of one file, one at a time as they are made; returns their number. valuesAt is where the
    // parenthesis of an INSERT's values starts, -1 for other statements.
    using StatementSink = std::function<void(const QString &statement, qsizetype valuesAt)>;
    qsizetype csvStatements(const QString &file, const StatementSink &sink);
    qsizetype jsonStatements(const QString &file, const StatementSink &sink);
    void ExcelFileToScript(QStringList &list, const QString &file, int &rowTotal, int fileNumber);
    void ExcelSheetToScript(const XlsxSheet &sheet, int fileNumber, int firstRow, int &rowTotal, QStringList &list,
                            const QString &path);
    void AppendCellValue(int row, const XlsxSheet &sheet, QString &columns, QString &values, const ImportField &field,
                         int rowNumber, int fileNumber, const QString &path);

    // A value script: "@NUM" the counter raised by one (kept raised), "@NUMFILE" the counter, "@NUMPATH" the
    // counter raised by one when Path is new, else "0"; anything else "0". Letter case is ignored.
    QString Script(const QString &Val, int &Curval, const QString &Path);
    // The table name in a file name: after the "20" that starts a date and its five characters, without the
    // extension; without "20", after the first six characters.
    static QString Extractfilename(const QString &Fi);
    static void GenerateStr(QString &Names, QString &Datas, const QString &FieldName, const QString &DataName);

    // Field lists from a file's header (every item checked). CSV: the names of line headerRow; JSON: the member
    // names of the first object, in their quoted form; Excel: the texts of row firstRow up to the first empty
    // cell. Throws for a JSON text that is no array of objects and for an unreadable workbook.
    QList<ImportField> GenerateCSVHeader(const QString &file) const;
    QList<ImportField> GenerateJSONHeader(const QString &file) const;
    QList<ImportField> GenerateExcelHeader(const QString &file) const;
    static QString headerName(const QString &name, HeaderNames treatment);

    // Appends to listFile the full name of every file below the mask's folder, at any depth, whose name the
    // mask's file part matches and whose extension the exclude filter does not name.
    static void ReadDataRec(const QString &mask, const QString &excludeFilter, const QString &listFile);
    static bool isExcluded(const QString &fileName, const QString &excludeFilter);

    // Through host.message, else a message box.
    void message(const QString &text, const QString &caption) const;

private:
    void appendScript(const QString &script) const;
    // A statement of the Excel script: into the list, or to the run.
    void addStatement(QStringList &list, const QString &statement, qsizetype valuesAt);
    // The message after a run: the rows that went in, and how many statements failed.
    QString runSummary() const;
    using Generator = qsizetype (ImportWizard::*)(const QString &file, const StatementSink &sink);
    // One file's statements as one script for the active editor; returns their number.
    qsizetype scriptToEditor(Generator generate, const QString &file);
    // The same, the statements also added to the list.
    void listToEditor(Generator generate, QStringList &list, const QString &file);
    QString tableName() const;
    // The kinds of the target table's columns, read afresh for each file (its table may differ).
    QList<ImportColumnKind> fieldKinds();
    ImportColumnKind kindOf(const ImportField &field) const;
    int fileCount() const;
    QString fileAt(int index) const;
    // The CSV and JSON runs, apart from the per-file generator.
    void importTextFiles(const QString &emptyText, Generator generate,
                         QList<ImportField> (ImportWizard::*header)(const QString &) const);

    QHash<QString, ImportColumnKind> m_columnKinds;
    // Why the workbooks of the last Excel import that gave no rows could not be read.
    QStringList m_unreadWorkbooks;
};
