#pragma once

// The one place that opens documents in tabs, finds the document of the active tab, closes tabs, keeps the
// trailing plus page and receives every script the rest of the program generates (SQLUpdate). Windows of
// each document kind are made by a creator that the kind's own library registers, so the shell never
// includes their headers; a kind without a creator is reported as not available.

#include "shell/IDocumentForm.h"

#include <QString>

#include <functional>
#include <stdexcept>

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

    // What FormFactory asks of the main window and the connection pane. The main window fills this in;
    // unset entries do nothing (tests set only what they look at).
    struct Host
    {
        // The window-list pane's refresh.
        std::function<void()> refreshWindowList;
        // TAForm::UpdateMainCaption.
        std::function<void()> updateMainCaption;
        // The status bar's simple text.
        std::function<void(const QString &text)> showStatus;
        // The main window's hint (shown in the status bar).
        std::function<void(const QString &text)> showHint;
        // Name of the stored connection selected in the connection pane; empty without a pane.
        std::function<QString()> lastConnection;
        // Selects the pane's top-level node with exactly this text.
        std::function<void(const QString &name)> selectConnection;
        // The connection pane's own database connection and its connection string.
        std::function<TADOConnection *()> paneConnection;
        // Connection string of a stored connection by name; empty when it is not stored.
        std::function<QString(const QString &name)> connectionString;
        // The script macros of new SQL texts (%author%, %datetime% ...).
        std::function<QString(const QString &text)> expandMacros;
        // The recent-files commands of the main window.
        std::function<void()> refreshRecentFiles;
        // The field-visibility dialog over a grid.
        std::function<void(QWidget *grid)> showFieldDialog;
        // The "Word wrap" command's check mark.
        std::function<void(bool on)> wordWrapChanged;
        // Shows a failure that was handled here; unset: the error box.
        std::function<void(const QString &message, const QString &className)> reportError;
    };
    static Host &host();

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

    // The document held by page index of pc, or by the active page of the strip.
    static IDocumentForm *documentAt(const QTabWidget *pc, int index);
    static IDocumentForm *activeDocument();
    static bool isPlusPage(const QTabWidget *pc, int index);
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
    static void DeleteTab(int TabIndex);
    static void CloseAll();
    static void CloseAllButNotCurrent();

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
    static void ShowField(QWidget *GridX);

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

    // Forgets the strip, the host and the current editor (tests); creators stay registered.
    static void reset();
};
