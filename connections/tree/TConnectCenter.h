#pragma once

#include "connections/TConnectInfo.h"
#include "connections/schema/ObjectKind.h"
#include "connections/tree/SchemaBrowser.h"
#include "foundation/controls/IFindStrategy.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class ActionTable;
struct SqlNames;
class QAction;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TADOConnection;
class TSchemaConfForm;

// The "My connections" pane: the stored connections and, for an opened one, its objects grouped by the
// categories of its schema file, down to the columns of tables and views with their key roles. The pane is the
// tree over a SchemaBrowser, which holds the connection and reads the database; other windows ask the browser
// for table and column lists, sources and scripts, and the pane for the selected object.
class TConnectCenter : public QWidget, public IFindStrategy
{
    Q_OBJECT

public:
    explicit TConnectCenter(QWidget *parent = nullptr);
    ~TConnectCenter() override;

    // What the pane asks of the main window; unset entries do nothing.
    struct Host
    {
        // The main window's object-tree pop-up of that name ("TablesMenu", ...).
        std::function<QMenu *(const QString &menuName)> objectMenu;
        // Runs the main window's command of that name ("NewTable", "CreateView", ...).
        std::function<void(const QString &commandName)> runCommand;
    };
    static Host &host();

    // Roles of the tree's items: the image number, and the group's icon carried as state image.
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int StateImageRole = Qt::UserRole + 2;
    // The owner and name an object node was listed under; its caption joins them with a dot.
    static constexpr int OwnerRole = Qt::UserRole + 3;
    static constexpr int NameRole = Qt::UserRole + 4;
    // The table an object node was listed under, where its category names one (a PostgreSQL trigger).
    static constexpr int TableRole = Qt::UserRole + 5;
    // What a node stands for (an ObjectKind), and the category of a group or object node.
    static constexpr int KindRole = Qt::UserRole + 6;
    static constexpr int CategoryRole = Qt::UserRole + 7;
    // A node without the kind role is told by its images.
    static ObjectKind kindOf(const QTreeWidgetItem *node);
    // The category of a group or object node; 0 for a connection or column, or a node the pane did not build.
    static int categoryOf(const QTreeWidgetItem *node);
    // A group node's category caption; without a category, its caption up to the count.
    static QString groupCaption(const QTreeWidgetItem *group);
    // An object node's caption as listed, without the count a records count appends; without the parts it was
    // listed under, its caption up to the count.
    static QString listedCaption(const QTreeWidgetItem *node);
    // The caption of the group the selected node sits in; empty unless an object is selected.
    QString selectedGroupCaption() const;

    SchemaBrowser &browser() const { return *m_browser; }
    // The browser's connection.
    TADOConnection *Selected = nullptr;
    QTreeWidget *ConnectLst = nullptr;
    QPlainTextEdit *desc = nullptr;
    QLineEdit *AllSearch = nullptr;
    QToolBar *toolBar = nullptr;
    QAction *InvertFilterAct = nullptr;
    // The image of the node selected last; -1 for a connection.
    int ObjectIndex = -1;

    static QString GetObjName(int ObjIndex);
    static QString GenerateName(const QString &Caption);
    static bool LoadSchema(const QString &Fname);
    static void GetImageIndexes(int k, int &GroupIcon, int &ItemImage);
    static int levelOf(const QTreeWidgetItem *node);
    // A caption without the count or error that follows " (".
    static QString captionName(const QString &caption);
    // An object node's owner and name as listed, quoted part by part with names so that a dot inside a name stays
    // inside it; its caption when it was not listed with them.
    static QString listedName(const QTreeWidgetItem *node, const SqlNames &names);

    // Opening and building.
    void OpenConnection(const QString &ConnectionName);
    // False, and nothing changed, when the name is not stored. Open errors are "Database connection error."
    // with the provider's message.
    bool PrepareConnection(const QString &ConnectionName);
    // OpenConnection under another login, for this one opening.
    void OpenConnectionAs(const QString &ConnectionName, const QString &User, const QString &Password);
    void OpenConnectionByName(const QString &ConnectStr);
    void AutoOpen(const QString &Schema);
    void BuildTree(QTreeWidgetItem *Connectnode, const QString &Schema, int ItmIndex);
    void GenerateTreeGroup(QTreeWidgetItem *Node, const QString &Schema, const QString &ItemName, int ItmIndex);
    void DeleteTreeGroup(QTreeWidgetItem *Connectnode, const QString &ElName);
    QTreeWidgetItem *FindTreeItemByName(const QString &TreeName) const;
    bool CheckSQLCorrect(const QString &SqlText);
    // The connection names of the start-up list "cname", opened in turn.
    void ConnectDBAfterStartup();
    // Takes over the data folder's connection files (at creation).
    void LoadData();

    // Questions.
    QTreeWidgetItem *GetSelectedConnection() const;
    QString GetSelectedConnectionName() const;
    bool GetInfo(TConnectInfo &Cn) const;
    QString GetSchemaName() const;
    void SelectConnectionByName(const QString &Cs);
    // Selects the connection node of that name; an object named like the connection is not the connection.
    void selectConnectionNode(const QString &name);
    // Lists the stored connections again, as nodes without their groups.
    void refillConnections();
    QTreeWidgetItem *currentNode() const;
    QTreeWidgetItem *FindConnectionNode(const QString &ConnectionName) const;
    bool IsConnectionExist(const QString &Cn) const;
    // True, after the "Connection is exists!" box, when the name is taken.
    bool CheckConnectionExists(const QString &SearchText);
    void GetFieldNames(const QString &Tablename, QStringList &Sr);
    void GetTables(QStringList &TableNames, bool NeedFullName);
    void GetTablesFromConnection(QStringList &TableNames, const QString &Connection);
    void ViewObjSource(const QString &Column, const QString &Name);
    // The same for a node of the tree, by the owner and name it was listed under.
    void ViewNodeSource(const QString &Column, const QTreeWidgetItem *Node);
    void OpenSchema(const QString &Schema);
    void Find(const QString &SearchText) override;
    void GetColomnInfo(QString &Objname, QString &Objowner, QString &Sourcename, QString &Sql,
                       const QString &NodeName) const;

    // Reactions to a node.
    void ShowNodeInfo(QTreeWidgetItem *Node);
    void ExpandTableColumns(QTreeWidgetItem *Node);
    void ExpandViewColumns(QTreeWidgetItem *Node);
    void ObjectDefaultAction(QTreeWidgetItem *Node);
    bool MatchesFilter(const QString &Caption) const;
    void ApplyFilter();
    QString AppendNodeTexts(const QTreeWidgetItem *Node) const;

    // Commands.
    void ConnectToDBExecute();
    void DisconnectFormDBExecute();
    void ConnectToAllExecute();
    void ChangeLoginExecute();
    void ConnectAfterStartExecute();
    void ConnectAfterStartupExecute();
    void ConnectionWizardExecute();
    void CreateConnectionExecute();
    void CreateODBCconnectionExecute();
    void DeleteConnectionExecute();
    void ImportConnectionExecute();
    void ExportTOUDLExecute();
    void RenameConnectionExecute();
    void DublicateConnectionExecute();
    void RefreshConnectionListExecute();
    void ConnectDescriptionExecute();
    void ConnectionPropertiesExecute();
    void ConnectionPropertiesXExecute();
    void ChangeLoginXExecute();
    void CopyTextExecute();
    void treeExpandExecute();
    void treeColapseExecute();
    void NewObjectExecute();
    void UpdateItemExecute();
    void CalculateRecExecute();

    // The builder window, created on first use.
    TSchemaConfForm *schemaBuilder();
    // The menu the tree shows for the node selected now (the pane's own, or the main window's by name).
    QMenu *currentMenu() const;
    QMenu *ConMnu = nullptr;
    QMenu *GroupMenu = nullptr;
    // Every command of the pane, by its action name ("ConnectToDB", ...).
    ActionTable *Actions = nullptr;
    QAction *action(const QString &name) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createActions();
    // The connection node's menu entry for a main window command, run through the host.
    QAction *addMainCommand(const QString &commandName, const char *caption);
    void ensureConnectionOf(QTreeWidgetItem *node);
    // An object node's owner and name as listed, quoted part by part for the pane's open connection so that a
    // dot inside a name stays inside it; its caption when it was not listed with them.
    QString listedName(const QTreeWidgetItem *node) const;
    // Opens the source of the object of a category with that owner and name, of that table where the category
    // names one (empty: any).
    void viewSource(const QString &Column, const QString &owner, const QString &name, const QString &table = QString());
    void publishSelection(QTreeWidgetItem *node);
    static QString menuNameOf(const QTreeWidgetItem *node);

    std::unique_ptr<SchemaBrowser> m_browser;
    // The login of the one opening that OpenConnectionAs asks for.
    const SchemaBrowser::Login *m_login = nullptr;
    // What the node selected last stands for, and its category; "New" and "Update" act on them.
    ObjectKind m_selectedKind = ObjectKind::None;
    int m_selectedCategory = 0;
    QString m_menuName;
    TSchemaConfForm *m_builder = nullptr;
};
