#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TADOConnection;
class TADOQuery;
class TCheckedTreeView;

// "Create DDL Script": a copy of the connection pane's object tree with check boxes; "Generate" writes the
// script of every ticked table, view, function, procedure, trigger and type (DdlScript: each after what it
// depends on) and a comment line for every other ticked node.
class TWzdDDLForm : public QDialog
{
    Q_OBJECT

public:
    explicit TWzdDDLForm(QWidget *parent = nullptr);

    // The CREATE TABLE script of one table from a query that holds "select * from " + TBName.
    static QString GenerateDDL(TADOQuery &TreeQry, const QString &TBName);

    // The tree copied on show (the connection pane's), and the open connection of a stored connection by
    // name. Unset: nothing is copied, and table nodes give comment lines only.
    std::function<const QTreeWidget *()> sourceTree;
    std::function<TADOConnection *(const QString &connectionName)> connectionFor;

    // Copies the source tree, ticks every node and expands all.
    void Reload();
    void GenerateClick();
    // The script "Generate" writes for the nodes as they are ticked now.
    QString script();

    TCheckedTreeView *DbTree;
    QPlainTextEdit *SQLMemo;
    QProgressBar *PBar;
    QPushButton *GenerateBtn;
    QPushButton *CloseBtn;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // A comment line for every ticked node of one connection that the script does not write, then the script
    // of its ticked objects; index counts the nodes walked for the progress bar.
    QString objectsOf(QTreeWidgetItem *connectionNode, int &index);
};
