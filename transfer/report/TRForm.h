#pragma once

#include "foundation/controls/IFindStrategy.h"

#include <QString>
#include <QWidget>

class ActionTable;
class QAction;
class QKeyEvent;
class QMenu;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

// The "Reports" pane: everything below the data folder's "reports" folder as a tree. Selecting an entry opens it:
// a report file in the report builder, anything else in its own program. Files can be renamed and deleted here,
// and the main window's "Find in reports" searches the entries' names.
class TRForm : public QWidget, public IFindStrategy
{
    Q_OBJECT

public:
    static inline const QString ComponentName = QStringLiteral("RForm");
    static constexpr int FolderImage = 113;
    static constexpr int FileImage = 176;
    static constexpr int ImageRole = Qt::UserRole;

    explicit TRForm(QWidget *parent = nullptr);
    ~TRForm() override;

    // Docks the pane in the main window's right-hand pane at start-up.
    static void registerWindow();
    // The main window's pane; nullptr without one.
    static TRForm *panel();
    // Shows the pane, or hides it when it is showing (the main window's "Reports").
    static void ToggleReports();

    QTreeWidget *CodeTree = nullptr;
    QToolBar *toolBar = nullptr;
    QMenu *popupMenu = nullptr;
    ActionTable *Actions = nullptr;
    QAction *action(const QString &name) const;

    void Find(const QString &text) override;

    // The entry's names from its top entry down, joined by "/", and its file.
    static QString nodePath(const QTreeWidgetItem *node);
    static QString nodeFile(const QTreeWidgetItem *node);
    static int imageOf(const QTreeWidgetItem *node);

    void ReloadExecute();
    void ExpandAllExecute();
    void CollapseAllExecute();
    void RenameExecute();
    void DeleteExecute();
    void FindInTemplateExecute();
    void OpenEntry(const QTreeWidgetItem *node);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createActions();
    void fill(const QString &folder, QTreeWidgetItem *parent);
    bool paneKey(const QKeyEvent *event) const;

    bool m_loading = false;
};
