/*
 * An SQL editor tab: a SyntaxEditor above a tab widget of result tabs (Grids), and a toolbar with
 * zoom arrows, the connection list, and the execute and load buttons. The constructor wires the
 * editor's signals, the file hooks and the runner's sinks. It then builds the commands in an
 * ActionTable whose named places ("popup", "toolbar", "grids") decide where each action shows.
 * m_files and the actions must exist before createToolBar, which looks both up. A run first goes
 * through ConnectToCurrentDB, which switches Selected to the chosen connection, then through
 * prepareRunner and the runner, whose sinks open result tabs in Grids. An event filter on the
 * editor and on its viewport routes shortcuts, completion keys and drops from trees.
 */
#include "workbench/sqlform/TSQLForm.h"

#include "connections/ConnectionFillers.h"
#include "connections/ConnectionSwitch.h"
#include "foundation/settings/Cfg.h"
#include "foundation/text/Translation.h"
#include "platform/ado/OdbcDriverFamily.h"
#include "platform/desktop/Desktop.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/OptionsDefaults.h"
#include "shell/ShortcutRouter.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/services/IDialogs.h"
#include "shell/services/IStatus.h"
#include "workbench/TSQLParser.h"
#include "workbench/editor/SyntaxPrinter.h"
#include "workbench/editor/TAnalizerDataModule.h"
#include "workbench/files/EditorFiles.h"
#include "workbench/results/TExForm.h"
#include "workbench/rewrite/EditorRewriteCommands.h"
#include "workbench/services/IDocumentServices.h"
#include "workbench/services/ISqlEditorServices.h"
#include "workbench/sqlform/ConnectionSchema.h"
#include "workbench/sqlform/ICompletionPopup.h"
#include "workbench/sqlform/PendingSqlForm.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// May return nullptr while the program has no completion window; every caller checks for that.
ICompletionPopup *completion()
{
    return sqlEditorServices().completion();
}

// Only space and tab separate words here, so "a.b,c" is read as one word.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Copy, paste, undo and the like do in the editor what the program's commands of those keys do.
bool isEditingKey(const QKeySequence &key)
{
    using K = QKeySequence;
    // Each standard key is checked against all of its platform bindings; Ctrl+Shift+Z is added as
    // a second key for redo.
    for (const K::StandardKey standard : {K::Copy, K::Cut, K::Paste, K::Undo, K::Redo, K::SelectAll, K::Delete}) {
        if (K::keyBindings(standard).contains(key))
            return true;
    }
    return key == K(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

// Scintilla's own binding of a key that a command of the program holds goes, so that the key only ever runs
// the command (Ctrl+L would cut the line).
void unbindEditorKey(QsciScintilla *editor, const QKeySequence &key)
{
    // Only the first chord of the sequence is compared. Every standard command with that main or
    // alternate key loses it for the rest of the editor's life.
    const int code = key[0].toCombined();
    for (QsciCommand *command : editor->standardCommands()->commands()) {
        if (command->key() == code)
            command->setKey(0);
        if (command->alternateKey() == code)
            command->setAlternateKey(0);
    }
}

} // namespace

TSQLForm::TSQLForm(QWidget *parent)
    : QWidget(parent)
    , SQLCmd(&Selected)
    , m_runner(Selected, SQLCmd, ExQuery)
{
    setObjectName(QStringLiteral("SQLForm"));
    setWindowTitle(QStringLiteral("SQL Editor"));
    // ExQuery runs its statements on this tab's own connection.
    ExQuery.setConnection(&Selected);

    GSQL = new SyntaxEditor(this);
    GSQL->setObjectName(QStringLiteral("GSQL"));
    GSQL->applyStyles(TAnalizerDataModule::instance().RealAnalyzer);
    GSQL->setTabWidth(4);
    // Wrapping a large script line by line costs seconds; the user switches it on.
    GSQL->setWordWrap(false);
    GSQL->setLineNumbersVisible(true);
    GSQL->setGutterWidth(40);
    GSQL->setAutoIndent(true);
    // Keys and focus arrive at the editor widget, while mouse presses and drops arrive at its
    // viewport, so both are watched.
    GSQL->scintilla()->installEventFilter(this);
    GSQL->scintilla()->viewport()->installEventFilter(this);
    connect(&TAnalizerDataModule::instance().RealAnalyzer, &SyntaxStyleModel::stylesChanged, this,
            [this] { GSQL->applyStyles(TAnalizerDataModule::instance().RealAnalyzer); });
    connect(GSQL, &SyntaxEditor::textChanged, this, &TSQLForm::updateCaretLine);
    connect(GSQL, &SyntaxEditor::modificationChanged, this, guarded([this] { UpdateTabCaption(); }));
    connect(GSQL, &SyntaxEditor::cursorPositionChanged, this, &TSQLForm::updateCaretLine);
    m_files = new EditorFiles(GSQL, this);
    // A new file name also enables or disables the file commands and refreshes the caption.
    m_files->hooks().fileNameChanged = [this](const QString &fileName) { setFileName(fileName); };
    m_files->hooks().showNote = [](const QString &message) { mainStatus().showHint(message); };
    m_files->hooks().confirm = [this](const QString &question) { return dialogs().confirm(question, this); };
    m_files->hooks().confirmNoByDefault = [this](const QString &question) {
        return dialogs().confirmNoByDefault(question, this);
    };

    Grids = new QTabWidget(this);
    Grids->setObjectName(QStringLiteral("Grids"));
    Grids->setContextMenuPolicy(Qt::ActionsContextMenu);
    splBetweenEditors = new QSplitter(Qt::Vertical, this);
    splBetweenEditors->setObjectName(QStringLiteral("splBetweenEditors"));
    splBetweenEditors->addWidget(GSQL);
    splBetweenEditors->addWidget(Grids);
    // The editor takes three parts of the height and the results two.
    splBetweenEditors->setStretchFactor(0, 3);
    splBetweenEditors->setStretchFactor(1, 2);

    createActions();
    createToolBar();
    // Runs after createActions, because it enables ReloadFile and Showinexplorer by name; with no
    // file name both start disabled.
    setFileName(QString());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tlb1);
    layout->addWidget(splBetweenEditors);

    {
        // Signals are blocked while the list fills, and the caption handler is connected only
        // afterwards, so the fill triggers no caption update.
        const QSignalBlocker blocker(ConnectLst);
        FillConnectionCombo(ConnectLst, FormFactory::GetLastConnection());
    }
    connect(ConnectLst, &QComboBox::currentIndexChanged, this, guarded([this] { UpdateTabCaption(); }));

    // The runner reports history through the services, and hands fetched rows and SELECT texts to
    // this tab. showFetchedRows and openSelect each return the row count.
    m_runner.setHistorySink([](const QString &statement, const QDateTime &start, qint32 rows, const QString &result,
                               const QString &connection) {
        sqlEditorServices().addToHistory(statement, start, rows, result, connection);
    });
    m_runner.setHistoryBatchSink([](bool open) { sqlEditorServices().historyBatch(open); });
    m_runner.setResultSink([this](std::unique_ptr<TADOQuery> rows) { return showFetchedRows(std::move(rows)); });
    m_runner.setQuerySink([this](const QString &sql) { return openSelect(sql); });

    // The results area stays hidden until the first result tab exists.
    UpdatePageList();
    updateCaretLine();
    UpdateTabCaption();
}

TSQLForm::~TSQLForm()
{
    // Result tabs hold queries on Selected: they go first.
    while (Grids->count() > 0)
        delete Grids->widget(0);
    // The connection is closed only after every result tab using it is gone.
    if (Selected.connected())
        Selected.close();
}

IDocumentForm *TSQLForm::create(const DocumentArgs &args)
{
    if (!args.standIn)
        return build(args);
    if (PendingSqlForm *standIn = PendingSqlForm::standIn(args))
        return standIn;
    DocumentArgs now = args;
    now.standIn = false;
    return build(now);
}

TSQLForm *TSQLForm::build(const DocumentArgs &args)
{
    auto *form = new TSQLForm();
    // A file's editor gets its text once, from AttachFile.
    if (args.fileName.isEmpty())
        form->replaceWholeText(args.text);
    // Loading the text is not a change of the user's, so the new tab starts unmodified.
    form->GSQL->setModified(false);
    // A stand-in put its file into the recent files when the tab was restored.
    if (!args.fileName.isEmpty())
        form->m_files->AttachFile(args.fileName, args.text, !args.standIn);
    form->Note = args.note;
    // A connection given explicitly wins over the pane's; UpdateConnection falls back to the last
    // used one when both are empty.
    form->UpdateConnection(args.connection.isEmpty() ? args.paneConnection : args.connection);
    return form;
}

void TSQLForm::registerCreator()
{
    // The form factory builds SQL editor documents through create().
    FormFactory::registerCreator(DocumentKind::SqlEditor, &TSQLForm::create);
}

void TSQLForm::createActions()
{
    SQLMenu = new QMenu(this);
    // A custom context menu replaces the editor's own menu with SQLMenu.
    GSQL->scintilla()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(GSQL->scintilla(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { SQLMenu->popup(GSQL->scintilla()->mapToGlobal(pos)); });
    // The editing commands are added to SQLMenu before the program's own rows go into the same
    // menu.
    addEditingCommands();
    m_commands = new ActionTable(this);
    m_commands->addPlace(QStringLiteral("popup"), SQLMenu);
    m_commands->addPlace(QStringLiteral("grids"), Grids);
    const QStringList popup{QStringLiteral("popup")};
    const QStringList bar{QStringLiteral("toolbar")};
    // The caption doubles as the hint. WidgetWithChildrenShortcut lets a key act only while the
    // focus is inside this tab, in the editor or in a result tab.
    const auto row = [this](const char *name, const char *caption, void (TSQLForm::*handler)(),
                            const QStringList &places = {}, const QKeySequence &shortcut = {}) {
        return ActionSpec{.name = QString::fromUtf8(name),
                          .caption = QString::fromUtf8(caption),
                          .hint = QString::fromUtf8(caption),
                          .shortcut = shortcut,
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = places,
                          .shortcutContext = Qt::WidgetWithChildrenShortcut};
    };
    // Takes the spec by value and returns a checkable copy.
    const auto checkable = [](ActionSpec entry) {
        entry.checkable = true;
        return entry;
    };
    ActionSpec plan = row("Plan", "Plan", &TSQLForm::PlanExecute, popup, QKeySequence(Qt::SHIFT | Qt::Key_F5));
    plan.hint = QStringLiteral("Explain plan");
    // Rows in the order of the editor's menu. Ctrl+Shift+0 belongs to "Decrease zoom"; "No zoom" has no key.
    m_commands->addAll({
        ActionSpec::separator(popup),
        row("SmartExec", "Execute", &TSQLForm::SmartExecExecute, popup, QKeySequence(Qt::Key_F5)),
        plan,
        row("CmdExec", "Command line", &TSQLForm::CmdExecExecute, popup + bar, QKeySequence(Qt::Key_F6)),
        ActionSpec::separator(popup),
        row("CommentBlock", "Comment block", &TSQLForm::CommentBlockExecute, popup + bar),
        row("CommentLine", "Comment line", &TSQLForm::CommentLineExecute, popup + bar),
        ActionSpec::separator(popup),
        row("FoldAction", "Fold", &TSQLForm::FoldActionExecute, popup),
        row("Unfold", "Unfold", &TSQLForm::UnfoldExecute, popup),
        checkable(row("WordWrap", "Word wrap", &TSQLForm::WordWrapExecute, popup)),
        ActionSpec::separator(popup),
        row("OpenSelected", "Open selected as table", &TSQLForm::OpenSelectedExecute, popup),
        row("CopySelection", "Copy selection to new sql window", &TSQLForm::CopySelectionExecute, popup),
        row("FindInWeb", "Search in web", &TSQLForm::FindInWebExecute, popup),
        ActionSpec::separator(popup),
        row("Load", "Load", &TSQLForm::LoadExecute, popup),
        row("Save", "Save", &TSQLForm::SaveExecute, popup),
        row("SaveAs", "SaveAs", &TSQLForm::SaveAsExecute, popup),
        row("ReloadFile", "ReloadFile", &TSQLForm::ReloadFileExecute, popup),
        row("Showinexplorer", "Show in explorer", &TSQLForm::ShowinexplorerExecute, popup),
        row("SendMail", "Send script via Email", &TSQLForm::SendMailExecute, popup),
        row("PrintSQL", "Print ", &TSQLForm::PrintSQLExecute, popup),
        ActionSpec::separator(popup),
        row("CodeCompletion", "Code completion", &TSQLForm::CodeCompletionExecute, popup),
        row("ChangeLexer", "Change lexer", &TSQLForm::ChangeLexerExecute, popup),
        row("Snapshot", "Snapshot", &TSQLForm::SnapshotExecute, popup),
        row("Visualization", "New chart", &TSQLForm::VisualizationExecute, popup),
        row("NewSQL", "New script", &TSQLForm::NewSQLExecute),
        checkable(row("FullScreen", "Full screen", &TSQLForm::FullScreenExecute, bar)),
        row("HideResults", "Hide results", &TSQLForm::HideResultsExecute, bar),
        row("IncreaseZoom", "Zoom in", &TSQLForm::IncreaseZoomExecute),
        row("DecreaseZoom", "Decrease zoom", &TSQLForm::DecreaseZoomExecute, {},
            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_0)),
        row("NoZoom", "No zoom", &TSQLForm::NoZoomExecute, bar),
        row("ToHistoryA", "Add to history", &TSQLForm::ToHistoryAExecute, bar),
        row("ExCloseForm", "Close current tab", &TSQLForm::ExCloseFormExecute, {QStringLiteral("grids")}),
        row("ExCloseAllTabs", "Close all tabs", &TSQLForm::ExCloseAllTabsExecute, {QStringLiteral("grids")}),
        row("ExCloseAllExclude", "Close all exclude current", &TSQLForm::ExCloseAllExcludeExecute,
            {QStringLiteral("grids")}),
    });
    // The rewrite commands are installed once this tab's action table exists.
    EditorRewriteCommands::install(*this);
}

void TSQLForm::addEditingCommands()
{
    // main is null where no main window exists, as in tests.
    TAForm *main = FormControl::MainForm();
    QsciScintilla *editor = GSQL->scintilla();
    // Scintilla takes these keys first while it has the focus, so the shortcut is only shown and never steals a
    // key from the result grids.
    auto *edits = new ActionTable(editor);
    edits->addPlace(QStringLiteral("popup"), SQLMenu);
    const QStringList popup{QStringLiteral("popup")};
    const auto row = [&](const char *name, const char *caption, const char *hint, const QKeySequence &shortcut,
                         std::function<void()> run) -> ActionSpec {
        const QString command = QString::fromLatin1(name);
        // The main window's commands act on the focused control, which the editor is while its menu shows.
        if (QAction *shared = main && main->actLst ? main->actLst->action(command) : nullptr)
            return {.name = command, .places = popup, .shared = shared};
        // Without a main window the tab brings its own.
        return {.name = command,
                .caption = QString::fromLatin1(caption),
                .hint = QString::fromLatin1(hint),
                .shortcut = shortcut,
                .handler = [run = std::move(run)](QAction *) { run(); },
                .places = popup,
                .shortcutContext = Qt::WidgetShortcut};
    };
    // The main window's Edit commands, as its copy-and-paste menu orders them.
    edits->addAll({
        row("EditCopy1", "&Copy", "Copies the selection to the clipboard", QKeySequence(Qt::CTRL | Qt::Key_C),
            [editor] { editor->copy(); }),
        row("EditCut1", "Cu&t", "Cuts the selection to the clipboard", QKeySequence(Qt::CTRL | Qt::Key_X),
            [editor] { editor->cut(); }),
        row("EditPaste1", "&Paste", "Pastes the clipboard", QKeySequence(Qt::CTRL | Qt::Key_V),
            [editor] { editor->paste(); }),
        ActionSpec::separator(popup),
        row("EditDelete1", "&Delete", "Deletes the selection", QKeySequence(Qt::Key_Delete),
            [editor] { editor->removeSelectedText(); }),
        row("EditUndo1", "&Undo", "Undoes the last change", QKeySequence(Qt::CTRL | Qt::Key_Z),
            [editor] { editor->undo(); }),
        ActionSpec::separator(popup),
        row("EditSelectAll1", "Select &All", "Selects everything", QKeySequence(Qt::CTRL | Qt::Key_A),
            [editor] { editor->selectAll(); }),
    });
}

void TSQLForm::createToolBar()
{
    tlb1 = new QToolBar(this);
    tlb1->setObjectName(QStringLiteral("tlb1"));
    UpDown1 = new QWidget(tlb1);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    auto *zoomLayout = new QVBoxLayout(UpDown1);
    zoomLayout->setContentsMargins(0, 0, 0, 0);
    zoomLayout->setSpacing(0);
    // The arrow buttons trigger the zoom actions, so createActions must already have run.
    for (const auto &[arrow, name] :
         {std::pair{Qt::UpArrow, "IncreaseZoom"}, std::pair{Qt::DownArrow, "DecreaseZoom"}}) {
        auto *button = new QToolButton(UpDown1);
        button->setArrowType(arrow);
        button->setAutoRaise(true);
        button->setFixedHeight(11);
        button->setToolTip(action(QString::fromUtf8(name))->toolTip());
        connect(button, &QToolButton::clicked, action(QString::fromUtf8(name)), &QAction::trigger);
        zoomLayout->addWidget(button);
    }
    tlb1->addWidget(UpDown1);
    ConnectLst = new QComboBox(tlb1);
    ConnectLst->setObjectName(QStringLiteral("ConnectLst"));
    ConnectLst->setMinimumContentsLength(20);
    ConnectLst->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    tlb1->addWidget(ConnectLst);

    auto *execute = new QToolButton(tlb1);
    execute->setDefaultAction(action(QStringLiteral("SmartExec")));
    auto *executeMenu = new QMenu(execute);
    // A split button: a click runs SmartExec, and its arrow offers Plan.
    QAction *plan = executeMenu->addAction(QStringLiteral("Explain plan"));
    connect(plan, &QAction::triggered, action(QStringLiteral("Plan")), &QAction::trigger);
    execute->setMenu(executeMenu);
    execute->setPopupMode(QToolButton::MenuButtonPopup);
    tlb1->addWidget(execute);
    auto *load = new QToolButton(tlb1);
    load->setDefaultAction(action(QStringLiteral("Load")));
    // The arrow of Load opens the recent-files menu that m_files owns; LoadLastFiles fills it.
    load->setMenu(m_files->LastFiles());
    load->setPopupMode(QToolButton::MenuButtonPopup);
    tlb1->addWidget(load);
    m_files->LoadLastFiles();
    // The "toolbar" place can only be registered here, once tlb1 exists.
    m_commands->addPlace(QStringLiteral("toolbar"), tlb1);
}

QAction *TSQLForm::action(const QString &name) const
{
    // Returns nullptr before the action table is built, or for an unknown name.
    return m_commands ? m_commands->action(name) : nullptr;
}

QList<QAction *> TSQLForm::actionList() const
{
    return m_commands ? m_commands->actions() : QList<QAction *>();
}

// ---- accessors ----

void TSQLForm::withoutWrapping(const std::function<void()> &change)
{
    // Scintilla wraps a text set while wrapping is on at once, line by line; switched on afterwards it wraps
    // in idle time, so a large script opens without waiting for that.
    const bool wrap = GSQL->wordWrap();
    // Wrapping is switched back on only if it was on before.
    if (wrap)
        GSQL->setWordWrap(false);
    change();
    if (wrap)
        GSQL->setWordWrap(true);
}

void TSQLForm::replaceWholeText(const QString &text)
{
    withoutWrapping([&] { GSQL->setText(text); });
}

void TSQLForm::setText(const QString &text)
{
    replaceWholeText(text);
    UpdateTabCaption();
}

void TSQLForm::appendText(const QString &text)
{
    // An import hands over scripts of millions of lines: the text already there is neither read nor set again.
    withoutWrapping([&] {
        // The line break keeps the appended script off the last line of the text already there.
        GSQL->appendText(u"\n");
        GSQL->appendText(text);
    });
    UpdateTabCaption();
}

void TSQLForm::SetText(const QString &NewText)
{
    // With a selection, only the selection is replaced; GetText reads the same way, so the two act
    // on the same span.
    if (GSQL->selLength() > 0)
        GSQL->setSelectedText(NewText);
    else
        replaceWholeText(NewText);
}

QString TSQLForm::GetText() const
{
    return GSQL->selLength() > 0 ? GSQL->selectedText() : GSQL->text();
}

QString TSQLForm::GetDBName() const
{
    // Empty while no connection is chosen.
    return ConnectLst->currentIndex() >= 0 ? ConnectLst->currentText() : QString();
}

void TSQLForm::SetNote(const QString &NoteName)
{
    Note = NoteName;
    UpdateTabCaption();
}

void TSQLForm::setFileName(const QString &fileName)
{
    m_fileName = fileName;
    for (const char *name : {"ReloadFile", "Showinexplorer"}) {
        if (QAction *command = action(QString::fromUtf8(name)))
            command->setEnabled(!fileName.isEmpty());
    }
    UpdateTabCaption();
}

QString TSQLForm::tabCaption(const QString &note, const QString &connection, const QString &fileName, bool modified,
                             const std::function<QString()> &text)
{
    // A file with changes not yet saved is marked as editors mark it.
    const QString unsaved = !fileName.isEmpty() && modified ? QStringLiteral("*") : QString();
    if (!note.isEmpty())
        return note + unsaved + QStringLiteral("  ");
    const QString second = fileName.isEmpty() ? Translation::TranslateText(TSQLParser::getSQLType(text()))
                                              : QFileInfo(fileName).fileName() + unsaved;
    return QStringLiteral("%1 :: %2  ").arg(connection, second);
}

QString TSQLForm::tabHint(const QString &text)
{
    // Up to HintLength characters, followed by "..." when the text is longer.
    QString hint = text.left(HintLength);
    if (text.size() > HintLength)
        hint += QStringLiteral("...");
    return hint;
}

void TSQLForm::UpdateTabCaption()
{
    // The whole text of a large script is read only where the caption names the script's kind.
    m_hint = tabHint(GSQL->head(HintLength + 1));
    setWindowTitle(tabCaption(Note, GetDBName(), m_fileName, GSQL->isModified(), [this] { return GSQL->text(); }));
    // The nearest QTabWidget above the form gets the hint as its tab tooltip; the search stops
    // there even when the form is not among its tabs.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            const int index = tabs->indexOf(this);
            if (index >= 0)
                tabs->setTabToolTip(index, m_hint);
            break;
        }
    }
    mainStatus().refreshWindowList();
}

void TSQLForm::UpdateConnection(const QString &connectionName)
{
    {
        // One caption for the whole refill, not one per step of it.
        const QSignalBlocker blocker(ConnectLst);
        FillConnectionCombo(ConnectLst, FormFactory::GetLastConnection());
        // MatchFixedString matches case-insensitively. When no entry matches, the list keeps
        // whatever entry the fill left current.
        const QString wanted = connectionName.isEmpty() ? FormFactory::GetLastConnection() : connectionName;
        const int index = ConnectLst->findText(wanted, Qt::MatchFixedString);
        if (index >= 0)
            ConnectLst->setCurrentIndex(index);
    }
    UpdateTabCaption();
}

bool TSQLForm::FindInSQLByText(const QString &SearchText, SyntaxEditor::FindFlags options, bool noMessage)
{
    if (SearchText.isEmpty())
        return false;
    // The search starts after the current selection, so repeated calls step through every match.
    int from = GSQL->selStart() + GSQL->selLength();
    if (SearchText.size() == 1 && GSQL->selLength() == 1)
        ++from;
    const int found = GSQL->find(SearchText, from, options);
    if (found >= 0) {
        GSQL->setSelection(found, int(SearchText.size()));
        return true;
    }
    if (noMessage)
        return false;
    // Not found with the caret past the start: on Yes the search restarts from 0. The retry starts
    // with the caret at 0, so a second miss ends in the plain message and the recursion goes at
    // most one level deep.
    if (GSQL->caretPosition() > 0) {
        const QString question = Translation::TranslateText(QStringLiteral("Text not found! Search again?"));
        if (!dialogs().askError(question, this))
            return false;
        GSQL->setSelection(0, 0);
        GSQL->setCaretPosition(0);
        return FindInSQLByText(SearchText, options, noMessage);
    }
    const QString caption = Translation::TranslateText(QStringLiteral("Error"));
    const QString text = Translation::TranslateText(QStringLiteral("Text not found!"));
    dialogs().message(caption, text, this);
    return false;
}

QString TSQLForm::GetFields(const QString &tableName)
{
    ConnectToCurrentDB();
    if (!Selected.connected())
        return {};
    QStringList names;
    Selected.GetFieldNames(tableName, names);
    const qsizetype dot = tableName.indexOf(u'.');
    // For "s.t", a second lookup uses the bare "t" when the qualified name yields no fields.
    if (names.isEmpty() && dot >= 0)
        Selected.GetFieldNames(tableName.mid(dot + 1), names);
    QString result;
    // For fields a and b, the result is " a, b": each name is preceded by a blank, and a comma
    // separates names.
    for (const QString &name : std::as_const(names)) {
        if (!result.isEmpty())
            result += u',';
        result += u' ' + name;
    }
    return result;
}

TCustomADODataSet *TSQLForm::GetGridDS() const
{
    if (Grids->count() == 0)
        return nullptr;
    // Only a current tab of the Result kind supplies a data set.
    auto *document = dynamic_cast<IDocumentForm *>(Grids->currentWidget());
    if (!document || document->kind() != DocumentKind::Result)
        return nullptr;
    return document->dataSet();
}

void TSQLForm::UpdatePageList()
{
    const bool pages = Grids->count() > 0;
    Grids->setVisible(pages);
}

void TSQLForm::ConnectToCurrentDB()
{
    // A previous connection is enough: SwitchConnection can still work from it.
    if (GetDBName().isEmpty() && OldConnection.isEmpty()) {
        mainStatus().showStatus(Translation::TranslateText(QStringLiteral("Choose a connection first.")));
        return;
    }
    // Result tabs read their own database: they keep their rows and take their own connection to it.
    if (GetDBName() != OldConnection) {
        // Before Selected moves to another database, each result tab reading through it is given
        // its own connection.
        for (int i = 0; i < Grids->count(); ++i) {
            if (auto *tab = qobject_cast<TExForm *>(Grids->widget(i)); tab && tab->Selected() == &Selected)
                tab->keepOwnConnection();
        }
    }
    SwitchConnection(OldConnection, ConnectLst, Selected);
    // The editor's highlighting follows the dialect of the connection now open.
    GSQL->setSqlDialect(editorDialect());
}

SqlDialect TSQLForm::editorDialect() const
{
    return SqlDialect::of(Selected);
}

TADOConnection *TSQLForm::connection()
{
    ConnectToCurrentDB();
    return &Selected;
}

QPoint TSQLForm::CalculatePosition() const
{
    const QFontMetrics metrics(GSQL->scintilla()->font());
    const QPoint caret = GSQL->caretPixelPos();
    // The popup opens one "W" width to the right of the caret and one line below it, in screen
    // coordinates.
    return GSQL->mapToGlobal(caret + QPoint(metrics.horizontalAdvance(u'W'), GSQL->lineHeight()));
}

void TSQLForm::SQLUpdateParam()
{
    QList<QStringList> rows;
    TParameters &parameters = ExQuery.parameters();
    for (int i = 0; i < parameters.count(); ++i) {
        const TParameter *parameter = parameters[i];
        const QString value = parameter->value().toString();
        // One row per parameter: name, numeric type code, value as text, and the length of that
        // text.
        rows.append(
            {parameter->name(), QString::number(int(parameter->dataType())), value, QString::number(value.size())});
    }
    sqlEditorServices().showParameters(rows);
}

void TSQLForm::ClearParams()
{
    ExQuery.parameters().clear();
}

void TSQLForm::CloseCurrentResult()
{
    if (Grids->count() == 0)
        return;
    auto *document = dynamic_cast<IDocumentForm *>(Grids->currentWidget());
    // Tabs of other kinds, such as a console, stay open.
    if (document && document->kind() == DocumentKind::Result)
        delete Grids->currentWidget();
}

void TSQLForm::refactor(int tag)
{
    EditorRewriteCommands::refactor(*this, tag);
}

void TSQLForm::deleteKey(int tag)
{
    EditorRewriteCommands::deleteWord(*this, tag);
}

bool TSQLForm::findText(const QString &text, bool matchCase, bool wholeWord, bool quiet)
{
    SyntaxEditor::FindFlags flags;
    flags.setFlag(SyntaxEditor::CaseSensitive, matchCase);
    flags.setFlag(SyntaxEditor::WholeWord, wholeWord);
    return FindInSQLByText(text, flags, quiet);
}

void TSQLForm::gotoLine(int line)
{
    const QStringList lines = GSQL->lines();
    if (line == 0)
        GSQL->setCaret(0, 0);
    else if (line < 0 || line > lines.size())
        GSQL->setCaret(int(lines.size()) - 1, int(lines.last().size()));
    else {
        GSQL->setCaret(line - 1, 0);
        GSQL->setSelection(GSQL->caretPosition(), int(lines.at(line - 1).size()));
    }
}

void TSQLForm::saveCopy(const QString &fileName)
{
    files()->SaveData(fileName);
}

void TSQLForm::pauseWatch(bool)
{
    // Nothing is paused: an outside program that rewrites the file meets the usual reload question.
}

QString TSQLForm::WordAtCaret() const
{
    const QString line = GSQL->line(GSQL->caretLine());
    const int column = std::min(GSQL->caretColumn(), int(line.size()));
    // The word is the run of non-blank characters on each side of the caret column, the column
    // clamped to the line. In "select a.b,c" with the caret inside "a.b,c", that whole run is the
    // word.
    int start = column;
    while (start > 0 && !isBlank(line.at(start - 1)))
        --start;
    int end = column;
    while (end < line.size() && !isBlank(line.at(end)))
        ++end;
    QString word = line.mid(start, end - start);
    while (!word.isEmpty() && isBlank(word.back()))
        word.chop(1);
    return word;
}

QString TSQLForm::caretLineText() const
{
    // The line is 1-based, or 0 for an empty editor; the column is the caret column, the length is
    // that of the whole text, and "*" marks unsaved changes.
    const int line = GSQL->lineCount() > 0 ? GSQL->caretLine() + 1 : 0;
    return QStringLiteral(" Ln %1, Col %2, Len %3 %4")
        .arg(line)
        .arg(GSQL->caretColumn())
        .arg(GSQL->length())
        .arg(GSQL->isModified() ? QStringLiteral("*") : QString());
}

void TSQLForm::updateCaretLine()
{
    GSQL->setToolTip(caretLineText());
}

QString TSQLForm::selectedOrWord() const
{
    return GSQL->selLength() > 0 ? GSQL->selectedText() : WordAtCaret();
}

void TSQLForm::focusEditor()
{
    GSQL->setFocus();
}

void TSQLForm::setWordWrap(bool on)
{
    GSQL->setWordWrap(on);
    // Keeps the action's check mark in step when wrapping is set from outside the menu.
    action(QStringLiteral("WordWrap"))->setChecked(on);
}

// ---- running statements ----

void TSQLForm::prepareRunner()
{
    // Called before each run: the statement delimiter comes from the connection's schema, and the
    // encoding from the file.
    const QString name = GetDBName();
    const ConnectionSchema schema = ConnectionSchema::forConnection(name);
    m_runner.setDelimiter(schema.delimiter);
    m_runner.setConnectionName(name);
    m_runner.setSourceCoding(m_files->coding());
}

void TSQLForm::RunSQL(const QString &text, bool Detect)
{
    prepareRunner();
    m_runner.RunSQL(text, Detect);
}

void TSQLForm::closeCompletion()
{
    if (ICompletionPopup *popup = completion(); popup && popup->isShowing())
        popup->closePopup();
}

void TSQLForm::SmartExecExecute()
{
    closeCompletion();
    ConnectToCurrentDB();
    if (!Selected.connected())
        return;
    mainStatus().showStatus(QString());
    const QString text = GetText();
    // The text is the selection when there is one, otherwise the whole script; a text with no
    // statement only beeps.
    if (TSQLParser::isSQLEmpty(text)) {
        dialogs().beep();
        return;
    }
    // The warning is on unless the user turned it off.
    if (Cfg::GetBool(OptionsDefaults::WarningCode, true) && TSQLParser::isDangerCode(text, editorDialect())) {
        const QString question =
            Translation::TranslateText(QStringLiteral("This is \"DELETE\", \"DROP\" or \"ALTER\" command! Execute?"));
        if (!dialogs().confirm(question, this))
            return;
    }
    RunSQL(text, true);
}

void TSQLForm::PlanExecute()
{
    ConnectToCurrentDB();
    if (!Selected.connected())
        return;
    const ConnectionSchema schema = ConnectionSchema::forConnection(GetDBName());
    if (schema.planExplain.isEmpty() && schema.planView.isEmpty()) {
        mainStatus().showStatus(
            Translation::TranslateText(QStringLiteral("The connection's schema has no explain plan statements.")));
        return;
    }
    if (!schema.planExplain.isEmpty())
        RunSQL(QString(schema.planExplain).replace(QStringLiteral("%s"), GSQL->text()), true);
    if (!schema.planView.isEmpty())
        RunSQL(schema.planView, true);
}

qint64 TSQLForm::openSelect(const QString &sql)
{
    // The factory's result form is used when registered; otherwise the rows are fetched here and
    // shown in a plain TExForm.
    if (FormFactory::hasCreator(DocumentKind::Result)) {
        qint64 rows = 0;
        FormFactory::CreateGridForm(rows, sql, &Selected, Grids);
        UpdatePageList();
        return rows;
    }
    auto query = std::make_unique<TADOQuery>();
    query->setConnection(&Selected);
    query->setSql(sql);
    query->open();
    return showFetchedRows(std::move(query));
}

qint64 TSQLForm::showFetchedRows(std::unique_ptr<TADOQuery> rows)
{
    // The count is read before the query moves into the tab.
    const qint64 count = rows->recordCount();
    auto *tab = new TExForm();
    tab->setConnectionName(GetDBName());
    tab->adoptRows(std::move(rows));
    FormFactory::Docking(tab, Grids);
    FormFactory::setPageImage(Grids, Grids->indexOf(tab), FormFactory::ImageTable);
    FormFactory::SelectLast(Grids, -1);
    UpdatePageList();
    return count;
}

// ---- commands ----

void TSQLForm::CmdExecExecute()
{
    FormFactory::CreateConsole(GSQL->text(), Grids);
    UpdatePageList();
}

void TSQLForm::NewSQLExecute()
{
    m_files->NewFileInit();
}

void TSQLForm::LoadExecute()
{
    m_files->Load();
}

void TSQLForm::SaveExecute()
{
    m_files->Save();
}

void TSQLForm::SaveAsExecute()
{
    m_files->SaveAs();
}

void TSQLForm::ReloadFileExecute()
{
    m_files->ReloadFile();
    UpdateConnection(ConnectLst->currentText());
}

void TSQLForm::ShowinexplorerExecute()
{
    m_files->Showinexplorer();
}

void TSQLForm::SendMailExecute()
{
    m_files->SendMail();
}

void TSQLForm::PrintSQLExecute()
{
    SyntaxPrinter printer(GSQL);
    printer.setTitle(windowTitle());
    printer.printWithDialog(this);
}

void TSQLForm::CodeCompletionExecute()
{
    openCompletion(true);
}

void TSQLForm::openCompletion(bool byUser)
{
    ICompletionPopup *popup = completion();
    if (!popup)
        return;
    // Letters typed into a list the user opened keep it the user's.
    m_completionByUser = byUser || (m_completionByUser && popup->CodeOpen() && popup->isShowing());
    popup->placeAt(CalculatePosition());
    QString typed;
    const int caret = GSQL->caretPosition();
    const QString text = GSQL->text();
    // A prefix is taken only with SmartAutocomplete on, no selection, and a word character right
    // before the caret; "sel|" gives "SEL".
    if (GSQL->selLength() == 0 && !text.isEmpty() && Cfg::GetBool(OptionsDefaults::SmartAutocomplete, false) &&
        caret > 0 && !isBlank(text.at(caret - 1)) && text.at(caret - 1) != u'\n' && text.at(caret - 1) != u'\r')
        typed = WordAtCaret().toUpper();
    popup->setEnteredCode(typed);
    popup->setConnectionName(GetDBName());
    popup->setEditor(this);
    popup->loadLists();
    if (!popup->isShowing())
        popup->showPopup();
    // The focus goes back to the editor so typing continues there, while the key filter feeds the
    // list.
    GSQL->setFocus();
    popup->setCodeOpen(true);
}

void TSQLForm::CommentBlockExecute()
{
    GSQL->setSelectedText(QStringLiteral("/*") + GSQL->selectedText() + QStringLiteral("*/"));
}

void TSQLForm::CommentLineExecute()
{
    // An empty editor has no line to comment.
    if (GSQL->length() == 0)
        return;
    const int line = GSQL->caretLine();
    GSQL->setLine(line, QStringLiteral("-- ") + GSQL->line(line));
}

void TSQLForm::FoldActionExecute()
{
    GSQL->collapseAll();
}

void TSQLForm::UnfoldExecute()
{
    GSQL->expandAll();
}

void TSQLForm::WordWrapExecute()
{
    QAction *wrap = action(QStringLiteral("WordWrap"));
    // The action has already toggled its check mark by the time this runs.
    GSQL->setWordWrap(wrap->isChecked());
    mainStatus().wordWrapChanged(wrap->isChecked());
}

void TSQLForm::FullScreenExecute()
{
    const bool on = action(QStringLiteral("FullScreen"))->isChecked();
    // Full screen leaves only the results. Leaving it reapplies the rule that hides Grids when it
    // holds no tabs.
    GSQL->setVisible(!on);
    tlb1->setVisible(!on);
    if (!on)
        UpdatePageList();
}

void TSQLForm::IncreaseZoomExecute()
{
    // Steps of 10, with 100 as the normal size.
    GSQL->setZoom(GSQL->zoom() + 10);
}

void TSQLForm::DecreaseZoomExecute()
{
    GSQL->setZoom(GSQL->zoom() - 10);
}

void TSQLForm::NoZoomExecute()
{
    GSQL->setZoom(100);
}

void TSQLForm::OpenSelectedExecute()
{
    FormFactory::CreateNewTableForm(selectedOrWord(), GetDBName(), QString());
}

void TSQLForm::CopySelectionExecute()
{
    FormFactory::CreateNewSQLForm(selectedOrWord(), GetDBName(), QString(), QString());
}

void TSQLForm::FindInWebExecute()
{
    documentServices().searchWeb(selectedOrWord());
}

void TSQLForm::HideResultsExecute()
{
    // Showing needs at least one tab; hiding works in every case.
    if (Grids->isVisible())
        Grids->hide();
    else if (Grids->count() > 0)
        Grids->show();
}

void TSQLForm::ChangeLexerExecute()
{
    FormFactory::Configuration(6);
}

void TSQLForm::SnapshotExecute()
{
    documentServices().snapshot();
}

void TSQLForm::VisualizationExecute()
{
    FormFactory::CreateNewBIForm(GSQL->text(), GetDBName(), QString(), QString());
}

void TSQLForm::ToHistoryAExecute()
{
    // Goes to history with no row count, result or connection.
    sqlEditorServices().addToHistory(GSQL->text(), QDateTime::currentDateTime(), 0, QString(), QString());
}

void TSQLForm::ExCloseFormExecute()
{
    // Closes the current tab whatever its kind, unlike CloseCurrentResult.
    if (Grids->count() > 0)
        delete Grids->currentWidget();
    UpdatePageList();
}

void TSQLForm::ExCloseAllTabsExecute()
{
    while (Grids->count() > 0)
        delete Grids->widget(0);
    UpdatePageList();
}

void TSQLForm::ExCloseAllExcludeExecute()
{
    QWidget *keep = Grids->currentWidget();
    // Runs from the end, so deleting a tab does not shift those still to check.
    for (int i = Grids->count() - 1; i >= 0; --i) {
        if (Grids->widget(i) != keep)
            delete Grids->widget(i);
    }
    UpdatePageList();
}

// ---- keys ----

bool TSQLForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == GSQL->scintilla()) {
        switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // The program's commands win over Scintilla's own keys: the override is not taken, so the
            // shortcut runs.
            auto *key = static_cast<QKeyEvent *>(event);
            // Editing keys stay with the editor. For any other key a program command holds, the
            // editor's binding is removed and the override is refused, so Qt then delivers the
            // shortcut to the command.
            if (!isEditingKey(ShortcutRouter::keyOf(key)) && ShortcutRouter::commandFor(GSQL->scintilla(), key)) {
                unbindEditorKey(GSQL->scintilla(), ShortcutRouter::keyOf(key));
                event->ignore();
                return true;
            }
            break;
        }
        case QEvent::KeyPress: {
            bool swallowed = false;
            // A true result stops the key before the editor sees it.
            SlotGuard::run([&] { swallowed = editorKeyPress(static_cast<QKeyEvent *>(event)); });
            return swallowed;
        }
        case QEvent::KeyRelease:
            SlotGuard::run([&] { editorKeyRelease(static_cast<QKeyEvent *>(event)); });
            break;
        case QEvent::FocusOut:
            // The completion list closes when the editor loses the focus and when the text is
            // clicked.
            closeCompletion();
            break;
        default:
            break;
        }
    } else if (watched == GSQL->scintilla()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            closeCompletion();
        else if (event->type() == QEvent::Drop)
            return dropFromTree(static_cast<QDropEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool TSQLForm::dropFromTree(QDropEvent *event)
{
    // Item views drag their rows with this format; other drops (text from elsewhere, text moved inside the
    // editor) keep the editor's own handling at the drop point.
    static const QString itemRows = QStringLiteral("application/x-qabstractitemmodeldatalist");
    const QMimeData *data = event->mimeData();
    if (!data || !data->hasText() || !data->hasFormat(itemRows))
        return false;
    // Clears the drop marker that the drag left in the editor.
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(GSQL->scintilla()->viewport(), &leave);
    // The text goes in at the caret, not at the drop point.
    GSQL->insertAtCaret(data->text());
    GSQL->setFocus();
    // A copy: a move would take the node out of its tree.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

bool TSQLForm::editorKeyPress(QKeyEvent *event)
{
    // Keys with Ctrl or Alt are left to the editor and to the shortcuts.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = event->key();
    ICompletionPopup *popup = completion();

    const QString typed = event->text();
    // Each printable non-blank character extends the completion code, even while the list is
    // hidden. "-" and "_" both count as "_", and other characters are upper-cased: "a" after "SE"
    // gives "SEA".
    if (popup && typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isSpace()) {
        const QString code = typed == u"-" || typed == u"_" ? QStringLiteral("_") : typed.toUpper();
        popup->setEnteredCode(popup->EnteredCode() + code);
        popup->setConnectionName(GetDBName());
        popup->setEditor(this);
        popup->refreshList();
    }

    // F1 with no selection selects the word from its start, then searches the web for it; F1 never
    // reaches the editor.
    if (key == Qt::Key_F1) {
        if (GSQL->selLength() == 0) {
            const QString word = WordAtCaret();
            const QString line = GSQL->line(GSQL->caretLine());
            int start = std::min(GSQL->caretColumn(), int(line.size()));
            while (start > 0 && !isBlank(line.at(start - 1)))
                --start;
            GSQL->setSelection(GSQL->caretPosition() - (GSQL->caretColumn() - start), int(word.size()));
        }
        documentServices().searchWeb(GSQL->selectedText());
        return true;
    }

    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool listOpen = popup && popup->CodeOpen() && popup->isShowing();
    // A list that opened by itself closes on a key that ends the word, and the key goes on as
    // usual; a list the user opened takes the keys below.
    if (listOpen && !m_completionByUser && endsWordInOfferedList(event, *popup)) {
        // Typed through the list: the key reaches the editor as if the list were not there.
    } else if (listOpen) {
        switch (key) {
        case Qt::Key_Backspace: {
            popup->placeAt(CalculatePosition());
            QString code = popup->EnteredCode();
            // Backspace shortens the code or, once the code is empty, closes the list; either way
            // the editor still deletes the character.
            if (!code.isEmpty()) {
                code.chop(1);
                popup->setEnteredCode(code);
                popup->refreshList();
            } else {
                popup->closePopup();
            }
            return false;
        }
        case Qt::Key_Tab:
        case Qt::Key_Space:
            popup->insertCurrent();
            popup->closePopup();
            // The Space after the word stays; the Tab only took the entry.
            return key == Qt::Key_Tab;
        // Enter and ";" pick the entry and are swallowed, so an open list stops Enter from running
        // the script.
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Semicolon:
            popup->chooseCurrent();
            return true;
        case Qt::Key_Escape:
        case Qt::Key_Left:
        case Qt::Key_Right:
            popup->closePopup();
            return false;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Up and Down move into the list when it can take the focus; otherwise the list closes
            // and the editor moves the caret.
            if (popup->focusFirst())
                return true;
            popup->closePopup();
            return false;
        default:
            return false;
        }
    }
    // Reached when no list is open or an automatic one has just closed, so Enter runs the script
    // only when the EnterExec option is on.
    if (enter && Cfg::GetBool(OptionsDefaults::EnterExec, false))
        SmartExecExecute();
    return false;
}

bool TSQLForm::endsWordInOfferedList(QKeyEvent *event, ICompletionPopup &popup)
{
    const int key = event->key();
    const QString typed = event->text();
    const QChar c = typed.size() == 1 ? typed.at(0) : QChar();
    // Letters, digits, "_", "$" and "." keep a word going, so "schema.table" stays one word, while
    // "(" or "," end it.
    const bool word = c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'.';
    const bool endsWord =
        key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter || (c.isPrint() && !c.isSpace() && !word);
    if (!endsWord)
        return false;
    popup.closePopup();
    return true;
}

void TSQLForm::editorKeyRelease(QKeyEvent *event)
{
    // The caret tooltip is refreshed on every release, before the modifier check.
    updateCaretLine();
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;
    // With SmartAutocomplete on, each released letter key A to Z opens or refreshes the list as an
    // automatic one.
    if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z &&
        Cfg::GetBool(OptionsDefaults::SmartAutocomplete, false))
        openCompletion(false);
}
