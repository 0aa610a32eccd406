#pragma once

#include "shell/colours/ColourFormat.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;
class TColorSelector;
class TGradient;

// The Options dialog. Every ordinary setting is edited by a control named after it (OptionsDefaults holds the
// names and defaults) and moves between the controls and the settings store through FormState; the dialog's own
// commands handle the start-up connection list, the visual style, file types, colours and the ".udl" copies.
// One instance lives for the run; each showing starts from the store, Ok saves in one batch, Close saves nothing.
class TaCfgForm : public QDialog
{
    Q_OBJECT

public:
    explicit TaCfgForm(QWidget *parent = nullptr);
    ~TaCfgForm() override;

    // The one instance of the run, created on first use as a child of parent.
    static TaCfgForm *aCfgForm(QWidget *parent = nullptr);
    // Creates the instance beside the main window, puts the stored style in force and offers the dialog to the
    // main window's commands.
    static void install(QWidget *mainWindow);
    // Shows the dialog modally on a navigation entry; -1 keeps the page in view (General the first time).
    // Nothing when it is already showing.
    static void ShowOptions(QWidget *parent, int entry = -1);
    // Whether install() offered the dialog, and ShowOptions over the window it was installed beside.
    static bool installed();
    static void showInstalled(int entry);

    // The navigation entries, in tree order.
    static constexpr int EntryGeneral = 1;
    static constexpr int EntryEditor = 6;
    static constexpr int EntryGrid = 7;
    static constexpr int EntrySourceControl = 10;
    static QStringList EntryTexts();
    static QStringList PageCaptions();

    void SetIndex(int NewIndex);
    int Index() const { return m_index; }
    void OpenSVNPage();
    void OpenCloidStoragePage();
    // The page in view, counted as PageCaptions lists them.
    int currentPage() const;

    static int LoadState();
    static void SaveState(int State);
    static bool GetOsType();

    // Ticks every start-up list row whose caption equals ConStr exactly.
    void CheckList(const QString &ConStr);
    void LoadAutoConnectList();
    void SaveAutoConnectList();
    QListWidget *connectionList() const { return m_cslist; }

    // The show sequence (LoadConfig with its lists, the data folder, the portable box).
    void FormShow();
    void ReloadLists();
    void LoadConfig();
    // Ok: portable mode, the caption, then every setting in one batch.
    void SaveMeClick();
    // Runs whenever the dialog loses activation: the data folder's ".udl" copies.
    void FormDeactivate();
    // Shows the pages whose captions hold text; false (and a beep from the caller) when none does.
    bool SearchPages(const QString &text);

    void FillLanguageList();
    void LangExecute();
    void UpdateStyles();
    // Puts the chosen style in force and closes the dialog; nothing for a missing or invalid style.
    void SwitchButtonClick();
    void FillLexerList();
    void UpdateGitControls();
    void CloudStorageChosen(int storage);
    void AssociateClick();
    void CheckForUpdateExecute();
    void LoadColors();
    void PaintConsoleDemo();
    void PaintGridDemo();

    QPushButton *okButton() const { return m_ok; }
    QPushButton *closeButton() const { return m_close; }
    QPushButton *restoreButton() const { return m_restore; }
    QList<QCheckBox *> fileTypeBoxes() const { return m_fileTypes; }
    QTreeWidget *tree() const { return m_tree; }
    TGradient *titleBand() const { return m_title; }
    QWidget *gitDirectoryEdit() const;
    TColorSelector *fontColorSelector() const { return m_fontColor; }
    TColorSelector *backgroundSelector() const { return m_backColor; }
    QWidget *editorPreview() const { return m_editorPreview; }
    TColorSelector *gridSelector() const { return m_gridSelector; }
    TColorSelector *consoleSelector() const { return m_cmdSelector; }
    QTextEdit *consoleDemo() const { return m_cmdDemo; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void done(int result) override;

private:
    QWidget *buildGeneral();
    QWidget *buildRules();
    QWidget *buildPaths();
    QWidget *buildExport();
    QWidget *buildEditor();
    QWidget *buildGrid();
    QWidget *buildCopyright();
    QWidget *buildSourceControl();
    void applyDefaults();
    void loadControls();
    void showPage(int page);
    void treeEntryChosen(QTreeWidgetItem *item);
    void showDataFolder();
    void saveSchema(QComboBox *list, const QString &root, const std::function<void(const QString &)> &save);
    void reloadSchemas(QComboBox *list, const QString &root);
    void ensureEditorPreview();
    std::optional<ColourFormat> chosenFormat() const;
    void showFormatColours();
    void editChosenFormat(const std::function<void(ColourFormat &)> &edit);
    template <typename T> T *control(const QString &key) const;

    int m_index = -1;
    TGradient *m_title = nullptr;
    QTreeWidget *m_tree = nullptr;
    QList<QTreeWidgetItem *> m_entries;
    QTabWidget *m_pages = nullptr;
    QListWidget *m_cslist = nullptr;
    QList<QCheckBox *> m_fileTypes;
    QLabel *m_dataFolder = nullptr;
    QLabel *m_gitLabel = nullptr;
    QPushButton *m_gitBrowse = nullptr;
    QRadioButton *m_excelNew = nullptr;
    QRadioButton *m_excelExisting = nullptr;
    TColorSelector *m_fontColor = nullptr;
    TColorSelector *m_backColor = nullptr;
    QVBoxLayout *m_previewBox = nullptr;
    QWidget *m_editorPreview = nullptr;
    TColorSelector *m_gridSelector = nullptr;
    TColorSelector *m_cmdSelector = nullptr;
    QTableWidget *m_gridDemo = nullptr;
    QTextEdit *m_cmdDemo = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_restore = nullptr;
};
