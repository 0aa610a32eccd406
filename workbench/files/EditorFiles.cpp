/*
 * Runs the file commands of one SQL editor tab over a ScriptFile, which holds the name, coding and
 * last recorded stamp, and a TNotify that watches the file's folder. Loading goes through
 * ReloadFilename or AttachFile: read the file, fill the editor, announce the name through the
 * fileNameChanged hook, start the watch and update the recent-file list and menus. Every write
 * turns the watch off first and back on afterwards; when the write throws, the watch is restarted
 * and the write's error is rethrown. A watch notification compares the file with the recorded
 * stamp, then marks the text modified or asks to reload. Questions, dialogs and messages use the
 * hooks when they are set and fall back to Qt's boxes or the program's own.
 */
#include "workbench/files/EditorFiles.h"

#include "foundation/text/Translation.h"
#include "foundation/watch/TNotify.h"
#include "platform/desktop/Desktop.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/files/RecentFiles.h"
#include "workbench/files/ScriptMail.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>

namespace {

// One entry of a file-dialog filter: the caption text and a semicolon-separated list of patterns.
struct FileType
{
    const char *caption;
    const char *patterns;
};

// Each caption is shown as it stands; the patterns after it are what the dialog filters by.
QString filterOf(std::initializer_list<FileType> types)
{
    QStringList filters;
    for (const FileType &t : types) {
        // Empty parts are dropped and the rest joined by spaces, so {"Text file (*.txt)",
        // "*.txt;*.lst;"} gives "Text file (*.txt) (*.txt *.lst)"; entries are joined with ";;",
        // the separator QFileDialog expects between filters.
        const QStringList patterns = QString::fromLatin1(t.patterns).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        filters.append(QStringLiteral("%1 (%2)").arg(QString::fromUtf8(t.caption), patterns.join(QLatin1Char(' '))));
    }
    return filters.join(QStringLiteral(";;"));
}

// Takes a UTF-8 literal and returns the program's translation of it.
QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

} // namespace

EditorFiles::EditorFiles(SyntaxEditor *editor, QWidget *dialogParent)
    : QObject(dialogParent)
    , m_editor(editor)
    , m_dialogParent(dialogParent)
    , m_notify(new TNotify(this))
    , m_lastFilesMenu(new QMenu(dialogParent))
{
    m_notify->setObjectName(QStringLiteral("PNotify"));
    // Only size and last-write changes wake the watch, and only for entries directly in the
    // folder, not in its subfolders.
    m_notify->setFilter(TChangeFilter::fnSize | TChangeFilter::fnLastWrite);
    m_notify->setMonitorSubtree(false);
    m_lastFilesMenu->setObjectName(QStringLiteral("LastFiles"));
    // With this object as the context, both connections end when it is destroyed.
    connect(m_notify, &TNotify::OnChange, this, guarded([this] { PNotifyChange(); }));
    connect(m_notify, &TNotify::OnLost, this, guarded([this] { PNotifyLost(); }));
}

EditorFiles::~EditorFiles() = default;

// QFileDialog selects the first filter by default, so "All supported" is what the open dialog
// starts with.
QString EditorFiles::openFilter()
{
    return filterOf({
        {"All supported (*.txt;*.rman;*.sql;*.ora;*.snp;*.js;*.json;*.csv;)",
         "*.txt;*.lst;*.sql;*.ora;*.rman;*.snp;*.js;*.json;*.csv;"},
        {"Text file (*.txt)", "*.txt"},
        {"List (*.rman)", "*.rman"},
        {"CSV (*.csv)", "*.csv"},
        {"Ora files (*.ora)", "*.ora"},
        {"Snapshots (*.snp)", "*.snp"},
        {"JSON (*.json)", "*.json"},
        {"Javascript (*.js)", "*.js"},
        {"SQL Script (*.sql)", "*.sql"},
        {"All files (*.*)", "*"},
    });
}

// Here "SQL Script" comes first and so is the default, matching the "sql" suffix SaveAs adds to a
// name typed without one.
QString EditorFiles::saveFilter()
{
    return filterOf({
        {"SQL Script (*.sql)", "*.sql"},
        {"Text file (*.txt)", "*.txt"},
        {"List (*.rman)", "*.rman"},
        {"CSV (*.csv)", "*.csv"},
        {"Ora files (*.ora)", "*.ora"},
        {"Snapshots (*.snp)", "*.snp"},
        {"JSON (*.json)", "*.json"},
        {"Javascript (*.js)", "*.js"},
        {"All files (*.*)", "*"},
        {"All supported (*.txt;*.rman;*.sql;*.ora;*.snp)", "*.txt;*.lst;*.sql;*.ora;*.rman;*.snp"},
    });
}

// An empty name leaves m_lastFolder unchanged, so after New the open and save dialogs still start
// in the folder used last.
void EditorFiles::setFile(const QString &file)
{
    if (!file.isEmpty())
        m_lastFolder = QFileInfo(file).absolutePath();
    if (m_hooks.fileNameChanged)
        m_hooks.fileNameChanged(file);
}

void EditorFiles::loadText(const QString &text)
{
    // The editor's own loading sets its line-end mode from the text and starts a fresh undo history.
    m_editor->loadText(text);
}

void EditorFiles::activateWatch()
{
    // With a file, the watch is pointed at its folder again; without one it is only turned off.
    if (m_file.hasFile())
        NotifyUpdate(m_file.fileName());
    else
        m_notify->setActive(false);
}

// Order of choice: confirmNoByDefault for a No-default question when it is set, otherwise the
// confirm hook, otherwise a Yes/No box whose default button follows noByDefault.
bool EditorFiles::confirm(const QString &question, bool noByDefault)
{
    if (noByDefault && m_hooks.confirmNoByDefault)
        return m_hooks.confirmNoByDefault(question);
    if (m_hooks.confirm)
        return m_hooks.confirm(question);
    return QMessageBox::question(m_dialogParent, QString(), question, QMessageBox::Yes | QMessageBox::No,
                                 noByDefault ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

bool EditorFiles::codingHoldsText()
{
    const TextCoding coding = m_file.coding();
    // Only a Windows-1252 file can bring up the question: any other coding, or a text that 1252
    // can store, passes at once. A Greek letter typed into a 1252 file asks; plain ASCII edits
    // never do.
    if (coding != TextCoding::Windows1252 || TextCodec::canEncode(m_editor->text(), coding))
        return true;
    // Writing UTF-8 changes the bytes of every letter outside ASCII, not only the new ones.
    return confirm(translated("The text holds characters that %1 cannot store. Save the whole file as UTF-8?")
                       .arg(TextCodec::name(coding)));
}

// The watch goes off first; the file is then forgotten, so the next write uses UTF-8, and the hook
// receives an empty name.
void EditorFiles::NewFileInit()
{
    m_notify->setActive(false);
    m_editor->clear();
    m_editor->setModified(false);
    m_file.clear();
    setFile(QString());
}

void EditorFiles::ReloadFilename(const QString &file)
{
    // ScriptFile::load throws before it changes anything, so a failed read leaves the editor, the
    // name and the watch as they were.
    const QString text = m_file.load(file);
    loadText(text);
    setFile(file);
    NotifyUpdate(file);
    AddtoLastFiles(file);
    // Runs after the name is set and the watch is on, so the note is about a file the tab already
    // shows.
    if (TextCodec::isLegacy(m_file.coding()) && m_hooks.showNote)
        m_hooks.showNote(QStringLiteral("%1 is not UTF-8: it was read as %2 and is saved back so. Text from it runs "
                                        "only on a connection that takes its bytes as they are.")
                             .arg(QFileInfo(file).fileName(), TextCodec::name(m_file.coding())));
}

bool EditorFiles::sameLines(const QString &onDisk, const QString &text)
{
    // Line ends may differ between the file and a text read from it line by line.
    const auto lines = [](QString t) {
        // Only CRLF pairs are turned into LF, and every trailing LF is removed: "a\r\nb\r\n" and
        // "a\nb" compare equal, but "a\rb" and "a\nb" do not.
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        while (t.endsWith(u'\n'))
            t.chop(1);
        return t;
    };
    // The exact comparison runs first and settles equal texts without building the normalised
    // copies.
    return onDisk == text || lines(onDisk) == lines(text);
}

void EditorFiles::AttachFile(const QString &file, const QString &text, bool remember)
{
    // The file is read even when a text is given, because the comparison below needs its content;
    // a read error throws before the tab changes.
    const QString onDisk = m_file.load(file);
    // Named first: the caption then shows the file's name, which needs no pass over a large text.
    setFile(file);
    // An empty text or one equal to the file is shown as loaded, with the editor's fresh load; any
    // other text is kept and marked modified so closing the tab asks to save it.
    if (text.isEmpty() || sameLines(onDisk, text)) {
        loadText(onDisk);
    } else {
        m_editor->setText(text);
        m_editor->setModified(true);
    }
    NotifyUpdate(file);
    // With remember false the setting is left alone and only the menu is rebuilt from it.
    if (remember)
        AddtoLastFiles(file);
    else
        LoadLastFiles();
}

void EditorFiles::SaveData(const QString &file)
{
    // Names compare as exact strings, so any other spelling takes the copy branch and leaves the
    // stamp and the watch untouched.
    if (file == m_file.fileName()) {
        m_notify->setActive(false);
        try {
            // The inner try keeps an error from restarting the watch from replacing the write's
            // error, which throw; then rethrows.
            m_file.save(m_editor->text());
        } catch (...) {
            try {
                activateWatch();
            } catch (...) {
                // The failed write is the error to report.
            }
            throw;
        }
        activateWatch();
        return;
    }
    // A copy elsewhere: the watch stays on the tab's own file.
    m_file.writeCopy(file, m_editor->text());
}

void EditorFiles::NotifyUpdate(const QString &file)
{
    // The watch is on the folder holding the file; PNotifyChange decides afterwards, from the
    // stamps, whether this file changed.
    m_notify->setFolder(QFileInfo(file).absolutePath());
    m_notify->setActive(true);
}

void EditorFiles::AddtoLastFiles(const QString &file)
{
    // The setting is written first, then the menus are rebuilt from it, so both show the same
    // list.
    RecentFiles::AddtoLastFiles(file);
    LoadLastFiles();
}

void EditorFiles::LoadLastFiles()
{
    // The menu is emptied first, so repeated calls do not stack duplicate entries.
    m_lastFilesMenu->clear();
    for (const RecentFiles::Entry &entry : RecentFiles::LoadLastFiles()) {
        QAction *action = m_lastFilesMenu->addAction(entry.caption);
        action->setToolTip(entry.hint);
        action->setStatusTip(entry.hint);
        action->setData(entry.slot);
        const int slot = entry.slot;
        // The slot is captured by value and its name is looked up only when the entry is chosen,
        // so the entry opens whatever file that slot holds at that moment.
        connect(action, &QAction::triggered, this, guarded([this, slot] { openRecent(slot); }));
    }
    ReloadMenu();
}

void EditorFiles::openRecent(int slot)
{
    const QString file = RecentFiles::Last10Files().at(slot);
    // A name whose file has gone is skipped without a message; the current name is announced again
    // either way.
    if (QFileInfo(file).isFile())
        ReloadFilename(file);
    setFile(m_file.fileName());
}

void EditorFiles::ReloadMenu()
{
    if (m_hooks.mainCommand) {
        RecentFiles::ReloadMenu(m_hooks.mainCommand);
        return;
    }
    // Without the hook the main form's action list is asked; when there is no main form or list,
    // nullptr is returned, and RecentFiles skips that name.
    RecentFiles::ReloadMenu([](const QString &name) -> QAction * {
        TAForm *main = FormControl::MainForm();
        return main && main->actLst ? main->actLst->action(name) : nullptr;
    });
}

void EditorFiles::Load()
{
    // The dialog starts in the current file's folder, otherwise in the folder used last, which is
    // empty before any file was used.
    const QString folder = m_file.hasFile() ? QFileInfo(m_file.fileName()).absolutePath() : m_lastFolder;
    QString file;
    if (m_hooks.chooseOpenFile) {
        file = m_hooks.chooseOpenFile(folder);
    } else {
        file = QFileDialog::getOpenFileName(m_dialogParent, QString(), folder, openFilter(), nullptr,
                                            QFileDialog::HideNameFilterDetails);
    }
    // A cancelled dialog returns an empty name: nothing is read, and the current name is only
    // announced again.
    if (!file.isEmpty())
        ReloadFilename(file);
    setFile(m_file.fileName());
}

void EditorFiles::ReloadFile()
{
    if (m_file.hasFile())
        ReloadFilename(m_file.fileName());
}

void EditorFiles::Save()
{
    // A tab without a file goes through Save As; its result is not used here.
    if (!m_file.hasFile()) {
        SaveAs();
        return;
    }
    // When the user refuses the rewrite, nothing is written and the text stays marked modified.
    if (!codingHoldsText())
        return;
    SaveData(m_file.fileName());
    // Reached only when SaveData did not throw, so a failed write leaves the text marked modified.
    m_editor->setModified(false);
    setFile(m_file.fileName());
}

bool EditorFiles::SaveAs()
{
    QString file;
    if (m_hooks.chooseSaveFile) {
        file = m_hooks.chooseSaveFile(m_file.fileName());
    } else {
        QFileDialog dialog(m_dialogParent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(saveFilter());
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setDefaultSuffix(QStringLiteral("sql"));
        // An existing file is preselected, which also opens its folder; otherwise the dialog
        // starts in the last folder, if there is one.
        if (m_file.hasFile())
            dialog.selectFile(m_file.fileName());
        else if (!m_lastFolder.isEmpty())
            dialog.setDirectory(m_lastFolder);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            file = dialog.selectedFiles().constFirst();
    }
    // The coding question comes after the name is chosen, so cancelling either one writes nothing
    // and returns false.
    if (file.isEmpty() || !codingHoldsText()) {
        setFile(m_file.fileName());
        return false;
    }
    m_notify->setActive(false);
    try {
        m_file.saveAs(file, m_editor->text());
    } catch (...) {
        try {
            activateWatch();
        } catch (...) {
            // The failed write is the error to report.
        }
        throw;
    }
    // Only after a successful write does the tab drop its modified mark, take the new name and
    // watch the new file's folder.
    m_editor->setModified(false);
    setFile(file);
    activateWatch();
    return true;
}

void EditorFiles::Showinexplorer()
{
    // Without a file there is nothing to show.
    if (m_file.hasFile())
        Desktop::instance().exploreFolder(m_file.fileName());
}

void EditorFiles::SendMail()
{
    // Save may open Save As; when that is cancelled, refused or fails without throwing, the text
    // is still modified and nothing is mailed.
    Save();
    if (m_editor->isModified())
        return;
    if (Desktop::instance().openUrl(ScriptMail::mailtoUrl(m_editor->lines())))
        return;
    // The desktop reports no code of its own.
    const QString message = translated("Send message failed ! Code : ") + QString::number(0);
    if (m_hooks.showError)
        m_hooks.showError(message);
    else
        FormControl::ShowErrorMsg(message);
}

void EditorFiles::PNotifyChange()
{
    if (!m_file.hasFile())
        return;
    // The watch stays off while the check and any reload question run, and is restarted on every
    // path, including a throwing reload, whose error is then rethrown.
    m_notify->setActive(false);
    try {
        switch (m_file.outsideChange()) {
        case ScriptFile::Outside::Unchanged:
            break;
        case ScriptFile::Outside::Missing:
            // Nothing to reload: the text in the tab is now the only copy, so closing the tab asks to save it.
            m_editor->setModified(true);
            break;
        case ScriptFile::Outside::Changed:
            // The modified mark decides whether the question warns about unsaved text and defaults
            // to No.
            askReload(m_editor->isModified());
            break;
        }
    } catch (...) {
        try {
            activateWatch();
        } catch (...) {
            // The reload's error is the one to report.
        }
        throw;
    }
    activateWatch();
}

void EditorFiles::askReload(bool unsaved)
{
    // The stamp is taken before asking, so a No records what the user saw; a write that lands
    // while the question is open still differs and brings up a new question.
    const FileStamp seen = FileStamp::of(m_file.fileName());
    const QString name = QFileInfo(m_file.fileName()).fileName();
    const QString question = unsaved ? translated("File ") + name +
                                           translated(" is changed! Reload it and lose the unsaved text of this tab?")
                                     : translated("File ") + name + translated(" is changed! Reload?");
    if (confirm(question, unsaved))
        ReloadFilename(m_file.fileName());
    else
        m_file.record(seen);
}

void EditorFiles::PNotifyLost()
{
    // The folder went away with the file in it, or was moved: the same check tells the tab what it needs.
    PNotifyChange();
}
