/*
 * Builds the "Code snippets" panel. The tree mirrors the templates folder, and each node's text is
 * one path segment, so nodePath and nodeFile turn a node back into its file. Choosing a node
 * previews its file. The commands are built through ActionTable into a toolbar, a reload menu and
 * a context menu. Most commands that change files end by calling ReloadExecute, which rebuilds the
 * tree from disk. The static functions register the panel with FormControl and MainCommands, and
 * they reach the live panel, or a separate dialog instance, from the main window.
 */
#include "workbench/snippets/TPatternForm.h"

#include "foundation/settings/DataDir.h"
#include "foundation/text/Translation.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "shell/services/IConnectionServices.h"
#include "shell/services/IDialogs.h"
#include "workbench/editor/SyntaxEditor.h"
#include "workbench/editor/TAnalizerDataModule.h"
#include "workbench/snippets/SnippetFiles.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

QString tr_(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

QTreeWidgetItem *newNode(const QString &text, int image)
{
    // The image number is stored in ImageRole, and imageOf reads it back to tell folders from
    // files. The icon only reflects it.
    auto *node = new QTreeWidgetItem({text});
    node->setData(0, TPatternForm::ImageRole, image);
    node->setIcon(0, QIcon::fromTheme(image == TPatternForm::FolderImage ? QStringLiteral("folder")
                                                                         : QStringLiteral("text-x-generic")));
    return node;
}

int imageOf(const QTreeWidgetItem *node)
{
    // A null node gives -1, which matches neither image, so the commands do nothing when no node
    // is current.
    return node ? node->data(0, TPatternForm::ImageRole).toInt() : -1;
}

QDialog *&templateDialog()
{
    // One dialog for the program's whole run. It is created on first use by showTemplateDialog and
    // kept for later calls.
    static QDialog *dialog = nullptr;
    return dialog;
}

} // namespace

TPatternForm::TPatternForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(ComponentName);
    setWindowTitle(tr_("Code snippets"));

    CodeTree = new QTreeWidget(this);
    CodeTree->setObjectName(QStringLiteral("CodeTree"));
    CodeTree->setHeaderHidden(true);
    CodeTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The filter lets eventFilter take F5, F2 and Ctrl+N on the tree before the main window's
    // shortcuts see them.
    CodeTree->installEventFilter(this);
    // Both selection changes and clicks preview, so clicking the current node again re-reads its
    // file.
    connect(CodeTree, &QTreeWidget::currentItemChanged, this,
            guarded([this](QTreeWidgetItem *node) { preview(node); }));
    connect(CodeTree, &QTreeWidget::itemClicked, this, guarded([this](QTreeWidgetItem *node) { preview(node); }));
    connect(CodeTree, &QTreeWidget::itemDoubleClicked, this, guarded([this] { InsertTemplateExecute(); }));

    CodeView = new SyntaxEditor(this);
    CodeView->setObjectName(QStringLiteral("CodeView"));
    CodeView->applyStyles(TAnalizerDataModule::instance().RealAnalyzer);
    CodeView->setWordWrap(true);
    CodeView->setReadOnly(true);
    // An empty preview under an empty tree looks like a broken editor: it shows once there is a snippet to show.
    CodeView->hide();
    // Keeps the preview's colours in step when the shared syntax styles change.
    connect(&TAnalizerDataModule::instance().RealAnalyzer, &SyntaxStyleModel::stylesChanged, this,
            [this] { CodeView->applyStyles(TAnalizerDataModule::instance().RealAnalyzer); });

    // Must come before the layout, since createActions creates toolBar, which the layout adds.
    createActions();

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(CodeTree);
    split->addWidget(CodeView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(split);
}

TPatternForm::~TPatternForm() = default;

void TPatternForm::createActions()
{
    Actions = new ActionTable(this);
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    auto *reloadButton = new QToolButton(toolBar);
    auto *reloadMenu = new QMenu(reloadButton);
    popupMenu = new QMenu(this);
    // The reload menu and the popup get their actions when addAll runs. The toolbar is registered
    // as a place only after the reload button has been added to it.
    Actions->addPlace(QStringLiteral("reload"), reloadMenu);
    Actions->addPlace(QStringLiteral("popup"), popupMenu);
    const QStringList both{QStringLiteral("toolbar"), QStringLiteral("popup")};
    // The keys live on the tree (panelKey): as window shortcuts they would clash with the main window's.
    const auto row = [this](const char *name, const char *caption, const char *hint, const char *key,
                            void (TPatternForm::*handler)(), const QStringList &places) {
        QString text = tr_(caption);
        // The key is only shown after a tab, as in "Reload\tF5". No shortcut is bound, and runKey
        // does the work.
        if (*key)
            text += QLatin1Char('\t') + QString::fromLatin1(key);
        return ActionSpec{.name = QString::fromLatin1(name),
                          .caption = text,
                          .hint = tr_(hint),
                          .handler = [this, handler](QAction *) { (this->*handler)(); },
                          .places = places};
    };
    // NewTemplate belongs to no place, so it is reached only through Ctrl+N. ExpandAll and
    // CollapseAll sit in the reload button's menu.
    QList<ActionSpec> rows{
        row("Reload", "Reload", "Refresh list", "F5", &TPatternForm::ReloadExecute, {QStringLiteral("popup")}),
        row("ExpandAll", "Expand all", "Expand all", "", &TPatternForm::ExpandAllExecute, {QStringLiteral("reload")}),
        row("CollapseAll", "Collapse all", "Collapse all", "", &TPatternForm::CollapseAllExecute,
            {QStringLiteral("reload")}),
        row("DeleteTemplate", "Delete template", "Delete template", "", &TPatternForm::DeleteTemplateExecute, both),
        row("RenameTemplate", "Rename template", "Rename template", "F2", &TPatternForm::RenameTemplateExecute, both),
        row("InsertTemplate", "Insert template to SQL Editor", "Insert template to SQL Editor", "",
            &TPatternForm::InsertTemplateExecute, both),
        row("NewTemplate", "New template", "Create new template", "Ctrl+N", &TPatternForm::NewTemplateExecute, {}),
    };
    // The main window's own snippet commands sit here too.
    if (TAForm *main = FormControl::MainForm(); main && main->actLst) {
        rows.append(ActionSpec::separator(both));
        for (const char *name : {"Snapshot", "SnapshotDir"}) {
            // Only the main-window commands that exist are shared. Without a main form or its
            // action list, the separator is left out as well.
            if (QAction *command = main->actLst->action(QString::fromLatin1(name)))
                rows.append({.name = QString::fromLatin1(name), .places = both, .shared = command});
        }
    }
    Actions->addAll(rows);
    // The lookup needs addAll to have run first. A click on the button runs Reload, and its arrow
    // opens the reload menu.
    reloadButton->setDefaultAction(action(QStringLiteral("Reload")));
    reloadButton->setMenu(reloadMenu);
    reloadButton->setPopupMode(QToolButton::MenuButtonPopup);
    toolBar->addWidget(reloadButton);
    Actions->addPlace(QStringLiteral("toolbar"), toolBar);
    connect(CodeTree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { popupMenu->popup(CodeTree->viewport()->mapToGlobal(pos)); });
}

QAction *TPatternForm::action(const QString &name) const
{
    return Actions->action(name);
}

QString TPatternForm::GetTempaltesDir()
{
    return SnippetFiles::GetTempaltesDir();
}

// ---- the tree ----

void TPatternForm::fill(const QString &folder, QTreeWidgetItem *parent)
{
    // Walks the folder depth-first in the sorted order of entries. Folders become nodes with
    // children, and every other entry becomes a file node.
    for (const QString &name : SnippetFiles::entries(folder)) {
        const QString path = folder + u'/' + name;
        const bool isFolder = QFileInfo(path).isDir();
        QTreeWidgetItem *node = newNode(name, isFolder ? FolderImage : FileImage);
        if (parent)
            parent->addChild(node);
        else
            CodeTree->addTopLevelItem(node);
        if (isFolder)
            fill(path, node);
    }
}

QString TPatternForm::nodePath(const QTreeWidgetItem *node)
{
    QStringList parts;
    // Example: "a.sql" under the top-level node "Templates" gives "Templates/a.sql".
    for (; node; node = node->parent())
        parts.prepend(node->text(0));
    return parts.join(u'/');
}

QString TPatternForm::nodeFile(const QTreeWidgetItem *node)
{
    // The templates folder already ends in "/", so joining needs no separator. The example above
    // becomes "<templates>/Templates/a.sql".
    return GetTempaltesDir() + nodePath(node);
}

int TPatternForm::levelOf(const QTreeWidgetItem *node)
{
    // Top-level nodes are level 0, their children level 1, and a null node gives -1.
    int level = -1;
    for (; node; node = node->parent())
        ++level;
    return level;
}

QStringList TPatternForm::GetTemplates() const
{
    QStringList names;
    // Walks the whole tree, so a "Templates" folder at any depth counts, and folders inside it
    // count as well as files. The comparison is case-sensitive.
    for (QTreeWidgetItemIterator it(CodeTree); *it; ++it) {
        if ((*it)->parent() && (*it)->parent()->text(0) == QLatin1String("Templates"))
            names.append((*it)->text(0));
    }
    return names;
}

void TPatternForm::preview(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString file = nodeFile(node);
    // For a folder or a missing file, the preview keeps its last text and visibility.
    if (QFileInfo(file).isFile()) {
        CodeView->setText(SnippetFiles::readSnippet(file).join(u'\n'));
        CodeView->show();
    }
}

void TPatternForm::Find(const QString &text)
{
    // Selects the first match in tree order, parents before children. An empty text matches the
    // first node, and no match leaves the selection as it is.
    for (QTreeWidgetItemIterator it(CodeTree); *it; ++it) {
        if ((*it)->text(0).contains(text, Qt::CaseInsensitive)) {
            CodeTree->setCurrentItem(*it);
            preview(*it);
            return;
        }
    }
}

// ---- commands ----

void TPatternForm::ReloadExecute()
{
    CodeTree->clear();
    const QString folder = GetTempaltesDir();
    // The trailing "/" is chopped because fill adds its own "/" between folder and entry.
    fill(folder.endsWith(u'/') ? folder.chopped(1) : folder, nullptr);
    CodeTree->expandAll();
}

void TPatternForm::ExpandAllExecute()
{
    CodeTree->expandAll();
}

void TPatternForm::CollapseAllExecute()
{
    CodeTree->collapseAll();
}

void TPatternForm::DeleteTemplateExecute()
{
    // Only file nodes can be deleted, and the user confirms first.
    QTreeWidgetItem *node = CodeTree->currentItem();
    if (imageOf(node) != FileImage)
        return;
    if (!dialogs().confirm(tr_("Delete selected?"), this))
        return;
    // A file that cannot be deleted comes back with the next reload.
    QFile::remove(nodeFile(node));
    // The node is removed from the tree directly, without a reload.
    delete node;
}

void TPatternForm::RenameTemplateExecute()
{
    // Runs after a cancel or a refused name too, and the tree is rebuilt in every case.
    QTreeWidgetItem *node = CodeTree->currentItem();
    if (imageOf(node) == FileImage) {
        const std::optional<QString> name =
            dialogs().askText(tr_("Rename"), tr_("Enter new name"), node->text(0), this);
        // A failed rename shows as the old name after the reload.
        if (name && SnippetFiles::isPlainFileName(*name)) {
            const QString file = nodeFile(node);
            // The new name stays in the file's own folder. isPlainFileName refuses "/", so a
            // rename cannot move the file.
            QFile::rename(file, QFileInfo(file).absolutePath() + u'/' + *name);
        }
    }
    ReloadExecute();
}

void TPatternForm::InsertTemplateExecute()
{
    const QTreeWidgetItem *node = CodeTree->currentItem();
    // Only a file's text is previewed: a folder would hand on the text shown before.
    if (!node || levelOf(node) != 1 || imageOf(node) != FileImage)
        return;
    // The previewed text has its macros expanded through the connection services before it is
    // handed on, with an empty connection.
    FormFactory::SQLUpdate(connectionServices().expandMacros(CodeView->text()), QString(), false);
    // In the "New from template" dialog, this signal accepts and closes the dialog.
    emit templateInserted();
}

void TPatternForm::NewTemplateExecute()
{
    if (const std::optional<QString> name = dialogs().askText(tr_("New item"), tr_("Enter name"), QString(), this)) {
        // A cancelled prompt writes nothing. The current SQL is saved under the new file name
        // before the line naming it is appended to "Modules.lst".
        const QString fileName = SnippetFiles::newModuleFileName();
        FormFactory::SaveSQLToFile(DataDir::AddTrailingBackslash(DataDir::GetDataDir()) + fileName);
        SnippetFiles::appendModule(*name, fileName);
    }
    ReloadExecute();
}

void TPatternForm::CreateNewSnapshot(const QString &script)
{
    // An empty script returns before any prompt is shown.
    if (script.isEmpty())
        return;
    const QString proposed = SnippetFiles::snapshotName(QDateTime::currentDateTime());
    const std::optional<QString> name = dialogs().askText(tr_("Add template"), tr_("Enter file name:"), proposed, this);
    if (!name)
        return;
    // A FileError from writeSnapshot leaves the function before the message, so only a written
    // snapshot is reported.
    SnippetFiles::writeSnapshot(*name, script);
    dialogs().message(QString(), tr_("Snapshot ") + *name + tr_(" created!") + u' ', this);
}

// ---- keys and showing ----

bool TPatternForm::panelKey(const QKeyEvent *event) const
{
    // Only these exact combinations match. Shift+F5 or Ctrl+Shift+N, for example, do not.
    const QKeyCombination key = event->keyCombination();
    return key == QKeyCombination(Qt::Key_F5) || key == QKeyCombination(Qt::Key_F2) ||
           key == QKeyCombination(Qt::ControlModifier, Qt::Key_N);
}

void TPatternForm::runKey(const QKeyEvent *event)
{
    // runKey is reached only after panelKey has matched, so the default case is Ctrl+N.
    switch (event->key()) {
    case Qt::Key_F5:
        ReloadExecute();
        break;
    case Qt::Key_F2:
        RenameTemplateExecute();
        break;
    default:
        NewTemplateExecute();
        break;
    }
}

bool TPatternForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CodeTree) {
        // Accepting ShortcutOverride makes Qt deliver the key to the tree as a KeyPress instead of
        // firing a main-window shortcut.
        if (event->type() == QEvent::ShortcutOverride && panelKey(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress && panelKey(static_cast<QKeyEvent *>(event))) {
            SlotGuard::run([&] { runKey(static_cast<QKeyEvent *>(event)); });
            // Returning true keeps the tree's own key handling away from these keys.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPatternForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every show rebuilds the tree, so files changed outside the panel appear. This also covers
    // each exec of the template dialog.
    SlotGuard::run([this] { ReloadExecute(); });
}

// ---- the program's instances ----

TPatternForm *TPatternForm::panel()
{
    TAForm *main = FormControl::MainForm();
    // Null when there is no main form, or when the tool window under ComponentName is not a
    // TPatternForm.
    return main ? qobject_cast<TPatternForm *>(main->toolWindow(ComponentName)) : nullptr;
}

void TPatternForm::CreateSQLTemplate()
{
    // Without a panel, the command does nothing at all, not even the prompt.
    if (TPatternForm *snippets = panel()) {
        snippets->CreateNewSnapshot(FormFactory::GetSQL());
        snippets->ReloadExecute();
    }
}

void TPatternForm::showTemplateDialog()
{
    QDialog *&dialog = templateDialog();
    // The dialog holds its own TPatternForm, separate from the main window's panel.
    if (!dialog) {
        dialog = new QDialog(FormControl::MainForm());
        dialog->setWindowTitle(tr_("New from template"));
        dialog->resize(500, 450);
        auto *snippets = new TPatternForm(dialog);
        auto *layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(snippets);
        connect(snippets, &TPatternForm::templateInserted, dialog, &QDialog::accept);
    }
    dialog->exec();
}

void TPatternForm::registerWindow()
{
    FormControl::ToolWindowCreator creator;
    creator.create = [](TAForm &) -> QWidget * { return new TPatternForm; };
    // A new panel is filled right after creation, before it is first shown.
    creator.afterCreate = [](QWidget *window) {
        if (auto *snippets = qobject_cast<TPatternForm *>(window))
            snippets->ReloadExecute();
    };
    FormControl::registerToolWindow(ComponentName, creator);
    MainCommands::setHandler(QStringLiteral("Snapshot"), [](QAction *) { CreateSQLTemplate(); });
    // The main "NewTemplate" command opens the template dialog, unlike the panel's NewTemplate
    // action, which saves a module.
    MainCommands::setHandler(QStringLiteral("NewTemplate"), [](QAction *) { showTemplateDialog(); });
}
