/*
 * Implements the connection pane: a tool bar, a filter box, an object tree and a read-only
 * description box, with a SchemaBrowser doing all the database reading. The tree holds connections
 * at level 0, category groups at level 1, listed objects at level 2 and columns below them. Nodes
 * built here carry their kind, category, owner, name and table in item data roles; for nodes made
 * elsewhere, kindOf falls back to their images. Opening a connection re-targets the browser,
 * selects the connection node and rebuilds its groups, while columns are filled lazily on
 * expansion or selection. Selecting a node publishes it and picks its context menu. Commands live
 * in an ActionTable, many of them delegating to ConnectionCommands, and the host() hooks route
 * main-window commands and object menus.
 */
#include "connections/tree/TConnectCenter.h"

#include "connections/AutoConnectList.h"
#include "connections/ConnectionError.h"
#include "connections/ConnectionFillers.h"
#include "connections/ConnectionName.h"
#include "connections/ConnectionStore.h"
#include "connections/SqlNames.h"
#include "connections/commands/ConnectionCommands.h"
#include "connections/connect/ConnectionDialogs.h"
#include "connections/keys/CatalogKeys.h"
#include "connections/schema/SchemaCategories.h"
#include "connections/schema/SchemaFile.h"
#include "connections/schema/SchemaSettings.h"
#include "connections/schema/TSchemaConfForm.h"
#include "connections/tree/TreeImages.h"
#include "connections/tree/TreeSelection.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/settings/SelectionKind.h"
#include "foundation/text/StrUtils.h"
#include "foundation/text/TextFiles.h"
#include "foundation/text/Translation.h"
#include "platform/ado/TADOConnection.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <type_traits>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

// A connection node stores this in ObjectIndex; every other node stores its image index there
// instead.
constexpr int ConnectionIndex = -1;

int imageOf(const QTreeWidgetItem *node)
{
    // An item without an image role reads as 0.
    return node->data(0, TConnectCenter::ImageRole).toInt();
}

void setImage(QTreeWidgetItem *node, int image, int stateImage)
{
    node->setData(0, TConnectCenter::ImageRole, image);
    // For object nodes the state image is the group icon, which kindOf uses when the parent
    // group's icon does not identify the category.
    node->setData(0, TConnectCenter::StateImageRole, stateImage);
    node->setIcon(0, TreeImages::icon(image));
}

void setKind(QTreeWidgetItem *node, ObjectKind kind, int category)
{
    node->setData(0, TConnectCenter::KindRole, int(kind));
    // Column nodes pass 0 and so get no category role, and categoryOf returns 0 for them.
    if (category > 0)
        node->setData(0, TConnectCenter::CategoryRole, category);
}

QTreeWidgetItem *objectNode(const SchemaBrowser::Listed &listed, int image, int stateImage, ObjectKind kind,
                            int category = 0)
{
    auto *node = new QTreeWidgetItem(QStringList(listed.caption()));
    node->setData(0, TConnectCenter::OwnerRole, listed.owner);
    node->setData(0, TConnectCenter::NameRole, listed.name);
    // A null table means the category names no table column; an empty table is still stored.
    if (!listed.table.isNull())
        node->setData(0, TConnectCenter::TableRole, listed.table);
    setImage(node, image, stateImage);
    setKind(node, kind, category);
    // Tables and views show an expander before they have children, so expanding them can fill
    // their columns on demand.
    if (kind == ObjectKind::Table || kind == ObjectKind::View)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

// Owner and name of an owner-qualified caption; the whole caption is the name when there is no owner column.
void splitCaption(const QString &caption, bool hasOwner, QString &owner, QString &name)
{
    // Splits at the first dot: with an owner column, "A.B.C" gives owner "A" and name "B.C";
    // without one, the whole caption is the name.
    const qsizetype dot = hasOwner ? caption.indexOf(QLatin1Char('.')) : -1;
    owner = dot < 0 ? QString() : caption.left(dot);
    name = dot < 0 ? caption : caption.mid(dot + 1);
}

// The object tree: a dragged node carries its caption as plain text, which an editor inserts at its caret.
// The drag only copies, so a drop never takes the node out of the tree.
class ObjectTree : public QTreeWidget
{
public:
    using QTreeWidget::QTreeWidget;

protected:
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override
    {
        // Starts from the base class's data, so in-view moves keep their own format, then adds the
        // captions, one per line, as text.
        QMimeData *data = QTreeWidget::mimeData(items);
        if (!data)
            return nullptr;
        QStringList captions;
        for (const QTreeWidgetItem *item : items)
            captions.append(item->text(0));
        data->setText(captions.join(QLatin1Char('\n')));
        return data;
    }

    // Whatever actions the view allows, the drag offers only a copy.
    void startDrag(Qt::DropActions) override { QTreeWidget::startDrag(Qt::CopyAction); }
};

} // namespace

TConnectCenter::Host &TConnectCenter::host()
{
    // One host serves all panes of the process; its hooks stay empty until something assigns them.
    static Host instance;
    return instance;
}

TConnectCenter::TConnectCenter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectCenter"));
    setWindowTitle(translated("My connections"));
    m_browser = std::make_unique<SchemaBrowser>();
    // Selected points at the browser's own connection, so the browser must exist first and must
    // outlive every use through Selected.
    Selected = &m_browser->connection();

    toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    AllSearch = new QLineEdit(this);
    AllSearch->setObjectName(QStringLiteral("AllSearch"));
    AllSearch->setPlaceholderText(translated("Filter..."));
    AllSearch->setClearButtonEnabled(true);
    // A double-click on the filter box opens the invert-filter menu in eventFilter.
    AllSearch->installEventFilter(this);
    // The trailing arrow applies the filter, as Return does.
    QAction *apply = AllSearch->addAction(style()->standardIcon(QStyle::SP_ArrowRight), QLineEdit::TrailingPosition);
    apply->setToolTip(translated("Apply filter"));
    ConnectLst = new ObjectTree(this);
    ConnectLst->setObjectName(QStringLiteral("ConnectLst"));
    ConnectLst->setHeaderHidden(true);
    ConnectLst->setUniformRowHeights(true);
    ConnectLst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ConnectLst->setDragEnabled(true);
    ConnectLst->setContextMenuPolicy(Qt::CustomContextMenu);
    // Key presses on the tree pass through eventFilter first.
    ConnectLst->installEventFilter(this);
    desc = new QPlainTextEdit(this);
    desc->setObjectName(QStringLiteral("desc"));
    desc->setReadOnly(true);
    desc->setPlaceholderText(translated("Select a connection or an object to see its description here. To begin, "
                                        "create a connection with the Connection Wizard (Ctrl+Alt+W)."));

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(ConnectLst);
    split->addWidget(desc);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    layout->addWidget(AllSearch);
    layout->addWidget(split, 1);

    createActions();
    connect(AllSearch, &QLineEdit::returnPressed, this, guarded([this] { ApplyFilter(); }));
    connect(apply, &QAction::triggered, this, guarded([this] { ApplyFilter(); }));
    // Keyboard moves and clicks both land here, so the selection is published either way.
    connect(ConnectLst, &QTreeWidget::currentItemChanged, this,
            guarded([this](QTreeWidgetItem *current, QTreeWidgetItem *) { ShowNodeInfo(current); }));
    connect(ConnectLst, &QTreeWidget::itemExpanded, this, guarded([this](QTreeWidgetItem *node) {
                // Only level-2 objects with no children yet are filled, so an expanded table keeps
                // its columns until its children are removed.
                if (node->childCount() > 0 || levelOf(node) != 2)
                    return;
                if (kindOf(node) == ObjectKind::Table)
                    ExpandTableColumns(node);
                else if (kindOf(node) == ObjectKind::View)
                    ExpandViewColumns(node);
            }));
    connect(ConnectLst, &QTreeWidget::itemDoubleClicked, this,
            guarded([this](QTreeWidgetItem *, int) { ConnectionPropertiesExecute(); }));
    connect(ConnectLst, &QWidget::customContextMenuRequested, this, guarded([this](const QPoint &pos) {
                QTreeWidgetItem *node = ConnectLst->itemAt(pos);
                if (!node)
                    return;
                // Making the node current runs ShowNodeInfo through currentItemChanged. A node
                // that is already current does not emit that signal, so it is shown directly here
                // to keep the menu name and the CalculateRec visibility in step with it.
                if (node != ConnectLst->currentItem())
                    ConnectLst->setCurrentItem(node);
                else
                    ShowNodeInfo(node);
                // currentMenu follows m_menuName, which ShowNodeInfo has just set.
                if (QMenu *menu = currentMenu())
                    menu->popup(ConnectLst->viewport()->mapToGlobal(pos));
            }));

    // The shipped schema files are installed before the tree is first filled.
    SchemaFile::installShipped();
    // An empty filter lists every stored connection.
    FillConnectionTree(ConnectLst, QString());
    // A data folder that cannot be read must not keep the pane from being created.
    SlotGuard::run([this] { LoadData(); });
}

TConnectCenter::~TConnectCenter() = default;

QAction *TConnectCenter::addMainCommand(const QString &commandName, const char *caption)
{
    // The action's object name is the command name that the host receives.
    auto *action = new QAction(translated(caption), this);
    action->setObjectName(commandName);
    connect(action, &QAction::triggered, this, guarded([this, commandName] {
                // Without the host hook, only TreeFilter has a fallback, which opens the schema
                // builder on the selected connection's schema; other commands then do nothing.
                if (host().runCommand)
                    host().runCommand(commandName);
                else if (commandName == QLatin1String("TreeFilter"))
                    OpenSchema(GetSchemaName());
            }));
    return action;
}

QAction *TConnectCenter::action(const QString &name) const
{
    return Actions->action(name);
}

void TConnectCenter::createActions()
{
    using Self = TConnectCenter;
    // ChangeLogin comes before CreateODBCconnection in the table below, so by the rule there it
    // keeps Ctrl+Alt+O. ConnectAfterStartup and InvertFilterAct sit in no pane place; they are
    // reached through action() and the filter box's menu.
    Actions = new ActionTable(this);
    ConMnu = new QMenu(this);
    ConMnu->setObjectName(QStringLiteral("ConMnu"));
    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    // Only these three places are registered here; entries in the table for other place names are
    // not placed by this pane. The numbers are positions within a place, and separators fill the
    // gaps between command groups.
    Actions->addPlace(QStringLiteral("toolbar"), toolBar);
    Actions->addPlace(QStringLiteral("ConMnu"), ConMnu);
    Actions->addPlace(QStringLiteral("GroupMenu"), GroupMenu);

    // Adapts a member function to the handler signature the table expects, ignoring the triggering
    // action.
    const auto run = [this](void (Self::*handler)()) { return [this, handler](QAction *) { (this->*handler)(); }; };
    // Shortcuts of a docked pane act only while the pane has the focus.
    constexpr Qt::ShortcutContext inPane = Qt::WidgetWithChildrenShortcut;
    // In this order: of two commands with one key, the first one listed keeps it. The pane's bar and menu, and
    // the main window's Database menu and connection pop-up, order them by their keys.
    Actions->addAll({
        {.name = "ConnectToDB",
         .caption = translated("Connect"),
         .hint = translated("Connect to database"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_O),
         .handler = run(&Self::ConnectToDBExecute),
         .menus = {{"toolbar", 10}, {"ConMnu", 10}, {"Database", 6010}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_DialogYesButton},
        {.name = "DisconnectFormDB",
         .caption = translated("Disconnect"),
         .hint = translated("Disconnect from database"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_D),
         .handler = run(&Self::DisconnectFormDBExecute),
         .menus = {{"toolbar", 20}, {"ConMnu", 20}, {"Database", 6020}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_DialogNoButton},
        {.name = "ConnectToAll",
         .caption = translated("Connect to All"),
         .handler = run(&Self::ConnectToAllExecute),
         .menus = {{"ConMnu", 40}},
         .shortcutContext = inPane},
        {.name = "ChangeLogin",
         .caption = translated("Connect with another login"),
         .hint = translated("Change login"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O),
         .handler = run(&Self::ChangeLoginExecute),
         .menus = {{"ConMnu", 50}},
         .shortcutContext = inPane},
        {.name = "ConnectAfterStart",
         .caption = translated("Autoconnect after startup"),
         .handler = run(&Self::ConnectAfterStartExecute),
         .menus = {{"ConMnu", 70}},
         .checkable = true,
         .shortcutContext = inPane},
        {.name = "ConnectAfterStartup",
         .caption = translated("Connect on startup"),
         .hint = translated("Connect on startup"),
         .handler = run(&Self::ConnectAfterStartupExecute),
         .checkable = true,
         .shortcutContext = inPane},
        {.name = "ConnectionWizard",
         .caption = translated("Connection Wizard"),
         .hint = translated("Create a new connection"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W),
         .handler = run(&Self::ConnectionWizardExecute),
         .menus = {{"toolbar", 90}, {"ConMnu", 90}, {"Database", 6070}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_FileDialogContentsView},
        {.name = "CreateConnection",
         .caption = translated("Create connection"),
         .hint = translated("Create connection"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
         .handler = run(&Self::CreateConnectionExecute),
         .menus = {{"toolbar", 60}, {"ConMnu", 100}, {"Database", 6050}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_FileDialogNewFolder},
        {.name = "CreateODBCconnection",
         .caption = translated("Create ODBC connection"),
         .hint = translated("Create a new ODBC connection"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O),
         .handler = run(&Self::CreateODBCconnectionExecute),
         .menus = {{"toolbar", 80}, {"ConMnu", 110}, {"Database", 6080}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_DriveNetIcon},
        {.name = "DeleteConnection",
         .caption = translated("Delete connection"),
         .hint = translated("Delete connection"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D),
         .handler = run(&Self::DeleteConnectionExecute),
         .menus = {{"toolbar", 70}, {"ConMnu", 130}, {"Database", 6060}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_TrashIcon},
        {.name = "ImportConnection",
         .caption = translated("Import connection"),
         .hint = translated("Import ..."),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
         .handler = run(&Self::ImportConnectionExecute),
         .menus = {{"ConMnu", 150}, {"Database", 6130}},
         .shortcutContext = inPane},
        {.name = "ExportTOUDL",
         .caption = translated("Export connection"),
         .hint = translated("Export ..."),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E),
         .handler = run(&Self::ExportTOUDLExecute),
         .menus = {{"ConMnu", 160}, {"Database", 6140}},
         .shortcutContext = inPane},
        {.name = "RenameConnection",
         .caption = translated("Rename connection"),
         .hint = translated("Rename connection"),
         .shortcut = QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F2),
         .handler = run(&Self::RenameConnectionExecute),
         .menus = {{"ConMnu", 180}, {"Database", 6100}},
         .shortcutContext = inPane},
        {.name = "DublicateConnection",
         .caption = translated("Clone connection"),
         .hint = translated("Create copy of this connection"),
         .shortcut = QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_D),
         .handler = run(&Self::DublicateConnectionExecute),
         .menus = {{"ConMnu", 190}, {"Database", 6110}},
         .shortcutContext = inPane},
        {.name = "RefreshConnectionList",
         .caption = translated("Refresh connection list"),
         .hint = translated("Refresh connection list"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F5),
         .handler = run(&Self::RefreshConnectionListExecute),
         .menus = {{"ConMnu", 210}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_BrowserReload},
        {.name = "ConnectDescription",
         .caption = translated("Connection information"),
         .hint = translated("Gets connection description"),
         .shortcut = QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_F1),
         .handler = run(&Self::ConnectDescriptionExecute),
         .menus = {{"ConMnu", 230}, {"Database", 6220}},
         .shortcutContext = inPane},
        {.name = "ConnectionProperties",
         .caption = translated("Connection properties"),
         .hint = translated("Shows connection properties"),
         .shortcut = QKeySequence(Qt::ALT | Qt::Key_Return),
         .handler = run(&Self::ConnectionPropertiesExecute),
         .menus = {{"toolbar", 40}, {"ConMnu", 260}, {"Database", 6160}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_FileDialogInfoView},
        {.name = "ConnectionPropertiesX",
         .caption = translated("Properties"),
         .handler = run(&Self::ConnectionPropertiesXExecute),
         .menus = {{"TopMenu", 50}},
         .shortcutContext = inPane},
        {.name = "ChangeLoginX",
         .caption = translated("Connect with another login"),
         .hint = translated("Change login"),
         .handler = run(&Self::ChangeLoginXExecute),
         .menus = {{"Database", 6030}, {"TopMenu", 10}},
         .shortcutContext = inPane},
        {.name = "CopyText",
         .caption = translated("CopyText"),
         .hint = translated("Copy text"),
         .handler = run(&Self::CopyTextExecute),
         .menus = {{"toolbar", 140}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_FileIcon},
        {.name = "treeExpand",
         .caption = translated("Expand tree"),
         .hint = translated("Expand tree"),
         .handler = run(&Self::treeExpandExecute),
         .menus = {{"toolbar", 110}, {"ConMnu", 280}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_ArrowDown},
        {.name = "treeColapse",
         .caption = translated("Colapse tree"),
         .hint = translated("Colapse tree"),
         .handler = run(&Self::treeColapseExecute),
         .menus = {{"toolbar", 120}, {"ConMnu", 290}},
         .shortcutContext = inPane,
         .styleIcon = QStyle::SP_ArrowUp},
        {.name = "NewObject",
         .caption = translated("New"),
         .handler = run(&Self::NewObjectExecute),
         .places = {"GroupMenu"},
         .shortcutContext = inPane},
        {.name = "UpdateItem",
         .caption = translated("Update"),
         .handler = run(&Self::UpdateItemExecute),
         .places = {"GroupMenu"},
         .shortcutContext = inPane},
        {.name = "CalculateRec",
         .caption = translated("Records count"),
         .hint = translated("Get records count"),
         .handler = run(&Self::CalculateRecExecute),
         .places = {"GroupMenu"},
         .shortcutContext = inPane},
        // The filter reads the tick when it runs; choosing the command only flips it.
        {.name = "InvertFilterAct",
         .caption = translated("Invert filter"),
         .hint = translated("Invert filter"),
         .checkable = true},
        // Main window commands on the connection's menu, run through the host.
        {.name = "TreeFilter",
         .menus = {{"ConMnu", 250}},
         .shared = addMainCommand(QStringLiteral("TreeFilter"), "Schema builder")},
        {.name = "LOADODBC",
         .menus = {{"ConMnu", 310}},
         .shared = addMainCommand(QStringLiteral("LOADODBC"), "ODBC configurator")},
        {.name = ActionTable::SeparatorName,
         .menus = {{"toolbar", 30},
                   {"toolbar", 50},
                   {"toolbar", 100},
                   {"toolbar", 130},
                   {"ConMnu", 30},
                   {"ConMnu", 60},
                   {"ConMnu", 80},
                   {"ConMnu", 120},
                   {"ConMnu", 140},
                   {"ConMnu", 170},
                   {"ConMnu", 200},
                   {"ConMnu", 220},
                   {"ConMnu", 240},
                   {"ConMnu", 270},
                   {"ConMnu", 300}}},
    });
    // Kept as a member because MatchesFilter and the filter box's menu use it directly.
    InvertFilterAct = Actions->action(QStringLiteral("InvertFilterAct"));
    // The startup tick mirrors the stored setting as it was when the pane was made.
    Actions->action(QStringLiteral("ConnectAfterStartup"))
        ->setChecked(Cfg::GetBool(FormControl::ConnectAfterStartSetting, false));
    QAction *autoConnect = Actions->action(QStringLiteral("ConnectAfterStart"));
    // The auto-connect tick is recomputed each time the connection menu opens, so it follows the
    // selected connection.
    connect(ConMnu, &QMenu::aboutToShow, this,
            guarded([this, autoConnect] { ConnectionCommands::UpdateConnectAfterStartTick(*this, autoConnect); }));
}

QString TConnectCenter::GetObjName(int ObjIndex)
{
    return SchemaCategories::GetObjName(ObjIndex);
}

QString TConnectCenter::GenerateName(const QString &Caption)
{
    return SchemaCategories::GenerateName(Caption);
}

bool TConnectCenter::LoadSchema(const QString &Fname)
{
    return SchemaFile::LoadSchema(Fname);
}

void TConnectCenter::GetImageIndexes(int k, int &GroupIcon, int &ItemImage)
{
    // Both indexes come from the category table for category k.
    GroupIcon = SchemaCategories::groupIcon(k);
    ItemImage = SchemaCategories::itemImage(k);
}

int TConnectCenter::levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    // A null node and a top-level node both give 0.
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QString TConnectCenter::captionName(const QString &caption)
{
    // "Tables (12)" gives "Tables"; text without " (" is only trimmed on the right.
    const qsizetype cut = caption.indexOf(QLatin1String(" ("));
    return StrUtils::TrimRightSpaces(cut < 0 ? caption : caption.left(cut));
}

ObjectKind TConnectCenter::kindOf(const QTreeWidgetItem *node)
{
    if (!node)
        return ObjectKind::None;
    const QVariant kind = node->data(0, KindRole);
    if (kind.isValid())
        return ObjectKind(kind.toInt());
    // Nodes made elsewhere carry only their images (connection nodes come from the connection list): an object
    // is told by its group's icon, as functions and procedures share one image.
    switch (levelOf(node)) {
    case 0:
        return ObjectKind::Connection;
    case 1:
        return ObjectKind::Group;
    case 2: {
        // At level 2 the category is found from the parent group's icon, failing that from the
        // node's state image. The node's own image must then equal that category's item image, or
        // the kind is None.
        int k = SchemaCategories::indexOfGroupIcon(imageOf(node->parent()));
        if (k == 0)
            k = SchemaCategories::indexOfGroupIcon(node->data(0, StateImageRole).toInt());
        return k != 0 && imageOf(node) == SchemaCategories::itemImage(k) ? SchemaCategories::row(k).kind
                                                                         : ObjectKind::None;
    }
    default:
        // Below the objects, only the three column images are recognised.
        switch (imageOf(node)) {
        case TreeImages::Column:
            return ObjectKind::Column;
        case TreeImages::PrimaryKeyColumn:
            return ObjectKind::PrimaryKeyColumn;
        case TreeImages::ReferencedColumn:
            return ObjectKind::ReferencedColumn;
        default:
            return ObjectKind::None;
        }
    }
}

int TConnectCenter::categoryOf(const QTreeWidgetItem *node)
{
    // A node without a category role, or a null node, gives 0.
    return node ? node->data(0, CategoryRole).toInt() : 0;
}

QString TConnectCenter::groupCaption(const QTreeWidgetItem *group)
{
    const int k = categoryOf(group);
    // A group built here reads its name from the category table; a group without a role, captioned
    // "Views (3)", gives "Views".
    return k > 0 ? SchemaCategories::GetObjName(k) : captionName(group->text(0));
}

QString TConnectCenter::listedCaption(const QTreeWidgetItem *node)
{
    const QVariant name = node->data(0, NameRole);
    if (!name.isValid())
        return captionName(node->text(0));
    // The table role is left out, so the caption is "owner.name" or the name as listed.
    return SchemaBrowser::Listed{node->data(0, OwnerRole).toString(), name.toString()}.caption();
}

QString TConnectCenter::selectedGroupCaption() const
{
    const QTreeWidgetItem *node = ConnectLst->currentItem();
    // Only object nodes give a caption; connections, groups and columns give an empty string.
    return node && levelOf(node) == 2 ? groupCaption(node->parent()) : QString();
}

// Opening and building

void TConnectCenter::OpenConnection(const QString &ConnectionName)
{
    // Throws when the name is not stored, and returns quietly when the open leaves the connection
    // closed.
    if (!PrepareConnection(ConnectionName))
        throw ConnectionError(translated("The connection \"%1\" is not stored.").arg(ConnectionName));
    if (!Selected->connected())
        return;
    // Only a connection node may receive the groups: an object named like the connection must not.
    QTreeWidgetItem *node = nullptr;
    // The first pass searches the current top-level nodes; if none matches, the list is refilled
    // and searched once more.
    for (int pass = 0; pass < 2 && !node; ++pass) {
        for (int i = 0; i < ConnectLst->topLevelItemCount() && !node; ++i) {
            if (ConnectionName::same(ConnectLst->topLevelItem(i)->text(0), ConnectionName))
                node = ConnectLst->topLevelItem(i);
        }
        if (!node)
            FillConnectionTree(ConnectLst, QString());
    }
    if (!node)
        return;
    // Selection comes first, because AutoOpen builds under the selected connection and
    // GetSchemaName reads that connection's stored schema.
    ConnectLst->setCurrentItem(node);
    AutoOpen(GetSchemaName());
    node->setExpanded(true);
}

bool TConnectCenter::PrepareConnection(const QString &ConnectionName)
{
    // m_login is non-null only while OpenConnectionAs is running.
    return m_browser->open(ConnectionName, m_login);
}

void TConnectCenter::OpenConnectionAs(const QString &ConnectionName, const QString &User, const QString &Password)
{
    const SchemaBrowser::Login login{User, Password};
    // m_login points at a local, so it is reset on both the normal and the throwing path before
    // that local goes away.
    m_login = &login;
    try {
        OpenConnection(ConnectionName);
    } catch (...) {
        m_login = nullptr;
        throw;
    }
    m_login = nullptr;
}

void TConnectCenter::OpenConnectionByName(const QString &ConnectStr)
{
    // Only the browser is re-targeted; the tree is not touched and no name is recorded.
    m_browser->openString(ConnectStr);
}

void TConnectCenter::AutoOpen(const QString &Schema)
{
    const QDateTime start = QDateTime::currentDateTime();
    int errors = 0;
    if (QTreeWidgetItem *node = GetSelectedConnection()) {
        ConnectLst->setUpdatesEnabled(false);
        // Existing groups are dropped before the schema is loaded and each category is rebuilt.
        qDeleteAll(node->takeChildren());
        LoadSchema(Schema);
        for (int k = 1; k <= SchemaCategories::Count; ++k) {
            try {
                // A category that throws is counted, and the others are still built.
                BuildTree(node, Schema, k);
            } catch (const std::exception &) {
                ++errors;
            }
        }
        ConnectLst->setUpdatesEnabled(true);
    }
    const QDateTime end = QDateTime::currentDateTime();
    // Elapsed time and error count are stored even when no connection was selected; two failed
    // categories append " Errors : 2".
    Cfg::SetString(QStringLiteral("Load time"),
                   QStringLiteral("Load time %1 %2")
                       .arg(StrUtils::ElapsedTimeText(start, end),
                            errors > 0 ? QStringLiteral(" Errors : ") + QString::number(errors) : QString()));
    Cfg::SetInt(QStringLiteral("Load time in second"), qint32(start.secsTo(end)));
}

void TConnectCenter::BuildTree(QTreeWidgetItem *Connectnode, const QString &Schema, int ItmIndex)
{
    const QString caption = GetObjName(ItmIndex);
    // A category is built only when its open setting is true; otherwise a group captioned with its
    // upper-cased name is removed.
    if (Cfg::GetBool(caption + SchemaSettings::OpenSuffix, false))
        GenerateTreeGroup(Connectnode, Schema, caption, ItmIndex);
    else
        DeleteTreeGroup(Connectnode, caption.toUpper());
}

void TConnectCenter::GenerateTreeGroup(QTreeWidgetItem *Node, const QString &, const QString &ItemName, int ItmIndex)
{
    // Nothing is added without a connection node or while the browser's connection is closed.
    if (!Selected->connected() || !Node)
        return;
    const SchemaCategories::Row &row = SchemaCategories::row(ItmIndex);
    auto *group = new QTreeWidgetItem(Node, QStringList(ItemName));
    // A group uses its group icon for both images, so kindOf can find its category from either
    // one.
    setImage(group, row.groupIcon, row.groupIcon);
    setKind(group, ObjectKind::Group, ItmIndex);
    const SchemaBrowser::Listing listing = m_browser->list(ItmIndex);
    if (listing.failed()) {
        // The caption then reads like "Tables (Error: ...)", and the connection is reopened so the
        // next category starts fresh.
        group->setText(0, QStringLiteral("%1 (Error: %2)").arg(ItemName, listing.error));
        m_browser->reopen();
        return;
    }
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(listing.objects.size());
    // Each object gets the category's item image and, as its state image, the group icon.
    for (const SchemaBrowser::Listed &listed : listing.objects)
        nodes.append(objectNode(listed, row.itemImage, row.groupIcon, row.kind, ItmIndex));
    group->addChildren(nodes);
    // 42 listed tables give "Tables (42)"; captionName strips the count again.
    group->setText(0, QStringLiteral("%1 (%2)").arg(ItemName).arg(listing.objects.size()));
}

void TConnectCenter::DeleteTreeGroup(QTreeWidgetItem *Connectnode, const QString &ElName)
{
    // Only the connection's own group of that name goes; groups of other connections stay.
    for (int i = 0; Connectnode && i < Connectnode->childCount(); ++i) {
        if (Connectnode->child(i)->text(0).compare(ElName, Qt::CaseInsensitive) == 0) {
            // Only the first match is removed.
            delete Connectnode->takeChild(i);
            return;
        }
    }
}

QTreeWidgetItem *TConnectCenter::FindTreeItemByName(const QString &TreeName) const
{
    // Walks every level in pre-order and returns the first node whose caption matches exactly,
    // case-sensitively.
    for (QTreeWidgetItemIterator it(ConnectLst); *it; ++it) {
        if ((*it)->text(0) == TreeName)
            return *it;
    }
    return nullptr;
}

bool TConnectCenter::CheckSQLCorrect(const QString &SqlText)
{
    // When the SQL is invalid, the provider's error is thrown rather than false being returned.
    return m_browser->opens(SqlText);
}

void TConnectCenter::LoadData()
{
    ConnectionCommands::LoadData(*this);
}

void TConnectCenter::ConnectDBAfterStartup()
{
    // The list holds either one name or names separated by ';'.
    const QString list = ReadAutoConnectList();
    if (list.isEmpty())
        return;
    if (!list.contains(QLatin1Char(';'))) {
        // A single name is opened unguarded, so its error reaches the caller.
        OpenConnection(list);
        return;
    }
    for (const QString &name : SplitAutoConnectList(list)) {
        // With several names, each opening is guarded, so one failure does not stop the rest.
        SlotGuard::run([&] { OpenConnection(name); });
    }
}

// Questions

QTreeWidgetItem *TConnectCenter::GetSelectedConnection() const
{
    // Climbs from the current node to its top-level ancestor.
    QTreeWidgetItem *node = ConnectLst->currentItem();
    while (node && node->parent())
        node = node->parent();
    return node;
}

QString TConnectCenter::GetSelectedConnectionName() const
{
    const QTreeWidgetItem *node = GetSelectedConnection();
    return node ? node->text(0) : QString();
}

bool TConnectCenter::GetInfo(TConnectInfo &Cn) const
{
    const QString name = GetSelectedConnectionName();
    // Fails when nothing is selected or the connection is no longer stored.
    if (name.isEmpty() || !ReadConnection(ConnectionKey(name), Cn))
        return false;
    // The name comes from the tree caption, not from the stored data.
    Cn.Name = name;
    return true;
}

QString TConnectCenter::GetSchemaName() const
{
    TConnectInfo info;
    // Empty when GetInfo fails.
    return GetInfo(info) ? info.Schema : QString();
}

void TConnectCenter::SelectConnectionByName(const QString &Cs)
{
    QTreeWidgetItem *last = nullptr;
    // Searches all levels and selects the last exact match, unlike selectConnectionNode.
    for (QTreeWidgetItemIterator it(ConnectLst); *it; ++it) {
        if ((*it)->text(0) == Cs)
            last = *it;
    }
    if (last)
        ConnectLst->setCurrentItem(last);
}

void TConnectCenter::selectConnectionNode(const QString &name)
{
    // Looks only at top-level nodes and takes the first exact match; nothing changes when none
    // matches.
    for (int i = 0; i < ConnectLst->topLevelItemCount(); ++i) {
        if (ConnectLst->topLevelItem(i)->text(0) == name) {
            ConnectLst->setCurrentItem(ConnectLst->topLevelItem(i));
            return;
        }
    }
}

void TConnectCenter::refillConnections()
{
    FillConnectionTree(ConnectLst, QString());
}

QTreeWidgetItem *TConnectCenter::currentNode() const
{
    return ConnectLst->currentItem();
}

QTreeWidgetItem *TConnectCenter::FindConnectionNode(const QString &ConnectionName) const
{
    return FindTreeItemByName(ConnectionName);
}

bool TConnectCenter::IsConnectionExist(const QString &Cn) const
{
    // Goes through FindTreeItemByName, so a node at any level with that caption counts.
    return FindConnectionNode(Cn) != nullptr;
}

bool TConnectCenter::CheckConnectionExists(const QString &SearchText)
{
    return ConnectionCommands::CheckConnectionExists(*this, SearchText);
}

void TConnectCenter::GetFieldNames(const QString &Tablename, QStringList &Sr)
{
    // Appends to Sr rather than replacing it, and passes the table text to the browser as given.
    Sr.append(m_browser->columns(Tablename));
}

void TConnectCenter::GetTables(QStringList &TableNames, bool NeedFullName)
{
    // Uses the pane's open connection and the current schema settings.
    TableNames.append(m_browser->tables(NeedFullName));
}

void TConnectCenter::GetTablesFromConnection(QStringList &TableNames, const QString &Connection)
{
    // Opens a separate connection for the named stored connection; nothing in the tree changes.
    TableNames.append(SchemaBrowser::tablesOf(Connection));
}

void TConnectCenter::GetColomnInfo(QString &Objname, QString &Objowner, QString &Sourcename, QString &Sql,
                                   const QString &NodeName) const
{
    // All four values are read from the schema settings of the category named NodeName.
    Objname = Cfg::GetString(NodeName + SchemaSettings::NameSuffix);
    Objowner = Cfg::GetString(NodeName + SchemaSettings::OwnerSuffix);
    Sourcename = Cfg::GetString(NodeName + SchemaSettings::SourceSuffix);
    Sql = Cfg::GetString(NodeName + SchemaSettings::SqlSuffix);
}

void TConnectCenter::ViewObjSource(const QString &Column, const QString &Name)
{
    QString owner, name;
    // The caption is split only when the category names an owner column.
    splitCaption(Name, !Cfg::GetString(Column + SchemaSettings::OwnerSuffix).isEmpty(), owner, name);
    viewSource(Column, owner, name);
}

void TConnectCenter::ViewNodeSource(const QString &Column, const QTreeWidgetItem *Node)
{
    // Nodes built here carry their listed owner, name and table; others are split from their
    // caption, minus its count.
    const QVariant name = Node->data(0, NameRole);
    if (name.isValid())
        viewSource(Column, Node->data(0, OwnerRole).toString(), name.toString(), Node->data(0, TableRole).toString());
    else
        ViewObjSource(Column, captionName(Node->text(0)));
}

void TConnectCenter::viewSource(const QString &Column, const QString &owner, const QString &name, const QString &table)
{
    try {
        // A source is shown to be read, never run on its own.
        const QString text = m_browser->source(Column, owner, name, table);
        if (!text.isEmpty())
            FormFactory::SQLUpdate(text, QString(), true);
    } catch (const std::exception &) {
        // No source to show: the object keeps its place in the tree and nothing else happens.
    }
}

void TConnectCenter::OpenSchema(const QString &Schema)
{
    // The builder is made once, parented to the pane, and reused.
    TSchemaConfForm *builder = schemaBuilder();
    // A schema the builder knows is preselected; the dialog runs modally either way.
    if (builder->IndexOfSchema(Schema) != -1)
        builder->OpenSelected();
    builder->exec();
}

TSchemaConfForm *TConnectCenter::schemaBuilder()
{
    if (!m_builder)
        m_builder = new TSchemaConfForm(this, this);
    return m_builder;
}

void TConnectCenter::Find(const QString &SearchText)
{
    // Matches a case-insensitive substring in pre-order; each search starts at the top, so
    // searching again finds the same node.
    for (QTreeWidgetItemIterator it(ConnectLst); *it; ++it) {
        if ((*it)->text(0).contains(SearchText, Qt::CaseInsensitive)) {
            ConnectLst->setCurrentItem(*it);
            ConnectLst->scrollToItem(*it);
            return;
        }
    }
}

// Reactions to a node

QString TConnectCenter::menuNameOf(const QTreeWidgetItem *node)
{
    // Connections and groups use the pane's own menus; object kinds use their category row's menu,
    // which the host supplies.
    switch (const ObjectKind kind = kindOf(node)) {
    case ObjectKind::Connection:
        return QStringLiteral("ConMnu");
    case ObjectKind::None:
    case ObjectKind::Group:
        return QStringLiteral("GroupMenu");
    // Key columns are columns too.
    case ObjectKind::Column:
    case ObjectKind::PrimaryKeyColumn:
    case ObjectKind::ReferencedColumn:
        return QStringLiteral("ColumnMenu");
    default:
        return QString::fromLatin1(SchemaCategories::row(SchemaCategories::indexOfKind(kind)).menu);
    }
}

QMenu *TConnectCenter::currentMenu() const
{
    // Only ConMnu and GroupMenu are owned here; other names go to host().objectMenu, and without
    // that hook the result is nullptr.
    if (m_menuName == QLatin1String("ConMnu"))
        return ConMnu;
    if (m_menuName == QLatin1String("GroupMenu"))
        return GroupMenu;
    return host().objectMenu ? host().objectMenu(m_menuName) : nullptr;
}

namespace {

// An object node's caption as it stands, with the owner and name it was listed under; other nodes by caption.
void publishNode(const QString &kind, const QTreeWidgetItem *node)
{
    // A node with a name role is published through TreeSelection with its owner, name and table;
    // any other node sets the selected object by caption alone.
    const QVariant name = node->data(0, TConnectCenter::NameRole);
    if (name.isValid())
        TreeSelection::publish(kind, node->text(0), node->data(0, TConnectCenter::OwnerRole).toString(),
                               name.toString(), node->data(0, TConnectCenter::TableRole).toString());
    else
        DataDir::SetSelectedObject(kind, QString(), TConnectCenter::captionName(node->text(0)));
}

} // namespace

void TConnectCenter::publishSelection(QTreeWidgetItem *node)
{
    const int level = levelOf(node);
    // Level 2 publishes the object under its group's selection kind. Level 3 and deeper publish
    // the column as a field and its parent as a table. Connections and groups publish nothing.
    if (level == 2) {
        publishNode(SchemaCategories::selectionKind(groupCaption(node->parent())), node);
    } else if (level >= 3) {
        publishNode(SelectionKind::Fields, node);
        publishNode(SelectionKind::Tables, node->parent());
    }
}

void TConnectCenter::ShowNodeInfo(QTreeWidgetItem *Node)
{
    if (!Node)
        return;
    const int level = levelOf(Node);
    // Connection nodes store ConnectionIndex, and all others store their image.
    ObjectIndex = level == 0 ? ConnectionIndex : imageOf(Node);
    m_selectedKind = kindOf(Node);
    m_selectedCategory = categoryOf(Node);
    publishSelection(Node);
    // Level 1 shows its connection's name, level 2 its group's caption, and deeper levels the
    // listed caption of the parent object.
    const QString kind = level == 0   ? QString()
                         : level == 1 ? captionName(Node->parent()->text(0))
                         : level == 2 ? groupCaption(Node->parent())
                                      : listedCaption(Node->parent());
    m_menuName = menuNameOf(Node);
    if (ObjectIndex == ConnectionIndex) {
        TConnectInfo info;
        // The description is read from the stored connection; when it is empty, the translated
        // "EMPTY" is shown.
        ReadConnection(ConnectionKey(Node->text(0)), info);
        desc->setPlainText(translated("Connection : ") + QLatin1Char(' ') + Node->text(0) + TextFiles::LineEnd +
                           translated("Description : ") + QLatin1Char(' ') +
                           (info.Description.isEmpty() ? translated("EMPTY") : info.Description));
    } else if (m_menuName == QLatin1String("GroupMenu")) {
        desc->setPlainText(translated("Group : ") + QLatin1Char(' ') + Node->text(0));
        // Records count is offered only for groups whose upper-cased caption contains "TABLE".
        for (QAction *action : GroupMenu->actions()) {
            if (action->objectName() == QLatin1String("CalculateRec"))
                action->setVisible(Node->text(0).toUpper().contains(QLatin1String("TABLE")));
        }
    } else {
        desc->setPlainText(translated("Group :") + QLatin1Char(' ') + kind + QStringLiteral(" \r\n") +
                           translated("Selected :") + QLatin1Char(' ') + Node->text(0) + QLatin1Char(' '));
    }
    // Selecting a table or view with no children fills its columns, just as expanding it does.
    if (level == 2 && Node->childCount() == 0) {
        if (m_selectedKind == ObjectKind::Table)
            ExpandTableColumns(Node);
        else if (m_selectedKind == ObjectKind::View)
            ExpandViewColumns(Node);
    }
}

void TConnectCenter::ensureConnectionOf(QTreeWidgetItem *node)
{
    const QTreeWidgetItem *top = node;
    // Climbs to the node's connection. PrepareConnection's result is not checked, so a connection
    // that is no longer stored leaves the browser as it was.
    while (top->parent())
        top = top->parent();
    // Opening again costs a login: only when the pane's connection is on another connection or closed.
    if (!m_browser->isOpenOn(top->text(0)))
        PrepareConnection(top->text(0));
}

QString TConnectCenter::listedName(const QTreeWidgetItem *node, const SqlNames &names)
{
    // Owner and name are quoted part by part for SQL; a node without a name role gives its caption
    // without the count.
    const QVariant name = node->data(0, NameRole);
    if (!name.isValid())
        return captionName(node->text(0));
    const QString owner = node->data(0, OwnerRole).toString();
    const QString part = names.part(name.toString());
    return owner.isEmpty() ? part : names.part(owner) + QLatin1Char('.') + part;
}

QString TConnectCenter::listedName(const QTreeWidgetItem *node) const
{
    // Without an open connection there is no quoting rule, so the bare caption is used.
    if (!Selected || !Selected->connected())
        return captionName(node->text(0));
    return listedName(node, SqlNames::of(Selected));
}

void TConnectCenter::ExpandTableColumns(QTreeWidgetItem *Node)
{
    // Old children are removed first, so each call rebuilds the columns.
    qDeleteAll(Node->takeChildren());
    QStringList columns;
    CatalogKeys::KeyColumns keys;
    // Any failure, including one while opening the object's connection, leaves the node empty.
    try {
        ensureConnectionOf(Node);
        const QString table = listedName(Node);
        GetFieldNames(table, columns);
        keys = m_browser->keyColumns(table);
    } catch (const std::exception &) {
        // A table whose columns cannot be listed stays without children.
        return;
    }
    QList<QTreeWidgetItem *> nodes;
    for (const QString &column : std::as_const(columns)) {
        const bool primary = keys.isPrimary(column);
        // A column that is both primary and referenced shows as primary.
        const bool referenced = !primary && keys.isReferenced(column);
        const int image = primary      ? TreeImages::PrimaryKeyColumn
                          : referenced ? TreeImages::ReferencedColumn
                                       : TreeImages::Column;
        const ObjectKind kind = primary      ? ObjectKind::PrimaryKeyColumn
                                : referenced ? ObjectKind::ReferencedColumn
                                             : ObjectKind::Column;
        // Column nodes have no owner, no table and no category.
        nodes.append(objectNode({QString(), column}, image, image, kind));
    }
    Node->addChildren(nodes);
}

void TConnectCenter::ExpandViewColumns(QTreeWidgetItem *Node)
{
    qDeleteAll(Node->takeChildren());
    QStringList columns;
    try {
        ensureConnectionOf(Node);
        // Views list plain columns, without key roles.
        GetFieldNames(listedName(Node), columns);
    } catch (const std::exception &) {
        // A view whose columns cannot be listed stays without children.
        return;
    }
    QList<QTreeWidgetItem *> nodes;
    for (const QString &column : std::as_const(columns))
        nodes.append(objectNode({QString(), column}, TreeImages::Column, TreeImages::Column, ObjectKind::Column));
    Node->addChildren(nodes);
}

void TConnectCenter::ObjectDefaultAction(QTreeWidgetItem *Node)
{
    // Connections have no default action, and neither do nodes whose kind has no category row.
    if (!Node || levelOf(Node) == 0)
        return;
    const ObjectKind kind = kindOf(Node);
    const int k = SchemaCategories::indexOfKind(kind);
    if (k == 0)
        return;
    const SchemaCategories::Row &row = SchemaCategories::row(k);
    // An existing procedure, function, package or body: its code, never a replacing skeleton.
    if (row.opensSource) {
        ViewNodeSource(QString::fromLatin1(row.caption), Node);
        return;
    }
    // Only tables read the "ClkEvent" setting. A value of 1 opens the table form; any other
    // non-zero value opens "SELECT * FROM" the quoted table for the selected connection; 0 falls
    // through to the skeleton.
    const int click = kind == ObjectKind::Table ? Cfg::GetInt(QStringLiteral("ClkEvent"), 0) : 0;
    if (click != 0) {
        ensureConnectionOf(Node);
        if (click == 1)
            FormFactory::CreateNewTableForm(listedName(Node), GetSelectedConnectionName(), QString());
        else
            FormFactory::SQLUpdate(QStringLiteral("SELECT * FROM ") + Selected->quoteIdentifier(listedName(Node)),
                                   GetSelectedConnectionName(), false);
        return;
    }
    if (!row.skeleton)
        return;
    // The skeleton receives the owner-qualified caption; a kind without a skeleton does nothing.
    const QString skeleton = row.skeleton(listedCaption(Node));
    // A skeleton is for the user to complete: it never runs by itself.
    FormFactory::SQLUpdate(skeleton, QString(), true);
}

bool TConnectCenter::MatchesFilter(const QString &Caption) const
{
    const QString filter = AllSearch->text();
    // Matches a case-sensitive substring. With the filter empty and invert ticked nothing matches,
    // so applying the filter removes every object.
    const bool hit = filter.isEmpty() || Caption.contains(filter);
    return InvertFilterAct->isChecked() ? !hit : hit;
}

void TConnectCenter::ApplyFilter()
{
    QTreeWidgetItem *connection = GetSelectedConnection();
    if (!connection)
        return;
    ConnectLst->setUpdatesEnabled(false);
    // Only the selected connection's groups are filtered, and removed nodes come back only when
    // the group is rebuilt.
    for (int g = 0; g < connection->childCount(); ++g) {
        QTreeWidgetItem *group = connection->child(g);
        // Walks backwards, so removing a child does not shift the ones still to check.
        for (int i = group->childCount() - 1; i >= 0; --i) {
            if (!MatchesFilter(group->child(i)->text(0)))
                delete group->takeChild(i);
        }
        // The count is recomputed from the group's name, so "Tables (42)" may become "Tables (3)".
        group->setText(0, QStringLiteral("%1 (%2)").arg(groupCaption(group)).arg(group->childCount()));
    }
    ConnectLst->setUpdatesEnabled(true);
}

QString TConnectCenter::AppendNodeTexts(const QTreeWidgetItem *Node) const
{
    QString text = Node->text(0);
    // Depth-first: each caption is on its own line, right after its parent's.
    const std::function<void(const QTreeWidgetItem *)> walk = [&](const QTreeWidgetItem *parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            text += TextFiles::LineEnd + parent->child(i)->text(0);
            walk(parent->child(i));
        }
    };
    walk(Node);
    return text;
}

// Commands

void TConnectCenter::ConnectToDBExecute()
{
    const QString name = GetSelectedConnectionName();
    // Nothing happens when no node is selected.
    if (!name.isEmpty())
        OpenConnection(name);
}

void TConnectCenter::DisconnectFormDBExecute()
{
    if (QTreeWidgetItem *node = GetSelectedConnection()) {
        // Only the subtree is dropped; the browser's connection stays open.
        ConnectLst->setCurrentItem(node);
        qDeleteAll(node->takeChildren());
    }
}

void TConnectCenter::ConnectToAllExecute()
{
    QStringList names;
    // An empty filter gives every stored connection; each opening is guarded, so one failure does
    // not stop the rest.
    ListConnectionsFiltered(names, QString());
    for (const QString &name : std::as_const(names)) {
        SlotGuard::run([&] { OpenConnection(name); });
    }
}

void TConnectCenter::ChangeLoginExecute()
{
    ConnectionCommands::ChangeLogin(*this);
}

void TConnectCenter::ConnectAfterStartExecute()
{
    ConnectionCommands::ConnectAfterStart(*this, action(QStringLiteral("ConnectAfterStart")));
}

void TConnectCenter::ConnectAfterStartupExecute()
{
    ConnectionCommands::ConnectAfterStartup(action(QStringLiteral("ConnectAfterStartup")));
}

void TConnectCenter::ConnectionWizardExecute()
{
    // The list is refreshed whatever the wizard returns.
    ShowConnectionWizard();
    RefreshConnectionListExecute();
}

void TConnectCenter::CreateConnectionExecute()
{
    ConnectionCommands::CreateConnection(*this);
}

void TConnectCenter::CreateODBCconnectionExecute()
{
    // The list is refreshed only when the dialog reports a new connection.
    if (ShowODBCDialog())
        RefreshConnectionListExecute();
}

void TConnectCenter::DeleteConnectionExecute()
{
    ConnectionCommands::DeleteConnection(*this);
}

void TConnectCenter::ImportConnectionExecute()
{
    ConnectionCommands::ImportConnection(*this);
}

void TConnectCenter::ExportTOUDLExecute()
{
    ConnectionCommands::ExportTOUDL(*this);
}

void TConnectCenter::RenameConnectionExecute()
{
    ConnectionCommands::RenameConnection(*this);
}

void TConnectCenter::DublicateConnectionExecute()
{
    ConnectionCommands::DublicateConnection(*this);
}

void TConnectCenter::RefreshConnectionListExecute()
{
    FillConnectionTree(ConnectLst, QString());
    FormFactory::SetLastConnect();
}

void TConnectCenter::ConnectDescriptionExecute()
{
    if (const QTreeWidgetItem *node = GetSelectedConnection())
        FormFactory::CreateDescFormNote(AppendNodeTexts(node), node->text(0));
}

void TConnectCenter::ConnectionPropertiesExecute()
{
    // Reached by double-click and by Space: objects run their default action, connections open the
    // properties dialog.
    QTreeWidgetItem *node = ConnectLst->currentItem();
    if (!node)
        return;
    if (levelOf(node) > 0)
        ObjectDefaultAction(node);
    else
        ShowConnectionProperties(node->text(0));
}

void TConnectCenter::ConnectionPropertiesXExecute()
{
    ConnectionCommands::ConnectionPropertiesX();
}

void TConnectCenter::ChangeLoginXExecute()
{
    ConnectionCommands::ChangeLoginX();
}

void TConnectCenter::CopyTextExecute()
{
    // The caption is copied as shown, including any count suffix.
    if (const QTreeWidgetItem *node = ConnectLst->currentItem())
        QApplication::clipboard()->setText(node->text(0));
}

void TConnectCenter::treeExpandExecute()
{
    ConnectLst->expandAll();
}

void TConnectCenter::treeColapseExecute()
{
    ConnectLst->collapseAll();
}

void TConnectCenter::NewObjectExecute()
{
    // A selected group asks for its category's create command; anything else, or a category
    // without one, asks for "NewTable". Nothing happens without the host hook.
    const char *command =
        m_selectedKind == ObjectKind::Group ? SchemaCategories::row(m_selectedCategory).createCommand : nullptr;
    if (host().runCommand)
        host().runCommand(command ? QString::fromLatin1(command) : QStringLiteral("NewTable"));
}

void TConnectCenter::UpdateItemExecute()
{
    // Acts only when the last node shown was a group with a category and that group is still the
    // current level-1 node.
    const int k = m_selectedKind == ObjectKind::Group ? m_selectedCategory : 0;
    QTreeWidgetItem *group = ConnectLst->currentItem();
    if (k == 0 || !group || levelOf(group) != 1)
        return;
    QTreeWidgetItem *connection = group->parent();
    // The group is rebuilt from its own connection and schema, not from whichever was opened last.
    TConnectInfo info;
    // The group's own connection is opened and its schema loaded, so the rebuilt group matches
    // that connection.
    if (!PrepareConnection(connection->text(0)))
        throw ConnectionError(translated("The connection \"%1\" is not stored.").arg(connection->text(0)));
    ReadConnection(ConnectionKey(connection->text(0)), info);
    LoadSchema(info.Schema);
    const int place = connection->indexOfChild(group);
    delete connection->takeChild(place);
    const int before = connection->childCount();
    // BuildTree appends at the end, so an added group is moved back to the old place: a group at
    // index 1 of 4 is removed, rebuilt at index 3, then reinserted at 1. If the category is no
    // longer open, nothing is added and the group stays removed.
    BuildTree(connection, info.Schema, k);
    if (connection->childCount() > before) {
        QTreeWidgetItem *rebuilt = connection->takeChild(connection->childCount() - 1);
        connection->insertChild(place, rebuilt);
        ConnectLst->setCurrentItem(rebuilt);
        rebuilt->setExpanded(true);
    }
}

void TConnectCenter::CalculateRecExecute()
{
    QTreeWidgetItem *group = ConnectLst->currentItem();
    if (!group)
        return;
    // Counts run on the group's connection, and each child's caption gets " (count)" appended.
    ensureConnectionOf(group);
    bool tryFast = true;
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem *child = group->child(i);
        // tryFast is one variable for the whole loop and is passed to every call.
        const qint64 count = FormFactory::CalculateRow(listedName(child), tryFast);
        child->setText(0, child->text(0) + QStringLiteral(" (") + QString::number(count) + QLatin1Char(')'));
    }
}

// Keyboard: Enter connects a connection node, Space runs the default action.
bool TConnectCenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ConnectLst && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        QTreeWidgetItem *node = ConnectLst->currentItem();
        try {
            // Space on any node does what a double-click does.
            if (key->key() == Qt::Key_Space && node) {
                ConnectionPropertiesExecute();
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && node) {
                // Ctrl+Enter opens the selected connection's properties from any level. Plain
                // Enter connects only at level 0 and is swallowed elsewhere.
                if (key->modifiers().testFlag(Qt::ControlModifier))
                    ShowConnectionProperties(GetSelectedConnectionName());
                else if (levelOf(node) == 0) {
                    ConnectToDBExecute();
                }
                return true;
            }
        } catch (...) {
            // Errors are shown here instead of leaving the event filter, and the key is consumed.
            FormControl::ShowException(std::current_exception());
            return true;
        }
    }
    if (watched == AllSearch && event->type() == QEvent::MouseButtonDblClick) {
        // The double-click menu offers only the invert-filter tick, at the cursor.
        QMenu menu;
        menu.addAction(InvertFilterAct);
        menu.exec(QCursor::pos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
