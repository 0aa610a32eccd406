/*
 * Builds the report builder dialog: a connection chooser, title and file-name fields with Save and
 * a "Nested" switch, a tabbed editor holding either the SQL script or a checklist of included
 * report files, and two lists of report files and generated result pages with an HTML preview
 * under them. Every action that changes files on disk reloads the affected list from ReportFiles
 * and then reselects the row by file name, because reloading clears the selection. Runs go through
 * the member ReportRunner, whose connection comes from the chosen stored connection or from a
 * connection string passed in. One shared instance is created through SingleWindow and shown
 * modally by the static entry points, and registerWindow binds ten main-window commands to the
 * rows of its report list.
 */
#include "transfer/report/TRepoForm.h"

#include "connections/ConnectionFillers.h"
#include "foundation/system/ShellHelper.h"
#include "foundation/text/FileHelpers.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/AllImages.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SingleWindow.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IDialogs.h"
#include "transfer/report/ReportFiles.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/TAnalizerDataModule.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Turns the UTF-8 literal into a QString and passes it through Translation::TranslateText, so each
// caption is translated at the moment the widget is built.
QString tr_(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// Creates a flat list with single selection and columns that size to their content. The custom
// context-menu policy makes the list emit customContextMenuRequested, which createActions connects
// to the matching popup menu.
QTreeWidget *newList(QWidget *parent, const QString &name, const QStringList &columns)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

// Doubles each '&' so a report title used as a menu caption keeps its ampersands instead of having
// them read as shortcut markers. For example, "Sales & Costs" becomes "Sales && Costs".
QString menuCaption(QString text)
{
    return text.replace(u'&', QLatin1String("&&"));
}

} // namespace

TRepoForm::TRepoForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("RepoForm"));
    setWindowTitle(tr_("Report builder"));
    resize(900, 640);

    ConnectionList = new QComboBox(this);
    ConnectionList->setObjectName(QStringLiteral("ConnectionList"));
    CloseButton = new QPushButton(tr_("Close"), this);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);

    ReportTitle = new QLineEdit(this);
    ReportTitle->setObjectName(QStringLiteral("ReportTitle"));
    ReportFileName = new QLineEdit(this);
    ReportFileName->setObjectName(QStringLiteral("ReportFileName"));
    SaveButton = new QPushButton(tr_("Save"), this);
    // In a dialog, push buttons are auto-default unless this is turned off. Turning it off keeps
    // Enter pressed in the title or file-name field from triggering a save.
    SaveButton->setAutoDefault(false);
    connect(SaveButton, &QPushButton::clicked, this, guarded([this] { SaveExecute(); }));
    Nested = new QCheckBox(tr_("Nested"), this);
    connect(Nested, &QCheckBox::toggled, this, guarded([this](bool on) { NestedChanged(on); }));

    Pages = new QTabWidget(this);
    SqlScript = new SyntaxEditor(Pages);
    SqlScript->setObjectName(QStringLiteral("SqlScript"));
    SqlScript->applyStyles(TAnalizerDataModule::instance().RealAnalyzer);
    // Reapplies the styles whenever the shared analyzer's styles change, so the script editor
    // follows style edits made elsewhere while the dialog exists.
    connect(&TAnalizerDataModule::instance().RealAnalyzer, &SyntaxStyleModel::stylesChanged, this,
            [this] { SqlScript->applyStyles(TAnalizerDataModule::instance().RealAnalyzer); });
    IncludedFiles = new QListWidget(Pages);
    IncludedFiles->setObjectName(QStringLiteral("IncludedFiles"));
    Pages->addTab(SqlScript, tr_("SQL script"));
    Pages->addTab(IncludedFiles, tr_("Included files"));

    ReportList =
        newList(this, QStringLiteral("ReportList"), {tr_("File name"), tr_("Title"), tr_("Type"), tr_("Run count")});
    ResultList = newList(this, QStringLiteral("ResultList"), {tr_("File name"), tr_("Size")});
    connect(ReportList, &QTreeWidget::itemClicked, this, guarded([this] { EditExecute(); }));
    connect(ReportList, &QTreeWidget::itemDoubleClicked, this, guarded([this] { GenerateReport(); }));
    connect(ResultList, &QTreeWidget::currentItemChanged, this,
            guarded([this](QTreeWidgetItem *item) { showPreview(item); }));
    connect(ResultList, &QTreeWidget::itemDoubleClicked, this, guarded([this] { OpenReportExecute(); }));

    Preview = new QTextBrowser(this);
    Preview->setObjectName(QStringLiteral("Preview"));
    // With both link options off, clicking a link in a previewed page does not load anything, so
    // the preview always shows the selected result.
    Preview->setOpenLinks(false);
    Preview->setOpenExternalLinks(false);

    Warning = new QLabel(
        tr_(" Warning : File style.css not found in results directory. Reports will not be displayed correctly.  "),
        this);
    Warning->setObjectName(QStringLiteral("Warning"));
    Warning->setStyleSheet(QStringLiteral("QLabel { background: #fff3c4; padding: 4px; }"));

    // Must run after ReportList and ResultList are created, because it connects their context-menu
    // signals.
    createActions();

    // Layout: connection and report fields on top, the editor pages and the two lists side by side below.
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(tr_("Connection"), this));
    top->addWidget(ConnectionList, 1);
    top->addWidget(CloseButton);
    auto *fields = new QFormLayout;
    fields->addRow(tr_("Report title"), ReportTitle);
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(ReportFileName, 1);
    nameRow->addWidget(SaveButton);
    nameRow->addWidget(Nested);
    fields->addRow(tr_("Report file name"), nameRow);

    auto *templates = new QGroupBox(tr_(" Template "), this);
    auto *templatesLayout = new QVBoxLayout(templates);
    templatesLayout->addWidget(ReportList);
    auto *results = new QGroupBox(tr_("Results"), this);
    auto *resultsLayout = new QVBoxLayout(results);
    auto *resultSplit = new QSplitter(Qt::Vertical, results);
    resultSplit->addWidget(ResultList);
    resultSplit->addWidget(Preview);
    resultsLayout->addWidget(resultSplit);
    auto *lists = new QSplitter(Qt::Vertical, this);
    lists->addWidget(templates);
    lists->addWidget(results);

    auto *editor = new QWidget(this);
    auto *editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->addLayout(fields);
    editorLayout->addWidget(Pages, 1);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(editor);
    split->addWidget(lists);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addWidget(Warning);

    // Fills the connections, then both lists, and starts on the SQL page only. The warning bar
    // appears only when ReportFiles reports no style sheet in the results folder.
    fillConnections(FormFactory::GetLastConnection());
    LoadReportList();
    LoadResultList();
    showNestedPage(false);
    ReportFiles::ForceFolders();
    Warning->setVisible(!ReportFiles::HasStyleSheet());
}

TRepoForm::~TRepoForm() = default;

void TRepoForm::createActions()
{
    Actions = new ActionTable(this);
    ReportMenu = new QMenu(this);
    ResultMenu = new QMenu(this);
    Actions->addPlace(QStringLiteral("reports"), ReportMenu);
    Actions->addPlace(QStringLiteral("results"), ResultMenu);
    // Builds one command entry that belongs to a single menu place. The name given here is what
    // action() later looks up.
    const auto row = [](const char *place, const char *name, const char *caption, std::function<void()> run) {
        ActionSpec entry = ActionSpec::command(name, caption, std::move(run), caption);
        entry.places = {QString::fromLatin1(place)};
        return entry;
    };
    const auto separator = [](const char *place) { return ActionSpec::separator({QString::fromLatin1(place)}); };
    // Entries placed in "reports" act on the report list's selection and entries placed in
    // "results" act on the result list's. Up and Down change the selected report's run count; they
    // do not move the row directly.
    Actions->addAll({
        row("reports", "Up", "Up", [this] { UpExecute(); }),
        row("reports", "DeleteReport", "Delete", [this] { DeleteReportExecute(); }),
        row("reports", "Down", "Down", [this] { DownExecute(); }),
        row("reports", "Generate", "Generate", [this] { GenerateReport(); }),
        row("reports", "GenerateAndRun", "Generate and Run", [this] { GenerateAndRunExecute(); }),
        row("reports", "Edit", "Edit", [this] { EditExecute(); }),
        separator("reports"),
        row("reports", "OpenReportFolder", "Open report's folder", [this] { OpenFolderExecute(); }),
        separator("reports"),
        row("reports", "ActUpdateReports", "Update reports", [this] { LoadReportList(); }),
        row("results", "OpenReport", "Open report", [this] { OpenReportExecute(); }),
        row("results", "DeleteResult", "Delete", [this] { DeleteResultExecute(); }),
        separator("results"),
        row("results", "OpenResultFolder", "Open result's folder", [this] { OpenResultFolderExecute(); }),
        separator("results"),
        row("results", "ActUpdateResults", "Update results", [this] { LoadResultList(); }),
    });
    // The position in this signal is in viewport coordinates, which is why the viewport, not the
    // list itself, maps it to global coordinates for the popup.
    connect(ReportList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ReportMenu->popup(ReportList->viewport()->mapToGlobal(pos)); });
    connect(ResultList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ResultMenu->popup(ResultList->viewport()->mapToGlobal(pos)); });
}

QAction *TRepoForm::action(const QString &name) const
{
    // Looks the action up by the name given in createActions, for example "Generate" or
    // "DeleteResult".
    return Actions->action(name);
}

void TRepoForm::fillConnections(const QString &selectName)
{
    FillConnectionCombo(ConnectionList, selectName);
}

void TRepoForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Connections stored since the last showing appear; the chosen one stays chosen.
    SlotGuard::run([this] {
        // An empty current text, as when the combo holds no connections, falls back to the last
        // connection that FormFactory recorded.
        const QString chosen = ConnectionList->currentText();
        fillConnections(chosen.isEmpty() ? FormFactory::GetLastConnection() : chosen);
    });
}

// ---- interfaces ----

void TRepoForm::PrepareReport(const QString &Sql, const QString &Cs)
{
    // Sets the runner's connection string and a placeholder title, and clears the file name, so
    // Save reports an error until a name is typed.
    m_runner.setConnectionString(Cs);
    ReportTitle->setText(tr_("Unknown report"));
    ReportFileName->clear();
    SqlScript->setText(Sql);
    // Blocking the signal keeps toggled from reaching NestedChanged and refilling the
    // included-files list; the SQL page is shown explicitly on the next lines instead.
    const QSignalBlocker blocker(Nested);
    Nested->setChecked(false);
    showNestedPage(false);
}

void TRepoForm::ShowReport(int Tag)
{
    // Tag is a row index into the list as freshly reloaded here. An index out of range does
    // nothing beyond that reload.
    LoadReportList();
    if (Tag < 0 || Tag >= ReportList->topLevelItemCount())
        return;
    QTreeWidgetItem *row = ReportList->topLevelItem(Tag);
    ReportList->setCurrentItem(row);
    // The expected result file name is the report's file name with ResultExtension. It is used
    // after the run to find and open the page.
    const QString resultName = ReportFiles::withExtension(row->text(FileNameColumn), ReportFiles::ResultExtension);
    QString tableName;
    QString sql;
    QString connectionString;
    // Only the connection string from GetCS is used. GenerateReport then switches to the combo's
    // stored connection when one is chosen.
    FormFactory::GetCS(tableName, sql, connectionString);
    m_runner.setConnectionString(connectionString);
    GenerateReport();
    LoadResultList();
    // The page is opened only if a result row with the expected name exists after the result list
    // is reloaded.
    if (selectResult(resultName))
        OpenReportExecute();
}

void TRepoForm::OpenFolderExecute()
{
    ShellHelper::ShellExplore(ReportFiles::ReportDir());
}

// ---- lists ----

void TRepoForm::LoadReportList()
{
    // Rows follow the order in which ReportFiles returns the entries. Clearing the list drops the
    // current selection, so callers that need it reselect the row by name afterwards.
    ReportList->clear();
    for (const ReportEntry &entry : ReportFiles::LoadReportList()) {
        auto *row = new QTreeWidgetItem({entry.fileName, entry.title, entry.simple ? tr_("Simple") : tr_("Nested"),
                                         QString::number(entry.runCount)});
        row->setIcon(FileNameColumn, AllImages::icon(ReportImage));
        ReportList->addTopLevelItem(row);
    }
}

void TRepoForm::LoadResultList()
{
    ResultList->clear();
    for (const ResultEntry &entry : ReportFiles::LoadResultList()) {
        auto *row = new QTreeWidgetItem({entry.fileName, QString::number(entry.size)});
        row->setIcon(0, AllImages::icon(ResultImage));
        ResultList->addTopLevelItem(row);
    }
}

// registerWindow uses these names as menu captions for reports without a title.
QStringList TRepoForm::reportNames() const
{
    QStringList names;
    for (int i = 0; i < ReportList->topLevelItemCount(); ++i)
        names.append(ReportList->topLevelItem(i)->text(FileNameColumn));
    return names;
}

QString TRepoForm::reportTitle(int row) const
{
    // topLevelItem returns nullptr for an out-of-range row, which gives empty text here.
    const QTreeWidgetItem *item = ReportList->topLevelItem(row);
    return item ? item->text(TitleColumn) : QString();
}

bool TRepoForm::selectReport(const QString &fileName)
{
    for (int i = 0; i < ReportList->topLevelItemCount(); ++i) {
        if (ReportList->topLevelItem(i)->text(FileNameColumn) == fileName) {
            ReportList->setCurrentItem(ReportList->topLevelItem(i));
            return true;
        }
    }
    return false;
}

bool TRepoForm::selectResult(const QString &fileName)
{
    for (int i = 0; i < ResultList->topLevelItemCount(); ++i) {
        if (ResultList->topLevelItem(i)->text(0) == fileName) {
            ResultList->setCurrentItem(ResultList->topLevelItem(i));
            return true;
        }
    }
    return false;
}

QString TRepoForm::selectedReport() const
{
    // A row can stay current without being selected, so both are required. Without a selected row
    // the result is empty text, and every command built on it then does nothing.
    const QTreeWidgetItem *row = ReportList->currentItem();
    return row && row->isSelected() ? row->text(FileNameColumn) : QString();
}

QString TRepoForm::selectedResult() const
{
    const QTreeWidgetItem *row = ResultList->currentItem();
    return row && row->isSelected() ? row->text(0) : QString();
}

// ---- editing ----

void TRepoForm::showNestedPage(bool nested)
{
    // Tab 0 is the SQL script and tab 1 is the included files. Exactly one of them is visible, and
    // that one is made current.
    Pages->setTabVisible(0, !nested);
    Pages->setTabVisible(1, nested);
    Pages->setCurrentIndex(nested ? 1 : 0);
}

void TRepoForm::fillIncludedFiles()
{
    IncludedFiles->clear();
    QStringList names;
    // Lists every file in the reports folder that matches the report extension, each with an
    // unticked box. Refilling the list discards any earlier ticks.
    FileHelpers::ListFolderEntries(ReportFiles::ReportDir(), names, QStringLiteral("*") + ReportFiles::ReportExtension);
    for (const QString &name : std::as_const(names)) {
        auto *item = new QListWidgetItem(name, IncludedFiles);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TRepoForm::NestedChanged(bool on)
{
    showNestedPage(on);
    if (on)
        fillIncludedFiles();
}

void TRepoForm::SaveExecute()
{
    const QString name = ReportFileName->text();
    // An empty name only shows an error. Nothing is written, and the list is not reloaded because
    // the reloading guard is not yet constructed.
    if (name.isEmpty()) {
        const QString caption = tr_("Error");
        const QString text = tr_("Enter report file name");
        dialogs().error(caption, text, this);
        return;
    }
    // The list shows what is on disk also when the save fails.
    struct Reload
    {
        TRepoForm *form;
        ~Reload() { form->LoadReportList(); }
    } reload{this};
    // A nested report stores the names of the ticked entries in list order. A simple report stores
    // the editor's script.
    if (Nested->isChecked()) {
        QStringList includes;
        for (int i = 0; i < IncludedFiles->count(); ++i) {
            if (IncludedFiles->item(i)->checkState() == Qt::Checked)
                includes.append(IncludedFiles->item(i)->text());
        }
        ReportFiles::SaveNestedReport(name, ReportTitle->text(), includes);
    } else {
        ReportFiles::SaveSimpleReport(name, ReportTitle->text(), SqlScript->text());
    }
}

void TRepoForm::EditExecute()
{
    const QString name = selectedReport();
    if (name.isEmpty())
        return;
    // Loads the selected report's title, type and content from its file in the reports folder.
    const QString file = ReportFiles::ReportDir() + name;
    ReportTitle->setText(ReportFiles::Title(file));
    ReportFileName->setText(name);
    const bool simple = ReportFiles::IsSimple(file);
    {
        // The blocker keeps NestedChanged from refilling the included list here; the nested branch
        // below refills it once itself.
        const QSignalBlocker blocker(Nested);
        Nested->setChecked(!simple);
    }
    showNestedPage(!simple);
    if (simple) {
        SqlScript->setText(ReportFiles::Sql(file));
        return;
    }
    fillIncludedFiles();
    // Ticks entries by exact name. An included name with no matching file finds no item and is
    // ignored.
    for (const QString &include : ReportFiles::Includes(file)) {
        const QList<QListWidgetItem *> found = IncludedFiles->findItems(include, Qt::MatchExactly);
        for (QListWidgetItem *item : found)
            item->setCheckState(Qt::Checked);
    }
}

// ---- running ----

QString TRepoForm::GenerateReport()
{
    // The connection is set before the selection is checked, so the runner's connection changes
    // even when no report is selected.
    if (ConnectionList->currentIndex() >= 0)
        m_runner.useStoredConnection(ConnectionList->currentText());
    else
        m_runner.openConnection();
    const QString name = selectedReport();
    if (name.isEmpty())
        return QString();
    const QString resultPath = m_runner.GenerateReport(name);
    // Reloads the list after the run because its rows come from disk again, then reselects the
    // report by name and shows the new result in the result list.
    LoadReportList();
    selectReport(name);
    LoadResultList();
    return resultPath;
}

void TRepoForm::GenerateAndRunExecute()
{
    const QString resultPath = GenerateReport();
    // Opens the page only when a path came back, that is, when a report was selected.
    if (!resultPath.isEmpty())
        ReportFiles::openInDesktop(resultPath);
}

void TRepoForm::changeRunCount(int delta)
{
    // Delta is +1 from Up and -1 from Down. The report is reselected by name because the reload
    // can put it on a different row.
    const QString name = selectedReport();
    if (name.isEmpty())
        return;
    ReportFiles::AddRunCount(name, delta);
    LoadReportList();
    selectReport(name);
}

void TRepoForm::UpExecute()
{
    changeRunCount(1);
}

void TRepoForm::DownExecute()
{
    changeRunCount(-1);
}

void TRepoForm::DeleteReportExecute()
{
    const QString name = selectedReport();
    if (name.isEmpty())
        return;
    // A file that cannot be deleted stays listed, without a message.
    QFile::remove(ReportFiles::ReportDir() + name);
    LoadReportList();
}

void TRepoForm::DeleteResultExecute()
{
    const QString name = selectedResult();
    if (name.isEmpty())
        return;
    QFile::remove(ReportFiles::ResultDir() + name);
    LoadResultList();
}

void TRepoForm::OpenReportExecute()
{
    const QString name = selectedResult();
    if (!name.isEmpty())
        ReportFiles::openInDesktop(ReportFiles::ResultDir() + name);
}

void TRepoForm::OpenResultFolderExecute()
{
    OpenFolderExecute();
}

void TRepoForm::showPreview(QTreeWidgetItem *item)
{
    // Clears the preview first, so no current item or an unreadable file leaves the preview empty.
    Preview->clear();
    if (!item)
        return;
    QFile page(ReportFiles::ResultDir() + item->text(0));
    if (!page.open(QIODevice::ReadOnly))
        return;
    // Sets the search path so that relative references in the page, such as style.css, load from
    // the results folder.
    Preview->setSearchPaths({ReportFiles::ResultDir()});
    Preview->setHtml(TextFiles::decode(page.readAll()));
}

// ---- the program's instance ----

TRepoForm *TRepoForm::instance()
{
    // Created on the first call, with the main form as parent, and returned from then on until
    // resetInstance.
    return SingleWindow<TRepoForm>::instance([] { return new TRepoForm(FormControl::MainForm()); });
}

void TRepoForm::resetInstance()
{
    SingleWindow<TRepoForm>::reset();
}

void TRepoForm::showReportFromSql(const QString &sql, const QString &connectionString)
{
    TRepoForm *form = instance();
    // Each call overwrites the editor with the given script and shows the dialog modally; the call
    // returns when the dialog closes.
    form->PrepareReport(sql, connectionString);
    form->exec();
}

void TRepoForm::showReportBuilder(const QString &connectionString)
{
    TRepoForm *form = instance();
    // Only the runner's connection string changes; the editor keeps whatever it last held.
    form->runner().setConnectionString(connectionString);
    form->exec();
}

void TRepoForm::registerWindow()
{
    // Registers the commands "report1" to "report10". Each action's data holds a row index into
    // the report list: the first handler runs that row and the second sets the caption and
    // visibility.
    for (int slot = 1; slot <= 10; ++slot) {
        MainCommands::setHandler(
            QStringLiteral("report%1").arg(slot),
            [](QAction *action) { instance()->ShowReport(action->data().toInt()); },
            [](QAction *action) {
                // The builder's list as last loaded: refreshing the menu reads no files.
                const TRepoForm *form = instance();
                const int row = action->data().toInt();
                // Actions whose row lies beyond the current list are hidden. Otherwise the caption
                // is the title, or the file name when the title is empty.
                const bool filled = row >= 0 && row < form->ReportList->topLevelItemCount();
                if (filled) {
                    const QString title = form->reportTitle(row);
                    action->setText(menuCaption(title.isEmpty() ? form->reportNames().at(row) : title));
                }
                action->setVisible(filled);
            });
    }
    MainCommands::setHandler(QStringLiteral("OpenReportFolder"), [](QAction *) { instance()->OpenFolderExecute(); });
}
