#pragma once

#include "foundation/controls/IFindStrategy.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ActionTable;
class QAction;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class SyntaxEditor;

// The "Code snippets" panel: the data folder's "templates" folder as a tree of snippet files, a read-only
// preview of the chosen one, and the commands that put a snippet into a new SQL editor, store the current
// script as a snapshot and keep the files. It also gives code completion the names of the snippets.
class TPatternForm : public QWidget, public IFindStrategy
{
    Q_OBJECT

public:
    static inline const QString ComponentName = QStringLiteral("PatternForm");
    static constexpr int FolderImage = 113;
    static constexpr int FileImage = 99;
    static constexpr int ImageRole = Qt::UserRole;

    explicit TPatternForm(QWidget *parent = nullptr);
    ~TPatternForm() override;

    // The snippets panel of the main window, the "New from template" dialog and the main window's
    // "Create SQL template" command.
    static void registerWindow();
    static TPatternForm *panel();
    static void showTemplateDialog();
    static void CreateSQLTemplate();

    QTreeWidget *CodeTree = nullptr;
    SyntaxEditor *CodeView = nullptr;
    QToolBar *toolBar = nullptr;
    QMenu *popupMenu = nullptr;
    ActionTable *Actions = nullptr;
    QAction *action(const QString &name) const;

    static QString GetTempaltesDir();
    // The texts of the nodes whose parent's text is exactly "Templates", in tree order.
    QStringList GetTemplates() const;
    void Find(const QString &text) override;
    void CreateNewSnapshot(const QString &script);

    // A node's path below the templates folder ("/" between the texts) and its file.
    static QString nodePath(const QTreeWidgetItem *node);
    static QString nodeFile(const QTreeWidgetItem *node);
    static int levelOf(const QTreeWidgetItem *node);
    // Shows the node's file in the preview when the file exists.
    void preview(QTreeWidgetItem *node);

    // Commands.
    void ReloadExecute();
    void ExpandAllExecute();
    void CollapseAllExecute();
    void DeleteTemplateExecute();
    void RenameTemplateExecute();
    void InsertTemplateExecute();
    void NewTemplateExecute();

signals:
    // A snippet went to a new SQL editor.
    void templateInserted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void fill(const QString &folder, QTreeWidgetItem *parent);
    // The panel's keys, taken before the main window's shortcuts while the panel has the focus.
    bool panelKey(const QKeyEvent *event) const;
    void runKey(const QKeyEvent *event);
};
