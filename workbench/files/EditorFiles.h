#pragma once

// The file side of an SQL editor tab: new, load, reload, save and save as with the file's text coding kept,
// the watch on the file's folder with the reload question, the recent files with their menus, showing the
// file in the file manager and mailing the script. The tab owns one and forwards its commands.

#include "workbench/files/ScriptFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QWidget;
class SyntaxEditor;
class TNotify;

class EditorFiles : public QObject
{
    Q_OBJECT

public:
    // What the tab and the program around it provide. Unset entries use the program's dialogs and boxes, so
    // tests set what they drive.
    struct Hooks
    {
        // The open dialog's choice; empty when it was cancelled.
        std::function<QString(const QString &folder)> chooseOpenFile;
        // The save dialog's choice; empty when it was cancelled.
        std::function<QString(const QString &current)> chooseSaveFile;
        std::function<bool(const QString &question)> confirm;
        // As confirm, for a question whose safe answer, and default button, is No; unset, confirm asks it.
        std::function<bool(const QString &question)> confirmNoByDefault;
        std::function<void(const QString &message)> showError;
        // The main window's command of a name ("File1" to "File10"); nullptr when there is none.
        std::function<QAction *(const QString &name)> mainCommand;
        // The tab's file name changed (empty: no file); the tab refreshes its caption and commands.
        std::function<void(const QString &fileName)> fileNameChanged;
        // Says how a file that is not UTF-8 was read.
        std::function<void(const QString &message)> showNote;
    };

    EditorFiles(SyntaxEditor *editor, QWidget *dialogParent);
    ~EditorFiles() override;

    Hooks &hooks() { return m_hooks; }
    QString fileName() const { return m_file.fileName(); }
    bool hasFile() const { return m_file.hasFile(); }
    TextCoding coding() const { return m_file.coding(); }
    qint32 SavedSize() const { return m_file.SavedSize(); }
    TNotify *PNotify() const { return m_notify; }
    // The drop-down of the tab's "Load" button.
    QMenu *LastFiles() const { return m_lastFilesMenu; }

    void NewFileInit();
    void ReloadFilename(const QString &file);
    // Makes file the tab's file and puts text, the text a saved tab brought back, into the editor: it is
    // marked modified when that text is not what the file holds. Without a text the file's is loaded. The file
    // goes to the end of the recent files unless remember is false (it is there already).
    void AttachFile(const QString &file, const QString &text, bool remember = true);
    // True when text is what the file holds, line ends aside.
    static bool sameLines(const QString &onDisk, const QString &text);
    // Writes the script to the file and watches its folder. The tab's file becomes this one when it has
    // none or it is the same; a copy written elsewhere leaves it alone.
    void SaveData(const QString &file);
    void NotifyUpdate(const QString &file);
    void AddtoLastFiles(const QString &file);
    void LoadLastFiles();
    void ReloadMenu();

    // Commands.
    void Load();
    void ReloadFile();
    void Save();
    // False when the dialog was cancelled; the modified mark is then left as it was.
    bool SaveAs();
    void Showinexplorer();
    void SendMail();

    // The watcher's notifications.
    void PNotifyChange();
    void PNotifyLost();
    // What the watcher asks when the file changed outside, also for a tab that was not watching yet: reload, or
    // keep the tab's text. When the tab holds unsaved text the question says so and No, keeping it, is the
    // default.
    void askReload(bool unsaved);

    static QString openFilter();
    static QString saveFilter();

private:
    void setFile(const QString &file);
    void openRecent(int slot);
    void loadText(const QString &text);
    void activateWatch();
    bool confirm(const QString &question, bool noByDefault = false);
    // False when the text holds characters the file's coding cannot store and the user would rather not have the
    // whole file rewritten in UTF-8.
    bool codingHoldsText();

    SyntaxEditor *m_editor;
    QWidget *m_dialogParent;
    TNotify *m_notify;
    QMenu *m_lastFilesMenu;
    ScriptFile m_file;
    Hooks m_hooks;
    QString m_lastFolder;
};
