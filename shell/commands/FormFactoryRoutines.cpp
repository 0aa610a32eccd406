// The command routines of the tab manager that work on the active document or start outside programs.
#include "shell/FormFactory.h"

#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "platform/desktop/Desktop.h"
#include "platform/registry/Registry.h"
#include "shell/FormControl.h"
#include "shell/SingleWindow.h"
#include "shell/TAForm.h"
#include "shell/commands/TFindDialog.h"
#include "shell/services/IDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

namespace {

FormFactory::Host &hooks()
{
    return FormFactory::host();
}

// A file name inside single quotes for the shell: nothing in it is expanded.
QString shellQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The cloud storage folder; the documents folder while none is set, rather than wherever the program runs.
QString cloudFolder()
{
    const QString folder = Cfg::GetString(QStringLiteral("CloudStorePath"));
    return folder.trimmed().isEmpty() ? DataDir::GetMyDocumentsDir() : folder;
}

// The pane's connection is switched to the document's connection string for the transfer and report windows.
void usePaneConnection(const QString &connectionString)
{
    TADOConnection *pane = hooks().paneConnection ? hooks().paneConnection() : nullptr;
    if (!pane)
        return;
    pane->close();
    pane->setConnectionString(connectionString);
}

// Resumes the editor's folder watch however the run ends.
struct WatchPause
{
    explicit WatchPause(IDocumentForm &editor)
        : m_editor(editor)
    {
        if (hooks().pauseWatch)
            hooks().pauseWatch(m_editor, true);
    }
    ~WatchPause()
    {
        if (hooks().pauseWatch)
            hooks().pauseWatch(m_editor, false);
    }
    WatchPause(const WatchPause &) = delete;
    WatchPause &operator=(const WatchPause &) = delete;

private:
    IDocumentForm &m_editor;
};

} // namespace

void FormFactory::Refactor(int Tag)
{
    if (IDocumentForm *editor = GetSQLForm(); editor && host().refactor)
        host().refactor(*editor, Tag);
}

void FormFactory::DeleteKey(int Tag)
{
    if (IDocumentForm *editor = GetSQLForm(); editor && host().deleteKey)
        host().deleteKey(*editor, Tag);
}

void FormFactory::CommandSVN(int Tag)
{
    QString file;
    if (IDocumentForm *editor = GetSQLForm()) {
        // Commands on the file itself work on what is on disk.
        if (Tag < 7)
            editor->save();
        file = editor->fileName();
    }
    if ((!file.isEmpty() || Tag > 6) && host().versionControl)
        host().versionControl(file, Tag);
}

void FormFactory::ConfigSVN(QAction *Act)
{
    if (!Act || !host().versionControlName)
        return;
    const IDocumentForm *editor = GetSQLForm();
    const QString name = host().versionControlName(editor ? editor->fileName() : QString());
    Act->setText(Translation::TranslateText(QStringLiteral("Choose version control :")) + QLatin1Char(' ') + name);
}

void FormFactory::ImportExport(int Tag)
{
    QString tableName;
    QString sql;
    QString connectionString;
    GetCS(tableName, sql, connectionString);
    usePaneConnection(connectionString);
    switch (Tag) {
    case 1:
        if (TCustomADODataSet *dataSet = GetDataSet(); dataSet && host().exportWizard)
            host().exportWizard(*dataSet);
        break;
    case 2:
        if (host().importWizard)
            host().importWizard();
        break;
    case 4:
        GenerateDDL(tableName);
        break;
    case 5:
    case 10:
        if (host().reportFromSql)
            host().reportFromSql(sql, connectionString);
        break;
    case 9:
        if (host().reportBuilder)
            host().reportBuilder(connectionString);
        break;
    default:
        break;
    }
}

void FormFactory::GenerateDDL(const QString &Tablename)
{
    if (Tablename.isEmpty() || !host().ddlScript)
        return;
    SQLUpdate(host().ddlScript(Tablename), QString(), false);
}

QStringList FormFactory::ServiceCommand(int Tag)
{
    const QString terminal = Cfg::GetString(QStringLiteral("cmd"), QStringLiteral("x-terminal-emulator"));
    switch (Tag) {
    case 4:
        // unixODBC's data-source administrator.
        return {QStringLiteral("ODBCManageDataSourcesQ5")};
    case 5:
        return {terminal,
                QStringLiteral("-e"),
                QStringLiteral("systemctl"),
                QStringLiteral("list-units"),
                QStringLiteral("--type=service"),
                QStringLiteral("--all")};
    case 6:
        // The settings store is an SQLite file.
        return {terminal, QStringLiteral("-e"), QStringLiteral("sqlite3"), Registry::storePath()};
    default:
        return {};
    }
}

void FormFactory::RunService(int Tag)
{
    QStringList command = ServiceCommand(Tag);
    if (command.isEmpty())
        return;
    const QString program = command.takeFirst();
    if (Desktop::instance().startProgram(program, command, DataDir::GetExeDir()))
        return;
    // ShellExecute's "file not found".
    constexpr int NotFound = 2;
    const QString text = QStringLiteral("Error load program. Code : %1").arg(NotFound);
    dialogs().error(QStringLiteral("Error"), text, FormControl::MainForm());
}

void FormFactory::Configuration(int entry)
{
    if (!host().showOptions)
        return;
    QTabWidget *strip = PageBin();
    QWidget *remembered = strip ? strip->currentWidget() : nullptr;
    host().showOptions(entry);
    if (host().setResultRefresh)
        host().setResultRefresh(Cfg::GetInt(QStringLiteral("RRate"), 5) * 1000);
    if (strip && remembered && strip->indexOf(remembered) >= 0)
        strip->setCurrentWidget(remembered);
}

void FormFactory::FindWord()
{
    TFindDialog &dialog = TFindDialog::FindDlg();
    // The dialog lives on between calls: its button is connected once and searches whichever editor is active.
    if (!dialog.property("tevrandiWired").toBool()) {
        dialog.setProperty("tevrandiWired", true);
        QObject::connect(&dialog, &TFindDialog::findNext, &dialog, [] { FormFactory::FindSQL(); });
    }
    if (IDocumentForm *editor = GetSQLForm()) {
        if (editor->hasSelectedText())
            dialog.setFindText(editor->selectedText());
        else if (host().selectWordAtCaret)
            dialog.setFindText(host().selectWordAtCaret(*editor));
    }
    showAndRaise(&dialog, false);
}

void FormFactory::FindSQL()
{
    IDocumentForm *editor = GetSQLForm();
    if (!editor || !host().findText)
        return;
    const TFindDialog &dialog = TFindDialog::FindDlg();
    if (!dialog.findText().isEmpty())
        host().findText(*editor, dialog.findText(), dialog.matchCase(), dialog.wholeWord(), false);
}

void FormFactory::ReplaceSQL()
{
    IDocumentForm *editor = GetSQLForm();
    const TFindDialog &dialog = TFindDialog::ReplaceDlg();
    // An empty text would be found everywhere, for ever.
    if (!editor || !host().findText || dialog.findText().isEmpty())
        return;
    if (!host().findText(*editor, dialog.findText(), false, false, false))
        return;
    editor->replaceSelectedText(dialog.replaceText());
    int count = 1;
    if (!dialog.replaceAll())
        return;
    // Later searches stay quiet: running out of matches is how replacing all ends, and a search that
    // started again from the top would find the replacements.
    while (host().findText(*editor, dialog.findText(), false, false, true)) {
        editor->replaceSelectedText(dialog.replaceText());
        ++count;
    }
    dialogs().message(QStringLiteral("Info"), QStringLiteral("Replaced : %1").arg(count), FormControl::MainForm());
}

void FormFactory::GotoLine()
{
    IDocumentForm *editor = GetSQLForm();
    if (!editor || !host().lineCount || !host().gotoLine)
        return;
    const int lines = host().lineCount(*editor);
    if (lines <= 1)
        return;
    const std::optional<QString> answer =
        dialogs().askText(QStringLiteral("Enter line number (1 - %1)").arg(lines), QStringLiteral("Number :"),
                          QString(), FormControl::MainForm());
    if (!answer)
        return;
    bool number = false;
    int line = answer->trimmed().toInt(&number);
    if (!number)
        line = 1;
    if (line < 1)
        host().gotoLine(*editor, 0);
    else if (line > lines)
        host().gotoLine(*editor, -1);
    else
        host().gotoLine(*editor, line);
    editor->focusEditor();
}

void FormFactory::SaveToCloud()
{
    IDocumentForm *editor = GetSQLForm();
    if (!editor || !host().saveCopy)
        return;
    const std::optional<QString> name =
        dialogs().askText(QStringLiteral("Enter file name"), QStringLiteral("Filename"), {}, FormControl::MainForm());
    if (!name || name->trimmed().isEmpty())
        return;
    // A folder set without its closing separator still receives the file.
    host().saveCopy(*editor, DataDir::AddTrailingBackslash(cloudFolder()) + name->trimmed());
}

void FormFactory::OpenFromCloud()
{
    const QString filter =
        QStringLiteral("All supported (*.txt *.rman *.sql *.ora *.js *.json *.csv *.snp);;All files (*)");
    FileDialogSetup setup;
    setup.parent = FormControl::MainForm();
    setup.folder = cloudFolder();
    setup.filter = filter;
    const QStringList files = dialogs().openFileNames(setup);
    for (const QString &file : std::as_const(files))
        CreateNewSQLFormFromFile(file, QString());
}

QStringList FormFactory::ExecScript(const QString &fileName, const QString &program)
{
    return {QStringLiteral("cd ") + shellQuoted(QFileInfo(fileName).absolutePath()),
            program + QLatin1Char(' ') + shellQuoted(fileName)};
}

void FormFactory::GlobalExec()
{
    IDocumentForm *editor = GetSQLForm();
    if (!editor)
        return;
    editor->save();
    if (editor->text().isEmpty() || editor->fileName().isEmpty())
        return;
    const WatchPause pause(*editor);
    const QString script = DataDir::AddTrailingBackslash(DataDir::GetDataDir()) + QStringLiteral("exec.cmd");
    const QStringList lines = ExecScript(editor->fileName(), Cfg::GetString(QStringLiteral("ExPro")));
    TextFiles::writeWholeFile(script, TextFiles::encode(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')));
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTabWidget *pages = host().resultPages ? host().resultPages(*editor) : nullptr;
    CreateConsole(QStringLiteral("sh ") + shellQuoted(script), pages);
}
