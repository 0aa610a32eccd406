#pragma once

#include "platform/ado/TADOCommand.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "shell/IEditorDocument.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/sqlform/ScriptRunner.h"

#include <QHash>
#include <QKeySequence>
#include <QWidget>

#include <functional>

class ActionTable;
class EditorFiles;
class ICompletionPopup;
class QAction;
class QComboBox;
class QDropEvent;
class QMenu;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;

// One SQL editor tab: the editor, the connection list that chooses where its statements run, a toolbar, the
// strip of result tabs under the editor and the tab's own database objects.
class TSQLForm : public QWidget, public IEditorDocument
{
    Q_OBJECT

public:
    static constexpr int HintLength = 555;

    explicit TSQLForm(QWidget *parent = nullptr);
    ~TSQLForm() override;

    // The creator FormFactory calls for editor tabs; a tab restored at start gets a stand-in until it is shown.
    static IDocumentForm *create(const DocumentArgs &args);
    // The editor itself, also for a stand-in's arguments.
    static TSQLForm *build(const DocumentArgs &args);
    // The tab caption: the note, or the connection and the script's kind or file name; "*" marks a file's
    // unsaved changes.
    static QString tabCaption(const QString &note, const QString &connection, const QString &fileName, bool modified,
                              const std::function<QString()> &text);
    // The tab's hint: the text's first characters.
    static QString tabHint(const QString &text);
    static void registerCreator();

    // The document-tab interface.
    DocumentKind kind() const override { return DocumentKind::SqlEditor; }
    QWidget *widget() override { return this; }
    QString text() const override { return GSQL->text(); }
    void setText(const QString &text) override;
    void appendText(const QString &text) override;
    QString connectionName() const override { return GetDBName(); }
    QString note() const override { return Note; }
    void setNote(const QString &note) override { SetNote(note); }
    QString fileName() const override { return m_fileName; }
    bool hasSelectedText() const override { return GSQL->selLength() > 0; }
    QString selectedText() const override { return GSQL->selectedText(); }
    void replaceSelectedText(const QString &text) override { GSQL->setSelectedText(text); }
    void replaceWordAtCaret(const QString &word) override { GSQL->replaceWordAtCaret(word); }
    void focusEditor() override;
    void execute() override { SmartExecExecute(); }
    void save() override { SaveExecute(); }
    bool isModified() const override { return GSQL->isModified(); }
    bool wordWrap() const override { return GSQL->wordWrap(); }
    void setWordWrap(bool on) override;
    void updateConnectionList() override { UpdateConnection(QString()); }
    TADOConnection *connection() override;
    TCustomADODataSet *dataSet() override { return GetGridDS(); }

    // The editor interface of the main window's command routines.
    void refactor(int tag) override;
    void deleteKey(int tag) override;
    QString selectWordAtCaret() override { return WordAtCaret(); }
    bool findText(const QString &text, bool matchCase, bool wholeWord, bool quiet) override;
    int lineCount() const override { return GSQL->lineCount(); }
    void gotoLine(int line) override;
    void saveCopy(const QString &fileName) override;
    void pauseWatch(bool paused) override;
    QTabWidget *resultPages() override { return Grids; }

    // Accessors of the other parts of the program.
    void SetText(const QString &NewText);
    QString GetText() const;
    QString GetDBName() const;
    void SetNote(const QString &NoteName);
    QString GetNote() const { return Note; }
    void UpdateTabCaption();
    void UpdateConnection(const QString &connectionName);
    bool FindInSQLByText(const QString &SearchText, SyntaxEditor::FindFlags options, bool noMessage);
    QString GetFields(const QString &tableName);
    TCustomADODataSet *GetGridDS() const;
    void UpdatePageList();
    void ConnectToCurrentDB();
    QPoint CalculatePosition() const;
    void SQLUpdateParam();
    void ClearParams();
    void CloseCurrentResult();
    void setFileName(const QString &fileName);
    // The word at the caret: from the last blank at or before the caret's column to the next blank.
    QString WordAtCaret() const;
    // " Ln %d, Col %d, Len %d %s" as the editor's hint shows it.
    QString caretLineText() const;

    // Statement execution.
    void RunSQL(const QString &text, bool Detect);
    void RunMulti(const QString &text)
    {
        prepareRunner();
        m_runner.RunMulti(text);
    }
    qint32 ExecQuery(const QString &SqlText)
    {
        prepareRunner();
        return m_runner.ExecQuery(SqlText);
    }

    // Commands.
    void SmartExecExecute();
    void PlanExecute();
    void CmdExecExecute();
    void NewSQLExecute();
    void LoadExecute();
    void SaveExecute();
    void SaveAsExecute();
    void ReloadFileExecute();
    void ShowinexplorerExecute();
    void SendMailExecute();
    void PrintSQLExecute();
    void CodeCompletionExecute();
    void CommentBlockExecute();
    void CommentLineExecute();
    void FoldActionExecute();
    void UnfoldExecute();
    void WordWrapExecute();
    void FullScreenExecute();
    void IncreaseZoomExecute();
    void DecreaseZoomExecute();
    void NoZoomExecute();
    void OpenSelectedExecute();
    void CopySelectionExecute();
    void FindInWebExecute();
    void HideResultsExecute();
    void ChangeLexerExecute();
    void SnapshotExecute();
    void VisualizationExecute();
    void ToHistoryAExecute();
    void ExCloseFormExecute();
    void ExCloseAllTabsExecute();
    void ExCloseAllExcludeExecute();

    // Parts of the window.
    SyntaxEditor *GSQL = nullptr;
    QComboBox *ConnectLst = nullptr;
    QToolBar *tlb1 = nullptr;
    QWidget *UpDown1 = nullptr;
    QTabWidget *Grids = nullptr;
    QSplitter *splBetweenEditors = nullptr;
    QMenu *SQLMenu = nullptr;

    TADOConnection Selected;
    // The quoting and comment forms of the open connection's engine.
    SqlDialect editorDialect() const;
    TADOCommand SQLCmd;
    TADOQuery ExQuery;
    QString Note;
    QString OldConnection;

    QAction *action(const QString &name) const;
    // The tab's commands, the rewriting ones included.
    QList<QAction *> actionList() const;
    ActionTable *commandTable() const { return m_commands; }
    QString hint() const override { return m_hint; }
    // The tab's file: load, save, recent files, folder watch, mail.
    EditorFiles *files() const { return m_files; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void replaceWholeText(const QString &text);
    void withoutWrapping(const std::function<void()> &change);
    void createActions();
    // Copy, cut, paste, delete, undo and select all in the editor's menu.
    void addEditingCommands();
    void createToolBar();
    void prepareRunner();
    void runStatements(const QString &text);
    qint64 showFetchedRows(std::unique_ptr<TADOQuery> rows);
    qint64 openSelect(const QString &sql);
    // True when the key is swallowed.
    bool editorKeyPress(QKeyEvent *event);
    void editorKeyRelease(QKeyEvent *event);
    // Inserts the text of nodes dragged from a tree view at the caret; true when the drop was taken.
    bool dropFromTree(QDropEvent *event);
    void updateCaretLine();
    void closeCompletion();
    // Opens completion at the caret; by the user's command, or by itself while typing.
    void openCompletion(bool byUser);
    // A list that opened by itself only takes Tab (or a click): a key that ends the word (Space, Enter,
    // punctuation) closes it and types itself. True for such a key.
    bool endsWordInOfferedList(QKeyEvent *event, ICompletionPopup &popup);
    QString selectedOrWord() const;

    ScriptRunner m_runner;
    EditorFiles *m_files = nullptr;
    QString m_fileName;
    QString m_hint;
    ActionTable *m_commands = nullptr;
    bool m_wordWrapMark = false;
    // The open completion list came from the user's command, not from typing.
    bool m_completionByUser = false;
};
