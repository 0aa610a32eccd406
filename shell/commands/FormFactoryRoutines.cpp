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
#include "shell/IEditorDocument.h"
#include "shell/SingleWindow.h"
#include "shell/TAForm.h"
#include "shell/commands/TFindDialog.h"
#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IToolServices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>

namespace {

// A file name inside single quotes for the shell: nothing in it is expanded.
QString shellQuoted(const QString &text)
{
    // Each single quote becomes '\'' (close, escaped quote, reopen), so it's becomes 'it'\''s' and
    // the shell reads the name back unchanged.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The cloud storage folder; the documents folder while none is set, rather than wherever the program runs.
QString cloudFolder()
{
    // A value of only spaces counts as unset, but a set folder is returned as stored, untrimmed.
    const QString folder = Cfg::GetString(QStringLiteral("CloudStorePath"));
    return folder.trimmed().isEmpty() ? DataDir::GetMyDocumentsDir() : folder;
}

// The pane's connection is switched to the document's connection string for the transfer and report windows.
void usePaneConnection(const QString &connectionString)
{
    // Without a pane this does nothing. The connection is closed first so the new string is set on
    // a closed connection.
    TADOConnection *pane = connectionServices().paneConnection();
    if (!pane)
        return;
    pane->close();
    pane->setConnectionString(connectionString);
}

// Resumes the editor's folder watch however the run ends.
struct WatchPause
{
    // Copying is deleted so only one object's destructor resumes the watch.
    explicit WatchPause(IEditorDocument &editor)
        : m_editor(editor)
    {
        m_editor.pauseWatch(true);
    }
    ~WatchPause() { m_editor.pauseWatch(false); }
    WatchPause(const WatchPause &) = delete;
    WatchPause &operator=(const WatchPause &) = delete;

private:
    IEditorDocument &m_editor;
};

// The active SQL editor with its editing interface; nullptr without one.
IEditorDocument *activeEditor()
{
    return editorOf(FormFactory::GetSQLForm());
}

} // namespace

// Without an active SQL editor the command does nothing.
void FormFactory::Refactor(int Tag)
{
    if (IEditorDocument *editor = activeEditor())
        editor->refactor(Tag);
}

void FormFactory::DeleteKey(int Tag)
{
    if (IEditorDocument *editor = activeEditor())
        editor->deleteKey(Tag);
}

void FormFactory::CommandSVN(int Tag)
{
    QString file;
    // Tags up to 6 need the editor's file name and are skipped when it is empty. Tags from 7 run
    // even with no editor, with an empty name. For example, Tag 3 on an unsaved editor with no
    // name saves and then does nothing more.
    if (IDocumentForm *editor = GetSQLForm()) {
        // Commands on the file itself work on what is on disk.
        if (Tag < 7)
            editor->save();
        file = editor->fileName();
    }
    if (!file.isEmpty() || Tag > 6)
        tools().versionControl(file, Tag);
}

void FormFactory::ConfigSVN(QAction *Act)
{
    // Without an action or the version-control tool the caption is left as it was.
    if (!Act || !tools().has(IToolServices::Tool::VersionControl))
        return;
    const IDocumentForm *editor = GetSQLForm();
    const QString name = tools().versionControlName(editor ? editor->fileName() : QString());
    Act->setText(Translation::TranslateText(QStringLiteral("Choose version control :")) + QLatin1Char(' ') + name);
}

void FormFactory::ImportExport(int Tag)
{
    QString tableName;
    QString sql;
    QString connectionString;
    // GetCS fills all three strings. The pane is switched before the switch statement, so tags
    // with no case (3, 6, 7, 8) also change the pane's connection.
    GetCS(tableName, sql, connectionString);
    usePaneConnection(connectionString);
    switch (Tag) {
    case 1:
        if (TCustomADODataSet *dataSet = GetDataSet())
            tools().exportWizard(*dataSet);
        break;
    case 2:
        tools().importWizard();
        break;
    case 4:
        GenerateDDL(tableName);
        break;
    case 5:
    case 10:
        tools().reportFromSql(sql, connectionString);
        break;
    case 9:
        tools().reportBuilder(connectionString);
        break;
    default:
        break;
    }
}

void FormFactory::GenerateDDL(const QString &Tablename)
{
    // An empty name returns without calling the connection services.
    if (Tablename.isEmpty())
        return;
    SQLUpdate(connectionServices().ddlScript(Tablename), QString(), false);
}

QStringList FormFactory::ServiceCommand(int Tag)
{
    // The terminal comes from the "cmd" setting and is the first element of the command for tags 5
    // and 6. RunService splits that first element off as the program.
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
    // takeFirst leaves only the arguments in command. The program starts in the executable's
    // folder.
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
    if (!tools().has(IToolServices::Tool::Options))
        return;
    // The page that is current before the options window is remembered and made current again
    // afterwards, but only if that page is still in the strip.
    QTabWidget *strip = PageBin();
    QWidget *remembered = strip ? strip->currentWidget() : nullptr;
    tools().showOptions(entry);
    // RRate is read in seconds, and 5 gives 5000 ms.
    tools().setResultRefresh(Cfg::GetInt(QStringLiteral("RRate"), 5) * 1000);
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
    // A selection wins over the word at the caret. Without an editor the dialog opens with its
    // previous text.
    if (IEditorDocument *editor = activeEditor()) {
        if (editor->hasSelectedText())
            dialog.setFindText(editor->selectedText());
        else
            dialog.setFindText(editor->selectWordAtCaret());
    }
    showAndRaise(&dialog, false);
}

void FormFactory::FindSQL()
{
    IEditorDocument *editor = activeEditor();
    if (!editor)
        return;
    const TFindDialog &dialog = TFindDialog::FindDlg();
    if (!dialog.findText().isEmpty())
        editor->findText(dialog.findText(), dialog.matchCase(), dialog.wholeWord(), false);
}

void FormFactory::ReplaceSQL()
{
    IEditorDocument *editor = activeEditor();
    const TFindDialog &dialog = TFindDialog::ReplaceDlg();
    // An empty text would be found everywhere, for ever.
    if (!editor || dialog.findText().isEmpty())
        return;
    // The first search ignores case and whole-word options. When it finds nothing the method
    // returns without any message.
    if (!editor->findText(dialog.findText(), false, false, false))
        return;
    editor->replaceSelectedText(dialog.replaceText());
    // The replacement just made counts as the first one, so three matches give "Replaced : 3".
    // Without replace-all there is no message.
    int count = 1;
    if (!dialog.replaceAll())
        return;
    // Later searches stay quiet: running out of matches is how replacing all ends, and a search that
    // started again from the top would find the replacements.
    while (editor->findText(dialog.findText(), false, false, true)) {
        editor->replaceSelectedText(dialog.replaceText());
        ++count;
    }
    dialogs().message(QStringLiteral("Info"), QStringLiteral("Replaced : %1").arg(count), FormControl::MainForm());
}

void FormFactory::GotoLine()
{
    IEditorDocument *editor = activeEditor();
    if (!editor)
        return;
    const int lines = editor->lineCount();
    // An editor of zero or one line gets no prompt.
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
        editor->gotoLine(0);
    else if (line > lines)
        editor->gotoLine(-1);
    else
        editor->gotoLine(line);
    // Focus goes back to the editor after the dialog.
    editor->focusEditor();
}

void FormFactory::SaveToCloud()
{
    IEditorDocument *editor = activeEditor();
    if (!editor)
        return;
    const std::optional<QString> name =
        dialogs().askText(QStringLiteral("Enter file name"), QStringLiteral("Filename"), {}, FormControl::MainForm());
    // A cancelled or blank name saves nothing. The trimmed name is appended to the folder, and the
    // editor keeps its own file.
    if (!name || name->trimmed().isEmpty())
        return;
    // A folder set without its closing separator still receives the file.
    editor->saveCopy(DataDir::AddTrailingBackslash(cloudFolder()) + name->trimmed());
}

void FormFactory::OpenFromCloud()
{
    const QString filter =
        QStringLiteral("All supported (*.txt *.rman *.sql *.ora *.js *.json *.csv *.snp);;All files (*)");
    FileDialogSetup setup;
    setup.parent = FormControl::MainForm();
    setup.folder = cloudFolder();
    setup.filter = filter;
    // Each chosen file opens in a new SQL form. Cancelling gives an empty list and opens nothing.
    const QStringList files = dialogs().openFileNames(setup);
    for (const QString &file : std::as_const(files))
        CreateNewSQLFormFromFile(file, QString());
}

QStringList FormFactory::ExecScript(const QString &fileName, const QString &program)
{
    // The first line moves to the file's folder. The program is left unquoted so the setting can
    // carry arguments. For "/home/u/a b.sql" and "psql -f" this gives cd '/home/u' and psql -f
    // '/home/u/a b.sql'.
    return {QStringLiteral("cd ") + shellQuoted(QFileInfo(fileName).absolutePath()),
            program + QLatin1Char(' ') + shellQuoted(fileName)};
}

void FormFactory::GlobalExec()
{
    IEditorDocument *editor = activeEditor();
    if (!editor)
        return;
    // Saving first means the script runs on what is on disk. An unnamed or empty document stops
    // here.
    editor->save();
    if (editor->text().isEmpty() || editor->fileName().isEmpty())
        return;
    // Lives until the method returns, so the watch stays paused while the script is written and
    // the console is created.
    const WatchPause pause(*editor);
    const QString script = DataDir::AddTrailingBackslash(DataDir::GetDataDir()) + QStringLiteral("exec.cmd");
    const QStringList lines = ExecScript(editor->fileName(), Cfg::GetString(QStringLiteral("ExPro")));
    // Each command line ends with a newline, the last one included.
    TextFiles::writeWholeFile(script, TextFiles::encode(lines.join(QLatin1Char('\n')) + QLatin1Char('\n')));
    QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Run through sh, so the script needs no execute bit and keeps owner read and write only.
    CreateConsole(QStringLiteral("sh ") + shellQuoted(script), editor->resultPages());
}
