#pragma once

#include "foundation/controls/IFindStrategy.h"
#include "shell/commandbrowser/MenuCommands.h"

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Menu hotkeys": every command of the main window's menus with its hot key, hint and menu; a double-click runs
// the command. It is also the search of the menus.
class TShotForm : public QDialog, public IFindStrategy
{
    Q_OBJECT

public:
    explicit TShotForm(QMenuBar *menu, QWidget *parent = nullptr);

    void CreateList(const QMenuBar *menu);
    void FormInitialization();
    // Runs every command with that caption.
    void ExecByName(const QString &MenuName, const QMenuBar *menu);
    // Opens the window filtered to the text; an open window keeps its list.
    void Find(const QString &Text) override;
    void FindClick();
    void ClearClick();
    void CountClick();

    QLineEdit *FindText;
    QPushButton *FindButton;
    QPushButton *ClearButton;
    QPushButton *CountButton;
    QTreeWidget *TreeMenu;
    QPlainTextEdit *EHint;
    QLineEdit *Htext;
    QPushButton *CloseButton;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill(const QList<MenuRow> &rows);
    void rowClicked(QTreeWidgetItem *item);
    void rowDoubleClicked(QTreeWidgetItem *item);

    QPointer<QMenuBar> m_menu;
};
