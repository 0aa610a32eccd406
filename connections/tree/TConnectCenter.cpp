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
#include "connections/skeletons/ObjectSkeletons.h"
#include "connections/tree/TreeImages.h"
#include "connections/tree/TreeSelection.h"
#include "foundation/settings/Cfg.h"
#include "foundation/settings/DataDir.h"
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/settings/SelectionKind.h"
#include "foundation/text/StrUtils.h"
#include "foundation/text/Translation.h"
#include "platform/ado/OdbcConnectionString.h"
#include "platform/ado/TADOConnection.h"
#include "platform/ado/TADOQuery.h"
#include "platform/ado/TField.h"
#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFileInfo>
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

constexpr int TableImage = 65;
constexpr int ViewImage = 122;
constexpr int ConnectionIndex = -1;

int imageOf(const QTreeWidgetItem *node)
{
    return node->data(0, TConnectCenter::ImageRole).toInt();
}

void setImage(QTreeWidgetItem *node, int image, int stateImage)
{
    node->setData(0, TConnectCenter::ImageRole, image);
    node->setData(0, TConnectCenter::StateImageRole, stateImage);
    node->setIcon(0, TreeImages::icon(image));
}

// One object of the tree: its caption is "owner.name", or the name alone; the table is the one it belongs to,
// where its category names one.
struct ListedName
{
    QString owner;
    QString name;
    QString table = QString();
    QString caption() const { return owner.isNull() ? name : owner + QLatin1Char('.') + name; }
};

QTreeWidgetItem *objectNode(const ListedName &listed, int image, int stateImage)
{
    auto *node = new QTreeWidgetItem(QStringList(listed.caption()));
    node->setData(0, TConnectCenter::OwnerRole, listed.owner);
    node->setData(0, TConnectCenter::NameRole, listed.name);
    if (!listed.table.isNull())
        node->setData(0, TConnectCenter::TableRole, listed.table);
    setImage(node, image, stateImage);
    if (image == TableImage || image == ViewImage)
        node->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return node;
}

// Names of one result, as the tree lists them: "owner.name" when an owner column is given, with the table of
// each when a table column is given; only consecutive equal names of one table collapse, so the SQL should
// order its rows.
QList<ListedName> listedNames(TADOQuery &query, const QString &nameColumn, const QString &ownerColumn, bool withOwner,
                              const QString &tableColumn = QString())
{
    TField *name = query.fieldByName(nameColumn);
    TField *owner = ownerColumn.isEmpty() ? nullptr : query.fieldByName(ownerColumn);
    TField *table = tableColumn.isEmpty() ? nullptr : query.fieldByName(tableColumn);
    QList<ListedName> names;
    names.reserve(int(query.recordCount()));
    for (query.first(); !query.eof(); query.next()) {
        ListedName value{QString(), name->asString()};
        if (owner && withOwner)
            value.owner = owner->asString().isNull() ? QStringLiteral("") : owner->asString();
        if (table)
            value.table = table->asString().isNull() ? QStringLiteral("") : table->asString();
        if (names.isEmpty() || value.caption() != names.back().caption() || value.table != names.back().table)
            names.append(value);
    }
    return names;
}

QStringList namesOf(TADOQuery &query, const QString &nameColumn, const QString &ownerColumn, bool withOwner)
{
    QStringList names;
    for (const ListedName &listed : listedNames(query, nameColumn, ownerColumn, withOwner))
        names.append(listed.caption());
    return names;
}

void openQuery(TADOQuery &query, const QString &sql)
{
    query.close();
    query.parameters().clear();
    query.setSql(sql);
    query.open();
}

// Owner and name of an owner-qualified caption; the whole caption is the name when there is no owner column.
void splitCaption(const QString &caption, bool hasOwner, QString &owner, QString &name)
{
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
        QMimeData *data = QTreeWidget::mimeData(items);
        if (!data)
            return nullptr;
        QStringList captions;
        for (const QTreeWidgetItem *item : items)
            captions.append(item->text(0));
        data->setText(captions.join(QLatin1Char('\n')));
        return data;
    }

    void startDrag(Qt::DropActions) override { QTreeWidget::startDrag(Qt::CopyAction); }
};

} // namespace

TConnectCenter::Host &TConnectCenter::host()
{
    static Host instance;
    return instance;
}

TConnectCenter::TConnectCenter(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ConnectCenter"));
    setWindowTitle(translated("My connections"));
    Selected = new TADOConnection(this);
    Selected->setReadOnly(true);
    qry = new TADOQuery(this);
    qry->setConnection(Selected);
    qry->setLockType(TLockType::ltReadOnly);
    TreeQry = new TADOQuery(this);
    TreeQry->setConnection(Selected);
    TreeQry->setLockType(TLockType::ltReadOnly);

    toolBar = new QToolBar(this);
    toolBar->setIconSize(QSize(16, 16));
    AllSearch = new QLineEdit(this);
    AllSearch->setObjectName(QStringLiteral("AllSearch"));
    AllSearch->setPlaceholderText(translated("Filter..."));
    AllSearch->setClearButtonEnabled(true);
    AllSearch->installEventFilter(this);
    QAction *apply = AllSearch->addAction(style()->standardIcon(QStyle::SP_ArrowRight), QLineEdit::TrailingPosition);
    apply->setToolTip(translated("Apply filter"));
    ConnectLst = new ObjectTree(this);
    ConnectLst->setObjectName(QStringLiteral("ConnectLst"));
    ConnectLst->setHeaderHidden(true);
    ConnectLst->setUniformRowHeights(true);
    ConnectLst->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ConnectLst->setDragEnabled(true);
    ConnectLst->setContextMenuPolicy(Qt::CustomContextMenu);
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
                if (node->childCount() > 0 || levelOf(node) != 2)
                    return;
                if (imageOf(node) == TableImage)
                    ExpandTableColumns(node);
                else if (imageOf(node) == ViewImage)
                    ExpandViewColumns(node);
            }));
    connect(ConnectLst, &QTreeWidget::itemDoubleClicked, this,
            guarded([this](QTreeWidgetItem *, int) { ConnectionPropertiesExecute(); }));
    connect(ConnectLst, &QWidget::customContextMenuRequested, this, guarded([this](const QPoint &pos) {
                QTreeWidgetItem *node = ConnectLst->itemAt(pos);
                if (!node)
                    return;
                if (node != ConnectLst->currentItem())
                    ConnectLst->setCurrentItem(node);
                else
                    ShowNodeInfo(node);
                if (QMenu *menu = currentMenu())
                    menu->popup(ConnectLst->viewport()->mapToGlobal(pos));
            }));

    SchemaFile::installShipped();
    FillConnectionTree(ConnectLst, QString());
    // A data folder that cannot be read must not keep the pane from being created.
    SlotGuard::run([this] { LoadData(); });
}

TConnectCenter::~TConnectCenter() = default;

QAction *TConnectCenter::addCommand(const QString &name, const char *caption, const char *hint,
                                    const QKeySequence &shortcut, void (TConnectCenter::*handler)(), bool checkable)
{
    ActionSpec def;
    def.name = name;
    def.caption = translated(caption);
    def.hint = *hint ? translated(hint) : QString();
    def.shortcut = shortcut;
    def.checkable = checkable;
    def.handler = [this, handler](QAction *) { (this->*handler)(); };
    QAction *action = Actions->add(def);
    // Shortcuts of a docked pane act only while the pane has the focus.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    return action;
}

QAction *TConnectCenter::addMainCommand(const QString &commandName, const char *caption)
{
    auto *action = new QAction(translated(caption), this);
    action->setObjectName(commandName);
    connect(action, &QAction::triggered, this, guarded([this, commandName] {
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
    Actions = new ActionTable(this);
    // In this order: of two commands with one key, the first one listed keeps it.
    QAction *connectDb =
        addCommand("ConnectToDB", "Connect", "Connect to database", Qt::CTRL | Qt::Key_O, &Self::ConnectToDBExecute);
    QAction *disconnect = addCommand("DisconnectFormDB", "Disconnect", "Disconnect from database", Qt::CTRL | Qt::Key_D,
                                     &Self::DisconnectFormDBExecute);
    QAction *connectAll = addCommand("ConnectToAll", "Connect to All", "", {}, &Self::ConnectToAllExecute);
    QAction *changeLogin = addCommand("ChangeLogin", "Connect with another login", "Change login",
                                      Qt::CTRL | Qt::ALT | Qt::Key_O, &Self::ChangeLoginExecute);
    QAction *autoConnect =
        addCommand("ConnectAfterStart", "Autoconnect after startup", "", {}, &Self::ConnectAfterStartExecute, true);
    QAction *onStartup = addCommand("ConnectAfterStartup", "Connect on startup", "Connect on startup", {},
                                    &Self::ConnectAfterStartupExecute, true);
    onStartup->setChecked(Cfg::GetBool(FormControl::ConnectAfterStartSetting, false));
    QAction *wizard = addCommand("ConnectionWizard", "Connection Wizard", "Create a new connection",
                                 Qt::CTRL | Qt::ALT | Qt::Key_W, &Self::ConnectionWizardExecute);
    QAction *create = addCommand("CreateConnection", "Create connection", "Create connection",
                                 Qt::CTRL | Qt::ALT | Qt::Key_N, &Self::CreateConnectionExecute);
    QAction *odbc = addCommand("CreateODBCconnection", "Create ODBC connection", "Create a new ODBC connection",
                               Qt::CTRL | Qt::ALT | Qt::Key_O, &Self::CreateODBCconnectionExecute);
    QAction *remove = addCommand("DeleteConnection", "Delete connection", "Delete connection",
                                 Qt::CTRL | Qt::ALT | Qt::Key_D, &Self::DeleteConnectionExecute);
    QAction *import = addCommand("ImportConnection", "Import connection", "Import ...", Qt::CTRL | Qt::ALT | Qt::Key_I,
                                 &Self::ImportConnectionExecute);
    QAction *exportUdl = addCommand("ExportTOUDL", "Export connection", "Export ...", Qt::CTRL | Qt::ALT | Qt::Key_E,
                                    &Self::ExportTOUDLExecute);
    QAction *rename = addCommand("RenameConnection", "Rename connection", "Rename connection",
                                 Qt::SHIFT | Qt::CTRL | Qt::Key_F2, &Self::RenameConnectionExecute);
    QAction *clone = addCommand("DublicateConnection", "Clone connection", "Create copy of this connection",
                                Qt::SHIFT | Qt::CTRL | Qt::Key_D, &Self::DublicateConnectionExecute);
    QAction *refresh = addCommand("RefreshConnectionList", "Refresh connection list", "Refresh connection list",
                                  Qt::CTRL | Qt::Key_F5, &Self::RefreshConnectionListExecute);
    QAction *information = addCommand("ConnectDescription", "Connection information", "Gets connection description",
                                      Qt::SHIFT | Qt::CTRL | Qt::Key_F1, &Self::ConnectDescriptionExecute);
    QAction *properties = addCommand("ConnectionProperties", "Connection properties", "Shows connection properties",
                                     Qt::ALT | Qt::Key_Return, &Self::ConnectionPropertiesExecute);
    addCommand("ConnectionPropertiesX", "Properties", "", {}, &Self::ConnectionPropertiesXExecute);
    addCommand("ChangeLoginX", "Connect with another login", "Change login", {}, &Self::ChangeLoginXExecute);
    QAction *copyText = addCommand("CopyText", "CopyText", "Copy text", {}, &Self::CopyTextExecute);
    QAction *expand = addCommand("treeExpand", "Expand tree", "Expand tree", {}, &Self::treeExpandExecute);
    QAction *collapse = addCommand("treeColapse", "Colapse tree", "Colapse tree", {}, &Self::treeColapseExecute);
    QAction *newObject = addCommand("NewObject", "New", "", {}, &Self::NewObjectExecute);
    QAction *update = addCommand("UpdateItem", "Update", "", {}, &Self::UpdateItemExecute);
    QAction *count = addCommand("CalculateRec", "Records count", "Get records count", {}, &Self::CalculateRecExecute);
    // The filter reads the tick when it runs; choosing the command only flips it.
    ActionSpec invert;
    invert.name = QStringLiteral("InvertFilterAct");
    invert.caption = translated("Invert filter");
    invert.hint = translated("Invert filter");
    invert.checkable = true;
    InvertFilterAct = Actions->add(invert);

    connectDb->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    disconnect->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));
    properties->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    create->setIcon(style()->standardIcon(QStyle::SP_FileDialogNewFolder));
    remove->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    odbc->setIcon(style()->standardIcon(QStyle::SP_DriveNetIcon));
    wizard->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    expand->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    collapse->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    copyText->setIcon(style()->standardIcon(QStyle::SP_FileIcon));

    // A null entry is a separator.
    QAction *const sep = nullptr;
    const auto fill = [](QWidget *target, std::initializer_list<QAction *> entries) {
        for (QAction *entry : entries) {
            if (!entry) {
                entry = new QAction(target);
                entry->setSeparator(true);
            }
            target->addAction(entry);
        }
    };
    fill(toolBar, {connectDb, disconnect, sep, properties, sep, create, remove, odbc, wizard, sep, expand, collapse,
                   sep, copyText});

    ConMnu = new QMenu(this);
    ConMnu->setObjectName(QStringLiteral("ConMnu"));
    QAction *schemaBuilderCommand = addMainCommand(QStringLiteral("TreeFilter"), "Schema builder");
    QAction *odbcConfigurator = addMainCommand(QStringLiteral("LOADODBC"), "ODBC configurator");
    fill(ConMnu, {connectDb,
                  disconnect,
                  sep,
                  connectAll,
                  changeLogin,
                  sep,
                  autoConnect,
                  sep,
                  wizard,
                  create,
                  odbc,
                  sep,
                  remove,
                  sep,
                  import,
                  exportUdl,
                  sep,
                  rename,
                  clone,
                  sep,
                  refresh,
                  sep,
                  information,
                  sep,
                  schemaBuilderCommand,
                  properties,
                  sep,
                  expand,
                  collapse,
                  sep,
                  odbcConfigurator});
    connect(ConMnu, &QMenu::aboutToShow, this,
            guarded([this, autoConnect] { ConnectionCommands::UpdateConnectAfterStartTick(*this, autoConnect); }));

    GroupMenu = new QMenu(this);
    GroupMenu->setObjectName(QStringLiteral("GroupMenu"));
    GroupMenu->addAction(newObject);
    GroupMenu->addAction(update);
    GroupMenu->addAction(count);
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
    GroupIcon = SchemaCategories::groupIcon(k);
    ItemImage = SchemaCategories::itemImage(k);
}

int TConnectCenter::levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

QString TConnectCenter::captionName(const QString &caption)
{
    const qsizetype cut = caption.indexOf(QLatin1String(" ("));
    return StrUtils::TrimRightSpaces(cut < 0 ? caption : caption.left(cut));
}

QString TConnectCenter::PrepareScript(const QString &text)
{
    const auto &expand = FormFactory::host().expandMacros;
    return expand ? expand(text) : text;
}

// Opening and building

void TConnectCenter::OpenConnection(const QString &ConnectionName)
{
    if (!PrepareConnection(ConnectionName))
        throw ConnectionError(translated("The connection \"%1\" is not stored.").arg(ConnectionName));
    if (!Selected->connected())
        return;
    // Only a connection node may receive the groups: an object named like the connection must not.
    QTreeWidgetItem *node = nullptr;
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
    ConnectLst->setCurrentItem(node);
    AutoOpen(GetSchemaName());
    node->setExpanded(true);
}

bool TConnectCenter::PrepareConnection(const QString &ConnectionName)
{
    if (ConnectionName.isEmpty() || !RegKeyExistsHKCU(ConnectionKey(ConnectionName)))
        return false;
    try {
        QString connectionString = GetConnectionString(ConnectionName);
        // The login stays in the string, so that re-openings of this connection keep it.
        if (m_login)
            connectionString = OdbcConnectionString::withLogin(OdbcConnectionString::fromAdo(connectionString),
                                                               m_login->user, m_login->password);
        m_openedName.clear();
        Selected->close();
        Selected->setConnectionString(connectionString);
        Selected->open();
        m_openedName = ConnectionName;
    } catch (const std::exception &e) {
        throw ConnectionError(translated("Database connection error.") + QStringLiteral("\r\n") +
                              QString::fromUtf8(e.what()));
    }
    return true;
}

void TConnectCenter::OpenConnectionAs(const QString &ConnectionName, const QString &User, const QString &Password)
{
    const Login login{User, Password};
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
    m_openedName.clear();
    Selected->close();
    Selected->setConnectionString(ConnectStr);
    Selected->open();
}

void TConnectCenter::AutoOpen(const QString &Schema)
{
    const QDateTime start = QDateTime::currentDateTime();
    int errors = 0;
    if (QTreeWidgetItem *node = GetSelectedConnection()) {
        ConnectLst->setUpdatesEnabled(false);
        qDeleteAll(node->takeChildren());
        LoadSchema(Schema);
        for (int k = 1; k <= SchemaCategories::Count; ++k) {
            try {
                BuildTree(node, Schema, k);
            } catch (const std::exception &) {
                ++errors;
            }
        }
        ConnectLst->setUpdatesEnabled(true);
    }
    const QDateTime end = QDateTime::currentDateTime();
    Cfg::SetString(QStringLiteral("Load time"),
                   QStringLiteral("Load time %1 %2")
                       .arg(StrUtils::ElapsedTimeText(start, end),
                            errors > 0 ? QStringLiteral(" Errors : ") + QString::number(errors) : QString()));
    Cfg::SetInt(QStringLiteral("Load time in second"), qint32(start.secsTo(end)));
}

void TConnectCenter::BuildTree(QTreeWidgetItem *Connectnode, const QString &Schema, int ItmIndex)
{
    const QString caption = GetObjName(ItmIndex);
    if (Cfg::GetBool(caption + SchemaSettings::OpenSuffix, false))
        GenerateTreeGroup(Connectnode, Schema, caption, ItmIndex);
    else
        DeleteTreeGroup(Connectnode, caption.toUpper());
}

void TConnectCenter::GenerateTreeGroup(QTreeWidgetItem *Node, const QString &, const QString &ItemName, int ItmIndex)
{
    if (!Selected->connected() || !Node)
        return;
    int groupIcon = 0, itemImage = 0;
    GetImageIndexes(ItmIndex, groupIcon, itemImage);
    auto *group = new QTreeWidgetItem(Node, QStringList(ItemName));
    setImage(group, groupIcon, groupIcon);
    bool direct = false;
    if (ItemName == QLatin1String("Tables"))
        direct = Cfg::GetBool(SchemaSettings::TableDirect, false);
    else if (ItemName == QLatin1String("Procedures"))
        direct = Cfg::GetBool(SchemaSettings::ProcDirect, false);
    try {
        direct ? addCatalogItems(group, ItemName, itemImage) : addQueryItems(group, ItemName, itemImage);
        group->setText(0, QStringLiteral("%1 (%2)").arg(group->text(0)).arg(group->childCount()));
    } catch (const std::exception &e) {
        group->setText(0, QStringLiteral("%1 (Error: %2)").arg(group->text(0), QString::fromUtf8(e.what())));
        Selected->close();
        Selected->open();
    }
}

void TConnectCenter::addQueryItems(QTreeWidgetItem *group, const QString &itemName, int image)
{
    openQuery(*TreeQry, PrepareScript(Cfg::GetString(itemName + SchemaSettings::SqlSuffix)));
    const QList<ListedName> names = listedNames(*TreeQry, Cfg::GetString(itemName + SchemaSettings::NameSuffix),
                                                Cfg::GetString(itemName + SchemaSettings::OwnerSuffix), true,
                                                Cfg::GetString(itemName + SchemaSettings::TableSuffix));
    const int state = group->data(0, StateImageRole).toInt();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(names.size());
    for (const ListedName &name : names)
        nodes.append(objectNode(name, image, state));
    group->addChildren(nodes);
}

void TConnectCenter::addCatalogItems(QTreeWidgetItem *group, const QString &itemName, int image)
{
    QStringList names;
    if (itemName.contains(QLatin1String("Tables")))
        Selected->GetTableNames(names, Cfg::GetBool(SchemaSettings::SysTables, false));
    else
        Selected->GetProcedureNames(names);
    const int state = group->data(0, StateImageRole).toInt();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(names.size());
    for (const QString &name : std::as_const(names))
        nodes.append(objectNode({QString(), name}, image, state));
    group->addChildren(nodes);
}

void TConnectCenter::DeleteTreeGroup(QTreeWidgetItem *Connectnode, const QString &ElName)
{
    // Only the connection's own group of that name goes; groups of other connections stay.
    for (int i = 0; Connectnode && i < Connectnode->childCount(); ++i) {
        if (Connectnode->child(i)->text(0).compare(ElName, Qt::CaseInsensitive) == 0) {
            delete Connectnode->takeChild(i);
            return;
        }
    }
}

QTreeWidgetItem *TConnectCenter::FindTreeItemByName(const QString &TreeName) const
{
    for (QTreeWidgetItemIterator it(ConnectLst); *it; ++it) {
        if ((*it)->text(0) == TreeName)
            return *it;
    }
    return nullptr;
}

bool TConnectCenter::CheckSQLCorrect(const QString &SqlText)
{
    openQuery(*qry, SqlText);
    return qry->active();
}

void TConnectCenter::LoadData()
{
    ConnectionCommands::LoadData(*this);
}

void TConnectCenter::ConnectDBAfterStartup()
{
    const QString list = ReadAutoConnectList();
    if (list.isEmpty())
        return;
    if (!list.contains(QLatin1Char(';'))) {
        OpenConnection(list);
        return;
    }
    for (const QString &name : SplitAutoConnectList(list)) {
        SlotGuard::run([&] { OpenConnection(name); });
    }
}

// Questions

QTreeWidgetItem *TConnectCenter::GetSelectedConnection() const
{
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
    if (name.isEmpty() || !ReadConnection(ConnectionKey(name), Cn))
        return false;
    Cn.Name = name;
    return true;
}

QString TConnectCenter::GetSchemaName() const
{
    TConnectInfo info;
    return GetInfo(info) ? info.Schema : QString();
}

void TConnectCenter::SelectConnectionByName(const QString &Cs)
{
    QTreeWidgetItem *last = nullptr;
    for (QTreeWidgetItemIterator it(ConnectLst); *it; ++it) {
        if ((*it)->text(0) == Cs)
            last = *it;
    }
    if (last)
        ConnectLst->setCurrentItem(last);
}

QTreeWidgetItem *TConnectCenter::FindConnectionNode(const QString &ConnectionName) const
{
    return FindTreeItemByName(ConnectionName);
}

bool TConnectCenter::IsConnectionExist(const QString &Cn) const
{
    return FindConnectionNode(Cn) != nullptr;
}

bool TConnectCenter::CheckConnectionExists(const QString &SearchText)
{
    return ConnectionCommands::CheckConnectionExists(*this, SearchText);
}

void TConnectCenter::GetFieldNames(const QString &Tablename, QStringList &Sr)
{
    QStringList names;
    Selected->GetFieldNames(Tablename, names);
    Sr.append(names);
}

namespace {

// Table names of a connection by its schema: the catalogue when the schema says so or has no table SQL.
QStringList tableNames(TADOConnection &connection, TADOQuery &query, const SchemaFile::Content &schema,
                       bool needFullName)
{
    const SchemaFile::Category &tables = schema.categories[1];
    QStringList names;
    if (schema.tableDirect || tables.sql.trimmed().isEmpty()) {
        connection.GetTableNames(names, schema.sysTables);
        return names;
    }
    openQuery(query, TConnectCenter::PrepareScript(tables.sql));
    return namesOf(query, tables.name, tables.owner, needFullName);
}

} // namespace

void TConnectCenter::GetTables(QStringList &TableNames, bool NeedFullName)
{
    TableNames.append(tableNames(*Selected, *TreeQry, SchemaFile::fromSettings(), NeedFullName));
}

void TConnectCenter::GetTablesFromConnection(QStringList &TableNames, const QString &Connection)
{
    TConnectInfo info;
    if (Connection.isEmpty() || !ReadConnection(ConnectionKey(Connection), info))
        throw ConnectionError(translated("The connection \"%1\" is not stored.").arg(Connection));
    TADOConnection connection;
    connection.setReadOnly(true);
    connection.setConnectionString(GetConnectionString(Connection));
    try {
        connection.open();
    } catch (const std::exception &e) {
        throw ConnectionError(translated("Database connection error.") + QStringLiteral("\r\n") +
                              QString::fromUtf8(e.what()));
    }
    const QString file = SchemaFile::path(info.Schema);
    const SchemaFile::Content schema =
        !info.Schema.isEmpty() && QFileInfo(file).isFile() ? SchemaFile::read(file) : SchemaFile::fromSettings();
    TADOQuery query;
    query.setConnection(&connection);
    TableNames.append(tableNames(connection, query, schema, true));
}

void TConnectCenter::GetColomnInfo(QString &Objname, QString &Objowner, QString &Sourcename, QString &Sql,
                                   const QString &NodeName) const
{
    Objname = Cfg::GetString(NodeName + SchemaSettings::NameSuffix);
    Objowner = Cfg::GetString(NodeName + SchemaSettings::OwnerSuffix);
    Sourcename = Cfg::GetString(NodeName + SchemaSettings::SourceSuffix);
    Sql = Cfg::GetString(NodeName + SchemaSettings::SqlSuffix);
}

void TConnectCenter::ViewObjSource(const QString &Column, const QString &Name)
{
    QString owner, name;
    splitCaption(Name, !Cfg::GetString(Column + SchemaSettings::OwnerSuffix).isEmpty(), owner, name);
    viewSource(Column, owner, name);
}

void TConnectCenter::ViewNodeSource(const QString &Column, const QTreeWidgetItem *Node)
{
    const QVariant name = Node->data(0, NameRole);
    if (name.isValid())
        viewSource(Column, Node->data(0, OwnerRole).toString(), name.toString(), Node->data(0, TableRole).toString());
    else
        ViewObjSource(Column, captionName(Node->text(0)));
}

void TConnectCenter::viewSource(const QString &Column, const QString &owner, const QString &name, const QString &table)
{
    try {
        QString nameColumn, ownerColumn, sourceColumn, sql;
        GetColomnInfo(nameColumn, ownerColumn, sourceColumn, sql, Column);
        if (sql.trimmed().isEmpty() || nameColumn.isEmpty() || sourceColumn.isEmpty())
            return;
        const QString tableColumn = table.isEmpty() ? QString() : Cfg::GetString(Column + SchemaSettings::TableSuffix);
        // The category's own SQL is wrapped, so that it may order its rows and name computed columns; the
        // object's name is bound, never spliced into the statement.
        QString inner = PrepareScript(sql).trimmed();
        while (inner.endsWith(QLatin1Char(';')))
            inner = inner.chopped(1).trimmed();
        QString text = QStringLiteral("select * from (\n%1\n) tree_object where %2 = ?").arg(inner, nameColumn);
        if (!owner.isEmpty())
            text += QStringLiteral(" and %1 = ?").arg(ownerColumn);
        if (!tableColumn.isEmpty())
            text += QStringLiteral(" and %1 = ?").arg(tableColumn);
        TreeQry->close();
        TreeQry->setSql(text);
        TreeQry->parameters().clear();
        TreeQry->parameters().createParameter(QStringLiteral("name"), TFieldType::ftWideString,
                                              TParameterDirection::pdInput, int(name.size()), name);
        if (!owner.isEmpty())
            TreeQry->parameters().createParameter(QStringLiteral("owner"), TFieldType::ftWideString,
                                                  TParameterDirection::pdInput, int(owner.size()), owner);
        if (!tableColumn.isEmpty())
            TreeQry->parameters().createParameter(QStringLiteral("table"), TFieldType::ftWideString,
                                                  TParameterDirection::pdInput, int(table.size()), table);
        TreeQry->open();
        TField *source = TreeQry->findField(sourceColumn);
        TreeQry->first();
        const QString text2 = source && !TreeQry->eof() ? source->asString() : QString();
        TreeQry->close();
        TreeQry->parameters().clear();
        // A source is shown to be read, never run on its own.
        if (!text2.isEmpty())
            FormFactory::SQLUpdate(text2, QString(), true);
    } catch (const std::exception &) {
        // No source to show: the object keeps its place in the tree and nothing else happens.
    }
}

void TConnectCenter::OpenSchema(const QString &Schema)
{
    TSchemaConfForm *builder = schemaBuilder();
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
    for (QTreeWidgetItemIterator it(ConnectLst); *it; ++it) {
        if ((*it)->text(0).contains(SearchText, Qt::CaseInsensitive)) {
            ConnectLst->setCurrentItem(*it);
            ConnectLst->scrollToItem(*it);
            return;
        }
    }
}

// Reactions to a node

QString TConnectCenter::menuNameOf(int image) const
{
    switch (image) {
    case ConnectionIndex:
        return QStringLiteral("ConMnu");
    case 0:
        return QStringLiteral("ProcMenu");
    case 24:
        return QStringLiteral("SourceMenu");
    case 28:
        return QStringLiteral("SeqMenu");
    case 30:
        return QStringLiteral("TSMenu");
    case TableImage:
        return QStringLiteral("TablesMenu");
    case 66:
        return QStringLiteral("SynMenu");
    case 78:
        return QStringLiteral("PackMenu");
    case 79:
        return QStringLiteral("PKBODYMenu");
    case ViewImage:
        return QStringLiteral("ViewMenu");
    case 137:
        return QStringLiteral("RoleMenu");
    case 146:
        return QStringLiteral("IndexMenu");
    case 150:
        return QStringLiteral("UserMenu");
    // Key columns are columns too.
    case TreeImages::Column:
    case TreeImages::PrimaryKeyColumn:
    case TreeImages::ReferencedColumn:
        return QStringLiteral("ColumnMenu");
    case 163:
        return QStringLiteral("TriggerMenu");
    default:
        return QStringLiteral("GroupMenu");
    }
}

QMenu *TConnectCenter::currentMenu() const
{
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
    if (level == 2) {
        publishNode(SchemaCategories::selectionKind(captionName(node->parent()->text(0))), node);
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
    ObjectIndex = level == 0 ? ConnectionIndex : imageOf(Node);
    publishSelection(Node);
    const QString kind = level == 0 ? QString() : captionName(Node->parent()->text(0));
    m_menuName = menuNameOf(ObjectIndex);
    if (ObjectIndex == ConnectionIndex) {
        TConnectInfo info;
        ReadConnection(ConnectionKey(Node->text(0)), info);
        desc->setPlainText(translated("Connection : ") + QLatin1Char(' ') + Node->text(0) + QStringLiteral("\r\n") +
                           translated("Description : ") + QLatin1Char(' ') +
                           (info.Description.isEmpty() ? translated("EMPTY") : info.Description));
    } else if (m_menuName == QLatin1String("GroupMenu")) {
        desc->setPlainText(translated("Group : ") + QLatin1Char(' ') + Node->text(0));
        for (QAction *action : GroupMenu->actions()) {
            if (action->objectName() == QLatin1String("CalculateRec"))
                action->setVisible(Node->text(0).toUpper().contains(QLatin1String("TABLE")));
        }
    } else {
        desc->setPlainText(translated("Group :") + QLatin1Char(' ') + kind + QStringLiteral(" \r\n") +
                           translated("Selected :") + QLatin1Char(' ') + Node->text(0) + QLatin1Char(' '));
    }
    if (level == 2 && Node->childCount() == 0) {
        if (ObjectIndex == TableImage)
            ExpandTableColumns(Node);
        else if (ObjectIndex == ViewImage)
            ExpandViewColumns(Node);
    }
}

void TConnectCenter::ensureConnectionOf(QTreeWidgetItem *node)
{
    const QTreeWidgetItem *top = node;
    while (top->parent())
        top = top->parent();
    // Opening again costs a login: only when the pane's connection is on another connection or closed.
    if (!Selected->connected() || !ConnectionName::same(m_openedName, top->text(0)))
        PrepareConnection(top->text(0));
}

QString TConnectCenter::listedName(const QTreeWidgetItem *node, const SqlNames &names)
{
    const QVariant name = node->data(0, NameRole);
    if (!name.isValid())
        return captionName(node->text(0));
    const QString owner = node->data(0, OwnerRole).toString();
    const QString part = names.part(name.toString());
    return owner.isEmpty() ? part : names.part(owner) + QLatin1Char('.') + part;
}

QString TConnectCenter::listedName(const QTreeWidgetItem *node) const
{
    if (!Selected || !Selected->connected())
        return captionName(node->text(0));
    return listedName(node, SqlNames::of(Selected));
}

void TConnectCenter::ExpandTableColumns(QTreeWidgetItem *Node)
{
    qDeleteAll(Node->takeChildren());
    QStringList columns;
    CatalogKeys::KeyColumns keys;
    try {
        ensureConnectionOf(Node);
        const QString table = listedName(Node);
        GetFieldNames(table, columns);
        keys = CatalogKeys::ReadKeyColumns(*Selected, table);
    } catch (const std::exception &) {
        // A table whose columns cannot be listed stays without children.
        return;
    }
    QList<QTreeWidgetItem *> nodes;
    for (const QString &column : std::as_const(columns)) {
        const int image = keys.isPrimary(column)      ? TreeImages::PrimaryKeyColumn
                          : keys.isReferenced(column) ? TreeImages::ReferencedColumn
                                                      : TreeImages::Column;
        nodes.append(objectNode({QString(), column}, image, image));
    }
    Node->addChildren(nodes);
}

void TConnectCenter::ExpandViewColumns(QTreeWidgetItem *Node)
{
    qDeleteAll(Node->takeChildren());
    QStringList columns;
    try {
        ensureConnectionOf(Node);
        GetFieldNames(listedName(Node), columns);
    } catch (const std::exception &) {
        // A view whose columns cannot be listed stays without children.
        return;
    }
    QList<QTreeWidgetItem *> nodes;
    for (const QString &column : std::as_const(columns))
        nodes.append(objectNode({QString(), column}, TreeImages::Column, TreeImages::Column));
    Node->addChildren(nodes);
}

void TConnectCenter::ObjectDefaultAction(QTreeWidgetItem *Node)
{
    if (!Node || levelOf(Node) == 0)
        return;
    const QString name = captionName(Node->text(0));
    const QString group = Node->parent() ? captionName(Node->parent()->text(0)) : QString();
    QString skeleton;
    switch (imageOf(Node)) {
    case 0: // an existing procedure, function, package or body: its code, never a replacing skeleton
    case 78:
    case 79:
        ViewNodeSource(group, Node);
        return;
    case 28:
        skeleton = ObjectSkeletons::SequenceSkeleton(name);
        break;
    case 66:
        skeleton = ObjectSkeletons::SynonymSkeleton(name);
        break;
    case ViewImage:
        skeleton = ObjectSkeletons::ViewSkeleton(name);
        break;
    case 137:
        skeleton = ObjectSkeletons::RoleSkeleton(name);
        break;
    case 146:
        skeleton = ObjectSkeletons::UniqueIndexSkeleton(name);
        break;
    case 150:
        skeleton = ObjectSkeletons::UserSkeleton(name);
        break;
    case 163:
        skeleton = ObjectSkeletons::TriggerSkeleton(name);
        break;
    case TableImage:
        switch (Cfg::GetInt(QStringLiteral("ClkEvent"), 0)) {
        case 0:
            skeleton = ObjectSkeletons::TableSkeleton(name);
            break;
        case 1:
            ensureConnectionOf(Node);
            FormFactory::CreateNewTableForm(listedName(Node), GetSelectedConnectionName(), QString());
            return;
        default:
            ensureConnectionOf(Node);
            FormFactory::SQLUpdate(QStringLiteral("SELECT * FROM ") + Selected->quoteIdentifier(listedName(Node)),
                                   GetSelectedConnectionName(), false);
            return;
        }
        break;
    default:
        return;
    }
    // A skeleton is for the user to complete: it never runs by itself.
    FormFactory::SQLUpdate(skeleton, QString(), true);
}

bool TConnectCenter::MatchesFilter(const QString &Caption) const
{
    const QString filter = AllSearch->text();
    const bool hit = filter.isEmpty() || Caption.contains(filter);
    return InvertFilterAct->isChecked() ? !hit : hit;
}

void TConnectCenter::ApplyFilter()
{
    QTreeWidgetItem *connection = GetSelectedConnection();
    if (!connection)
        return;
    ConnectLst->setUpdatesEnabled(false);
    for (int g = 0; g < connection->childCount(); ++g) {
        QTreeWidgetItem *group = connection->child(g);
        for (int i = group->childCount() - 1; i >= 0; --i) {
            if (!MatchesFilter(group->child(i)->text(0)))
                delete group->takeChild(i);
        }
        const QString caption = group->text(0);
        const qsizetype blank = caption.lastIndexOf(QLatin1Char(' '));
        const QString base = blank <= 0 ? caption : caption.left(blank);
        group->setText(0, QStringLiteral("%1 (%2)").arg(base).arg(group->childCount()));
    }
    ConnectLst->setUpdatesEnabled(true);
}

QString TConnectCenter::AppendNodeTexts(const QTreeWidgetItem *Node) const
{
    QString text = Node->text(0);
    const std::function<void(const QTreeWidgetItem *)> walk = [&](const QTreeWidgetItem *parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            text += QStringLiteral("\r\n") + parent->child(i)->text(0);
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
    if (!name.isEmpty())
        OpenConnection(name);
}

void TConnectCenter::DisconnectFormDBExecute()
{
    if (QTreeWidgetItem *node = GetSelectedConnection()) {
        ConnectLst->setCurrentItem(node);
        qDeleteAll(node->takeChildren());
    }
}

void TConnectCenter::ConnectToAllExecute()
{
    QStringList names;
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
    ShowConnectionWizard();
    RefreshConnectionListExecute();
}

void TConnectCenter::CreateConnectionExecute()
{
    ConnectionCommands::CreateConnection(*this);
}

void TConnectCenter::CreateODBCconnectionExecute()
{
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
    static const QHash<int, QString> commands{
        {21, "CreateView"},   {85, "NewUser"},     {87, "CreateTS"},        {165, "CreateFunction"},
        {166, "CreateIndex"}, {167, "CreatePack"}, {168, "CreatePackBody"}, {169, "NewProc"},
        {170, "RoleCreate"},  {171, "NewSQ"},      {172, "CreateSyn"},      {174, "CreateTr"},
    };
    if (host().runCommand)
        host().runCommand(commands.value(ObjectIndex, QStringLiteral("NewTable")));
}

void TConnectCenter::UpdateItemExecute()
{
    const int k = SchemaCategories::indexOfGroupIcon(ObjectIndex);
    QTreeWidgetItem *group = ConnectLst->currentItem();
    if (k == 0 || !group || levelOf(group) != 1)
        return;
    QTreeWidgetItem *connection = group->parent();
    // The group is rebuilt from its own connection and schema, not from whichever was opened last.
    TConnectInfo info;
    if (!PrepareConnection(connection->text(0)))
        throw ConnectionError(translated("The connection \"%1\" is not stored.").arg(connection->text(0)));
    ReadConnection(ConnectionKey(connection->text(0)), info);
    LoadSchema(info.Schema);
    const int place = connection->indexOfChild(group);
    delete connection->takeChild(place);
    const int before = connection->childCount();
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
    ensureConnectionOf(group);
    bool tryFast = true;
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem *child = group->child(i);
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
            if (key->key() == Qt::Key_Space && node) {
                ConnectionPropertiesExecute();
                return true;
            }
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && node) {
                if (key->modifiers().testFlag(Qt::ControlModifier))
                    ShowConnectionProperties(GetSelectedConnectionName());
                else if (levelOf(node) == 0) {
                    ConnectToDBExecute();
                }
                return true;
            }
        } catch (...) {
            FormControl::ShowException(std::current_exception());
            return true;
        }
    }
    if (watched == AllSearch && event->type() == QEvent::MouseButtonDblClick) {
        QMenu menu;
        menu.addAction(InvertFilterAct);
        menu.exec(QCursor::pos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
