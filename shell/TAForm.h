#pragma once

#include "foundation/controls/FindStrategy.h"
#include "shell/TDbFilter.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class ActionTable;
class MainCommands;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabWidget;
class QToolButton;
class TExSplitter;

// The main window: tool-window panes left (Pane), right (Rside) and bottom (BPane) around the centre
// (FullView), which holds the document strip PageBin and the welcome window. Its start-up and shutdown are
// run by FormControl.
class TAForm : public QMainWindow
{
    Q_OBJECT

public:
    explicit TAForm(QWidget *parent = nullptr);
    ~TAForm() override;

    QMenuBar *ActionMenuBar;
    QToolButton *AllClose;
    QTabWidget *Pane;
    TExSplitter *LeftSpl;
    QWidget *FullView;
    QTabWidget *PageBin;
    TExSplitter *RSplitter;
    QTabWidget *Rside;
    TExSplitter *BSplitter;
    QTabWidget *BPane;
    QStatusBar *Status;
    ActionTable *actLst = nullptr;
    // Builds the command list and the menus, and dispatches every command to its handler.
    MainCommands *Commands = nullptr;
    // The tab strip's menu.
    QMenu *ControlMenu = nullptr;
    QMenu *CopyPasteMenu = nullptr;
    QMenu *SelectTypeMenu = nullptr;
    // The menu of the document windows' connection lists.
    QMenu *TopMenu = nullptr;

    FindStrategy FindStrategePattern;
    // Set once the one-time start-up of the first show has run.
    bool ShowForm = false;
    std::unique_ptr<TDbFilter> Filter;

    // The tool windows by component name ("HistoryForm", "ConnectCenter", ...); nullptr when absent.
    QWidget *toolWindow(const QString &name) const;
    void setToolWindow(const QString &name, QWidget *window);
    QWidget *FWelcome() const { return toolWindow(QStringLiteral("WelcomeForm")); }
    // One of the three panes by its component name, without regard to case; nullptr for any other name.
    QTabWidget *pane(const QString &name) const;

    // The caption without the active tab (FormControl::ChangeCaption sets it).
    QString captionBase() const { return m_captionBase; }
    void setCaptionBase(const QString &caption);
    void UpdateMainCaption();
    void DEFullScreenUpdate();

    void FormSQLExecute();
    void FormLeftExecute();
    void FormFullExecute();
    void LeftSplDblClick();
    void RSplitterDblClick();
    void BSplitterDblClick();
    void PageBinChange(int index);

signals:
    // After the one-time start-up of the first show has run (also when it failed).
    void startupFinished();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createActions();
    void createPlaceholder();
    void PageBinMouseDown(int index);
    void layout(bool left, bool right, bool bottom, int state);

    QHash<QString, QPointer<QWidget>> m_toolWindows;
    QString m_captionBase;
    QLabel *m_emptyCentre = nullptr;
    bool m_shown = false;
    bool m_closed = false;
};
