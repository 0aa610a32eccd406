/*
 * A tool panel that lists the reports folder as a tree. ReloadExecute rebuilds the tree from disk
 * with m_loading set, so selection signals fired during the build open nothing. A selection or
 * double click opens an entry: report files through the main window's report configurator,
 * anything else in its desktop program. Rename and delete act on the current file on disk; after
 * that the tree is reloaded or the node dropped. F2 and F5 are caught by an event filter on the
 * tree, and FormControl makes the panel as a tool window that ToggleReports shows or hides.
 */
#include "transfer/report/TRForm.h"

#include "foundation/text/StrUtils.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/AllImages.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IDialogs.h"
#include "transfer/report/ReportFiles.h"
#include "workbench/services/IDocumentServices.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

QString tr_(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// Only a plain folder is opened up: a hidden or read-only one, or a link, is listed like a file.
bool isPlainFolder(const QFileInfo &info)
{
    return info.isDir() && !info.isSymLink() && !info.isHidden() && info.isWritable();
}

QTabWidget *enclosingPane(const QWidget *window)
{
    // A page of a QTabWidget has the tab widget's internal stack as its parent; the QTabWidget is
    // the stack's parent. Anything else gives null.
    const QWidget *container = window ? window->parentWidget() : nullptr;
    return container ? qobject_cast<QTabWidget *>(container->parentWidget()) : nullptr;
}

} // namespace

TRForm::TRForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(ComponentName);
    setWindowTitle(tr_("Reports"));

    CodeTree = new QTreeWidget(this);
    CodeTree->setObjectName(QStringLiteral("CodeTree"));
    CodeTree->setHeaderHidden(true);
    CodeTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CodeTree->setSelectionMode(QAbstractItemView::SingleSelection);
    CodeTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter catches F2 and F5 (paneKey) before window shortcuts see them.
    CodeTree->installEventFilter(this);
    // A selection by mouse or keyboard opens the entry; the current entry that the tree sets itself when it
    // takes the focus is not selected and opens nothing.
    connect(CodeTree, &QTreeWidget::itemSelectionChanged, this, guarded([this] {
                QTreeWidgetItem *node = CodeTree->currentItem();
                if (!m_loading && node && node->isSelected())
                    OpenEntry(node);
            }));
    connect(CodeTree, &QTreeWidget::itemDoubleClicked, this,
            guarded([this](QTreeWidgetItem *node) { OpenEntry(node); }));

    // Must run before the layout, which adds the toolbar this call creates.
    createActions();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(CodeTree);
}

TRForm::~TRForm() = default;

void TRForm::createActions()
{
    Actions = new ActionTable(this);
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    popupMenu = new QMenu(this);
    Actions->addPlace(QStringLiteral("toolbar"), toolBar);
    Actions->addPlace(QStringLiteral("popup"), popupMenu);
    const QStringList bar{QStringLiteral("toolbar")};
    const QStringList popup{QStringLiteral("popup")};
    // F2 and F5 live on the tree (paneKey): as window shortcuts they would clash with the main window's.
    const auto row = [this](const char *name, const char *caption, const char *key, void (TRForm::*handler)(),
                            const QStringList &places) {
        const QString text = Translation::TranslateText(QString::fromUtf8(caption));
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = *key ? text + QLatin1Char('\t') + QString::fromLatin1(key) : text,
                          .hint = text,
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = places};
    };
    QList<ActionSpec> rows{
        row("RenameTemplate", "Rename template", "F2", &TRForm::RenameExecute, popup),
        row("DeleteTemplate", "Delete template", "", &TRForm::DeleteExecute, popup),
        ActionSpec::separator(popup),
        row("Reload", "Reload", "F5", &TRForm::ReloadExecute, bar + popup),
    };
    // The main window's report commands sit here too.
    if (TAForm *main = FormControl::MainForm(); main && main->actLst) {
        // The same QAction objects are shared, so state and triggering follow the main window's
        // commands. Names the main window lacks, or a missing main window, add nothing.
        for (const char *name : {"ReportConfigurator", "CreateReport", "OpenReportFolder"}) {
            if (QAction *command = main->actLst->action(QString::fromLatin1(name)))
                rows.append({.name = QString::fromLatin1(name), .places = bar, .shared = command});
        }
    }
    rows += {
        ActionSpec::separator(bar),
        row("ExpandAll", "Expand all", "", &TRForm::ExpandAllExecute, bar),
        row("CollapseAll", "Collapse all", "", &TRForm::CollapseAllExecute, bar),
        ActionSpec::separator(bar),
        row("FindInTemplate", "Find in template", "", &TRForm::FindInTemplateExecute, bar),
    };
    Actions->addAll(rows);
    connect(CodeTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popupMenu->popup(CodeTree->viewport()->mapToGlobal(pos)); });
}

QAction *TRForm::action(const QString &name) const
{
    return Actions->action(name);
}

// ---- the tree ----

void TRForm::fill(const QString &folder, QTreeWidgetItem *parent)
{
    // Hidden and system entries are listed too, sorted by name without case; folders are mixed in
    // with files rather than put first.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &info : entries) {
        const bool isFolder = isPlainFolder(info);
        auto *node = new QTreeWidgetItem({info.fileName()});
        const int image = isFolder ? FolderImage : FileImage;
        node->setData(0, ImageRole, image);
        node->setIcon(0, AllImages::icon(image));
        if (parent)
            parent->addChild(node);
        else
            CodeTree->addTopLevelItem(node);
        // Only plain folders are descended; skipping links keeps a link loop from recursing
        // forever.
        if (isFolder)
            fill(info.filePath(), node);
    }
}

QString TRForm::nodePath(const QTreeWidgetItem *node)
{
    QStringList parts;
    // Example: "a.rep" under "sub" gives "sub/a.rep", relative to ReportDir.
    for (; node; node = node->parent())
        parts.prepend(node->text(0));
    return parts.join(u'/');
}

QString TRForm::nodeFile(const QTreeWidgetItem *node)
{
    return ReportFiles::ReportDir() + nodePath(node);
}

int TRForm::imageOf(const QTreeWidgetItem *node)
{
    return node ? node->data(0, ImageRole).toInt() : -1;
}

void TRForm::ReloadExecute()
{
    m_loading = true;
    // The guard clears m_loading even when fill throws.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_loading};
    CodeTree->clear();
    const QString folder = ReportFiles::ReportDir();
    // A missing reports folder leaves the tree empty.
    if (QFileInfo(folder).isDir())
        fill(folder, nullptr);
    CodeTree->expandAll();
}

void TRForm::ExpandAllExecute()
{
    CodeTree->expandAll();
}

void TRForm::CollapseAllExecute()
{
    CodeTree->collapseAll();
}

void TRForm::Find(const QString &text)
{
    // Both sides are ASCII-uppercased, so "sal" matches "Sales.rep". The first match in the
    // iterator's tree order wins.
    const QString wanted = StrUtils::AsciiUpper(text);
    for (QTreeWidgetItemIterator it(CodeTree); *it; ++it) {
        if (StrUtils::AsciiUpper((*it)->text(0)).contains(wanted)) {
            QTreeWidgetItem *node = *it;
            // When the node is already selected and current, setCurrentItem would change nothing,
            // so the entry is opened directly.
            if (node->isSelected() && CodeTree->currentItem() == node) {
                OpenEntry(node);
            } else {
                // The selection change opens it.
                CodeTree->setCurrentItem(node);
            }
            return;
        }
    }
}

void TRForm::OpenEntry(const QTreeWidgetItem *node)
{
    if (!node)
        return;
    // endsWith is case-sensitive: "x.REP" opens in its desktop program.
    if (node->text(0).endsWith(ReportFiles::ReportExtension)) {
        documentServices().runMainCommand(QStringLiteral("ReportConfigurator"));
        return;
    }
    ReportFiles::openInDesktop(nodeFile(node));
}

void TRForm::RenameExecute()
{
    const QTreeWidgetItem *node = CodeTree->currentItem();
    // Only file nodes can be renamed; for a folder or no node the tree is just reloaded.
    if (imageOf(node) == FileImage) {
        const QString caption = tr_("Rename");
        const QString prompt = tr_("Enter new name");
        const std::optional<QString> name = dialogs().askText(caption, prompt, node->text(0), this);
        // A name with a folder in it would move the file elsewhere; a refused rename shows after the reload.
        if (name && !name->isEmpty() && !name->contains(u'/')) {
            const QString file = nodeFile(node);
            // The new name stays in the file's own folder.
            QFile::rename(file, QFileInfo(file).absolutePath() + u'/' + *name);
        }
    }
    ReloadExecute();
}

void TRForm::DeleteExecute()
{
    QTreeWidgetItem *node = CodeTree->currentItem();
    // Folders cannot be deleted from here.
    if (!node || imageOf(node) == FolderImage)
        return;
    const QString question = tr_("Delete selected?");
    if (!dialogs().confirm(question, this))
        return;
    // A file the system refuses to delete comes back with the next reload.
    QFile::remove(nodeFile(node));
    // Deleting the current node changes the selection; m_loading keeps that change from opening
    // another entry.
    m_loading = true;
    delete node;
    m_loading = false;
}

void TRForm::FindInTemplateExecute()
{
    const QString caption = tr_("Find in tree");
    const QString prompt = tr_("Enter text to find");
    if (const std::optional<QString> text = dialogs().askText(caption, prompt, QString(), this))
        Find(*text);
}

// ---- keys and showing ----

bool TRForm::paneKey(const QKeyEvent *event) const
{
    const QKeyCombination key = event->keyCombination();
    // Only bare F2 and F5 count; a combination with modifiers passes on.
    return key == QKeyCombination(Qt::Key_F5) || key == QKeyCombination(Qt::Key_F2);
}

bool TRForm::eventFilter(QObject *watched, QEvent *event)
{
    // Accepting ShortcutOverride keeps a window shortcut from taking the key, so it arrives as a
    // KeyPress, which runs the command.
    if (watched == CodeTree && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (paneKey(key)) {
            event->accept();
            if (event->type() == QEvent::KeyPress)
                SlotGuard::run([&] { key->key() == Qt::Key_F5 ? ReloadExecute() : RenameExecute(); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TRForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The tree is rebuilt on every show.
    SlotGuard::run([this] { ReloadExecute(); });
}

// ---- the program's instance ----

TRForm *TRForm::panel()
{
    TAForm *main = FormControl::MainForm();
    // Null when there is no main window or its tool window of this name is not a TRForm.
    return main ? qobject_cast<TRForm *>(main->toolWindow(ComponentName)) : nullptr;
}

void TRForm::ToggleReports()
{
    TRForm *reports = panel();
    if (!reports)
        return;
    QTabWidget *pane = enclosingPane(reports);
    if (!pane) {
        // Outside a tab pane, the panel's own visibility is flipped.
        reports->setVisible(reports->isHidden());
        return;
    }
    const int index = pane->indexOf(reports);
    // Flips the tab's visibility. Showing also shows the pane and selects the tab; hiding leaves
    // the pane as it is.
    const bool show = !pane->isTabVisible(index);
    pane->setTabVisible(index, show);
    if (show) {
        pane->setVisible(true);
        pane->setCurrentIndex(index);
    }
}

void TRForm::registerWindow()
{
    FormControl::ToolWindowCreator creator;
    creator.create = [](TAForm &) -> QWidget * { return new TRForm; };
    // The new panel is filled at once; showEvent refills it on every show.
    creator.afterCreate = [](QWidget *window) {
        if (auto *reports = qobject_cast<TRForm *>(window))
            reports->ReloadExecute();
    };
    FormControl::registerToolWindow(ComponentName, creator);
    MainCommands::setHandler(QStringLiteral("ReportsShow"), [](QAction *) { ToggleReports(); });
}
