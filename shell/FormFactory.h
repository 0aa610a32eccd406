#pragma once

// The one place that opens documents in tabs, finds the document of the active tab, closes tabs, keeps the
// trailing plus page and receives every script the rest of the program generates (SQLUpdate). Windows of
// each document kind are made by a creator that the kind's own library registers, so the shell never
// includes their headers; a kind without a creator is reported as not available.

#include "shell/IDocumentForm.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QAction;
class QTabWidget;
class QWidget;
class TADOConnection;
class TCustomADODataSet;

// Raised when a document kind's window is not part of this build.
class DocumentKindUnavailable : public std::runtime_error
{
public:
    explicit DocumentKindUnavailable(DocumentKind kind);
    DocumentKind kind() const { return m_kind; }

private:
    DocumentKind m_kind;
};

class FormFactory
{
public:
    FormFactory() = delete;

    // Makes a new, unparented window of one kind. FormFactory docks it; the creator only builds it from
    // the arguments (text, connection, note, file name).
    using Creator = std::function<IDocumentForm *(const DocumentArgs &args)>;
    static void registerCreator(DocumentKind kind, Creator creator);
    static void unregisterCreator(DocumentKind kind);
    static bool hasCreator(DocumentKind kind);
    // "SQL editor", "table", ... as the unavailable message names them.
    static QString kindName(DocumentKind kind);

    // The main window's document strip; nullptr while there is no main window.
    static void setPageBin(QTabWidget *strip);
    static QTabWidget *PageBin();
    // True while FormFactory itself adds, moves or activates pages: the strip's change handler only reacts
    // to the user.
    static bool changingPages();

    // Image numbers of the shared image list.
    static constexpr int ImageSql = 43;
    static constexpr int ImageTable = 65;
    static constexpr int ImageDescription = 97;
    static constexpr int ImageChart = 4;
    static constexpr int ImageConsole = 96;
    static constexpr int ImagePlus = 153;
    static int pageImage(const QTabWidget *pc, int index);
    static void setPageImage(QTabWidget *pc, int index, int image);

    // The document held by page index of pc, or by the active page of the strip. The active page's document is
    // always built: a stand-in there is replaced by its window first.
    static IDocumentForm *documentAt(const QTabWidget *pc, int index);
    static IDocumentForm *activeDocument();
    // Builds a stand-in's window and puts it into the stand-in's page; returns the window (any other document
    // as it is).
    static IDocumentForm *realize(IDocumentForm *document);
    static bool isPlusPage(const QTabWidget *pc, int index);
    // Takes the cross off the plus page at index.
    static void dropCloseButtons(QTabWidget *strip, int index);
    // The strip's document pages (the plus page left out), in page order.
    static QList<IDocumentForm *> documents();

    // The main window's current editor: the last editor a script was appended to, while its tab lives.
    static IDocumentForm *currentEditor();

    static bool CanGetSQLForm();
    static bool CanGetTableForm();
    static bool CanGetDescForm();
    static bool CanGetBIForm();
    static bool CanGetForm();
    static IDocumentForm *GetSQLForm();
    static IDocumentForm *GetTableForm();
    static IDocumentForm *GetDescForm();
    static IDocumentForm *GetBIForm();
    static IDocumentForm *GetForm();
    // 4 chart, 3 table, 2 description, 1 SQL editor, 0 anything else or no page.
    static int GetFormType();

    static IDocumentForm *CreateNewSQLForm(const QString &Sqlscript, const QString &SelectedConnection,
                                           const QString &Note, const QString &Filename);
    static IDocumentForm *CreateNewSQLFormFromFile(const QString &Filename, const QString &SelectedConnection);
    // As CreateNewSQLForm, for a tab restored at start: its editor is built when the tab is first shown.
    static IDocumentForm *RestoreSQLForm(const QString &Sqlscript, const QString &SelectedConnection,
                                         const QString &Note, const QString &Filename);
    // While saved tabs are restored, the number of this restore (a new one each time), else 0: what every
    // restored tab reads alike can be read once per restore.
    static quint64 restoreRound();
    static IDocumentForm *CreateNewTableForm(const QString &Tablename, const QString &Provider, const QString &Note);
    static IDocumentForm *CreateDescForm(TCustomADODataSet *SelfGrid, const QString &Tablename);
    static IDocumentForm *CreateDescFormNote(const QString &Text, const QString &Note);
    static IDocumentForm *CreateNewBIForm(const QString &Sqlscript, const QString &SelectedConnection,
                                          const QString &Note, const QString &Filename);
    static IDocumentForm *CreateNewForm(const QString &Tablename, const QString &SelectedConnection,
                                        const QString &Note);
    static IDocumentForm *CreateForm(const QString &Tablename);
    static IDocumentForm *CreateNewExtractor();
    static IDocumentForm *CreateConsole(const QString &Cmd, QTabWidget *DockTo);
    static IDocumentForm *CreateGridForm(qint64 &Len, const QString &Cmd, TADOConnection *Connect, QTabWidget *DockTo);

    static void Docking(QWidget *DockForm, QTabWidget *DockTo);
    static void SelectLast(QTabWidget *Pc, int NewImageIndex);
    static void UpdateHint(QTabWidget *Pc, const QString &NewHint);
    static void CreatePlusPage();
    static void UpdatePageImages();
    static void DeleteForm(QWidget *Page);
    // The user's close commands: each modified document asks Save / Discard / Cancel first, and Cancel keeps
    // it (and, for the commands that close several, the pages not yet closed).
    static void DeleteTab(int TabIndex);
    static void CloseAll();
    static void CloseAllButNotCurrent();
    // Closes every page without a question, as the main window does when it goes away.
    static void CloseAllUnasked();
    // True when the page may close: it holds no modified document, or the user saved or discarded it.
    static bool mayClose(QWidget *page);
    // At exit: the strip is saved for the next start, or, where that fails, each modified document asks.
    static bool mayExit();

    static QString GetNote();
    static void SetNote(const QString &Note);

    // The hub for generated scripts. Shift held while an editor is active appends to it; otherwise a new
    // editor tab opens. "AutoSQL" runs the script unless noexec.
    static void SQLUpdate(const QString &Sqlscript, const QString &ProviderName, bool noexec);
    static void SQLUpdate(const QString &Sqlscript, const QString &ProviderName, bool noexec, bool shiftHeld);
    static void AddToLastSQLForm(const QString &Sqlscript);
    static QString GetSQL();
    static void SetSQL(const QString &Sql);
    static void SetSelection(const QString &NewText);
    static void UpdateSQLWord(const QString &Word);
    static void CloneSQL();
    static void SaveSQLToFile(const QString &Filename);
    static void SaveCurrentSQL();
    static void SaveAll();
    static void WordWrap();

    static void GetColors(bool &Needcolorize, qint32 &First, qint32 &Last, qint32 &Selected, qint32 &Found,
                          qint32 &FontColor);

    static QString GetLastConnection();
    static void SetLastConnect();
    static void SetLastConnection(const QString &ConnectionName);
    static QString GetConnectionName();
    static TADOConnection *GetConnection();
    static QString GetCString();
    static void GetCS(QString &Tablename, QString &Sql, QString &Cs);
    static TCustomADODataSet *GetDataSet();
    static void UpdateConnectionList();
    // Rows of a table by SELECT COUNT(*) on the pane's connection; never fails: 0 and TryFast false.
    static qint64 CalculateRow(const QString &Tablename, bool &TryFast);

    // Saved document tabs in the user's registry key "SAVE\QEL\Fault".
    static inline const QString FaultKey = QStringLiteral("SAVE\\QEL\\Fault");
    static void SaveTabs(QTabWidget *Tabs);
    static void LoadTabs();
    static void DeleteFault();

    // Command routines of the main window (on the active document; those that need an SQL editor do
    // nothing without one).
    static void Refactor(int Tag);
    static void DeleteKey(int Tag);
    static void CommandSVN(int Tag);
    // The update of "Choose version control": its caption names the active editor's driver.
    static void ConfigSVN(QAction *Act);
    static void ImportExport(int Tag);
    static void GenerateDDL(const QString &Tablename);
    // The program RunService starts for a Tag (4 ODBC administrator, 5 services, 6 settings store): the
    // program and its arguments; empty for other Tags.
    static QStringList ServiceCommand(int Tag);
    static void RunService(int Tag);
    // The Options dialog on a navigation entry; -1 keeps its page ("General" when it has none).
    static void Configuration(int entry = -1);
    static void FindWord();
    static void FindSQL();
    static void ReplaceSQL();
    static void GotoLine();
    static void SaveToCloud();
    static void OpenFromCloud();
    static void GlobalExec();
    // The lines of the script that GlobalExec runs for a file with the external program's command.
    static QStringList ExecScript(const QString &fileName, const QString &program);

    // Forgets the strip and the current editor (tests); creators stay registered.
    static void reset();

private:
    static IDocumentForm *openSqlForm(const QString &Sqlscript, const QString &SelectedConnection, const QString &Note,
                                      const QString &Filename, bool standIn);
    // The tab's caption follows the window's title.
    static void followCaption(QWidget *DockForm, QTabWidget *DockTo);
};
