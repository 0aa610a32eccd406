/*
 * Builds the "Create DDL Script" dialog and turns the ticked nodes of its tree copy into script
 * text. Showing the dialog (not restoring it) runs Reload, which deep-copies the tree that
 * sourceTree returns and then ticks and expands every node. Generate calls script, which passes
 * each top-level connection node to objectsOf. objectsOf sorts the ticked nodes into tables, views
 * and the listed kinds, writes a comment line for the rest, asks connectionFor for that connection
 * and hands the objects to DdlScript::Script. One running index, shared across all connections,
 * drives the progress bar.
 */
#include "connections/wizards/TWzdDDLForm.h"

#include "connections/SqlNames.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/wizards/DdlScript.h"
#include "connections/wizards/TCheckedTreeView.h"
#include "platform/ado/TADOConnection.h"
#include "shell/SlotGuard.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// The list a scripted object of another kind goes to; none for kinds the script does not write.
QList<DdlScript::Listed> *groupOf(DdlScript::Objects &objects, const QTreeWidgetItem *node)
{
    // In objectsOf, tables and views are handled before this call, so only these four kinds ever
    // get a list here.
    switch (TConnectCenter::kindOf(node)) {
    case ObjectKind::Function:
        return &objects.functions;
    case ObjectKind::Procedure:
        return &objects.procedures;
    case ObjectKind::Trigger:
        return &objects.triggers;
    case ObjectKind::UserDefined:
        return &objects.types;
    default:
        return nullptr;
    }
}

DdlScript::Listed listedOf(const QTreeWidgetItem *node)
{
    // A node without NameRole data gives only a name, taken from its caption by captionName, with
    // empty owner and table. Otherwise owner, name and table all come from the node's role data.
    const QVariant name = node->data(0, TConnectCenter::NameRole);
    if (!name.isValid())
        return {QString(), TConnectCenter::captionName(node->text(0)), QString()};
    return {node->data(0, TConnectCenter::OwnerRole).toString(), name.toString(),
            node->data(0, TConnectCenter::TableRole).toString()};
}

QString commentLine(const QString &text)
{
    // Newlines become spaces so that a multi-line caption stays inside one SQL comment; e.g.
    // "a\nb" gives "-- a b". The copy is needed because replace works in place.
    return QStringLiteral("-- ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QTreeWidgetItem *rootOf(QTreeWidgetItem *node)
{
    // Climbs the parents up to the top-level node; a null node stays null.
    while (node && node->parent())
        node = node->parent();
    return node;
}

} // namespace

TWzdDDLForm::TWzdDDLForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("WzdDDLForm"));
    setWindowTitle(QStringLiteral("Create DDL Script"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *panes = new QHBoxLayout;
    DbTree = new TCheckedTreeView(this);
    DbTree->setObjectName(QStringLiteral("DbTree"));
    SQLMemo = new QPlainTextEdit(this);
    SQLMemo->setObjectName(QStringLiteral("SQLMemo"));
    SQLMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SQLMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Stretch factors 1 and 2 give the tree one third of the width and the script pane two thirds.
    panes->addWidget(DbTree, 1);
    panes->addWidget(SQLMemo, 2);
    layout->addLayout(panes, 1);
    PBar = new QProgressBar(this);
    PBar->setObjectName(QStringLiteral("PBar"));
    PBar->setValue(0);
    layout->addWidget(PBar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    GenerateBtn = new QPushButton(QStringLiteral("Generate"), this);
    GenerateBtn->setObjectName(QStringLiteral("GenerateBtn"));
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    // With auto-default off, pressing Enter in the dialog does not press a focused button.
    for (QPushButton *button : {GenerateBtn, CloseBtn}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    resize(800, 500);
    connect(GenerateBtn, &QPushButton::clicked, this, guarded(this, &TWzdDDLForm::GenerateClick));
    connect(CloseBtn, &QPushButton::clicked, this, guarded([this] { reject(); }));
}

QString TWzdDDLForm::GenerateDDL(TADOQuery &TreeQry, const QString &TBName)
{
    return DdlScript::GenerateDDL(TreeQry, TBName);
}

void TWzdDDLForm::showEvent(QShowEvent *event)
{
    // Restoring from minimized keeps the ticks the user set.
    if (!event->spontaneous())
        SlotGuard::run([this] { Reload(); });
    QDialog::showEvent(event);
}

void TWzdDDLForm::Reload()
{
    // If sourceTree is unset or returns null, the current tree and its ticks stay as they are.
    const QTreeWidget *source = sourceTree ? sourceTree() : nullptr;
    if (!source)
        return;
    DbTree->copyFrom(*source);
    DbTree->tickAll(true);
    DbTree->expandAll();
}

QString TWzdDDLForm::objectsOf(QTreeWidgetItem *connectionNode, int &index)
{
    QString text;
    QList<const QTreeWidgetItem *> tableNodes;
    QList<const QTreeWidgetItem *> viewNodes;
    QList<const QTreeWidgetItem *> otherNodes;
    DdlScript::Objects objects;
    // The iterator walks past connectionNode into the following connections in pre-order, so the
    // root test stops the loop at the next connection. index grows on every node visited, unticked
    // ones included, so the bar follows nodes walked rather than nodes scripted.
    for (QTreeWidgetItemIterator it(connectionNode); *it && rootOf(*it) == connectionNode; ++it, ++index) {
        QTreeWidgetItem *node = *it;
        PBar->setValue(index);
        // Skipping an unticked node does not skip its children; the iterator still descends into
        // them.
        if (!TCheckedTreeView::isTicked(node))
            continue;
        const ObjectKind kind = TConnectCenter::kindOf(node);
        if (kind == ObjectKind::Table)
            tableNodes.append(node);
        else if (kind == ObjectKind::View)
            viewNodes.append(node);
        else if (QList<DdlScript::Listed> *group = groupOf(objects, node)) {
            group->append(listedOf(node));
            otherNodes.append(node);
        } else
            text += u'\n' + commentLine(node->text(0));
    }
    // With nothing to script, no connection is looked up or opened, and the result is just the
    // comment lines, which may be empty.
    if (tableNodes.isEmpty() && viewNodes.isEmpty() && otherNodes.isEmpty())
        return text;
    // The connection is looked up by the caption of the top-level node.
    TADOConnection *connection = connectionFor ? connectionFor(connectionNode->text(0)) : nullptr;
    if (!connection) {
        // Without a connection, each scriptable node still appears as a comment holding its
        // caption name: tables first, then views, then the other kinds.
        for (const QTreeWidgetItem *node : tableNodes + viewNodes + otherNodes)
            text += u'\n' + commentLine(TConnectCenter::captionName(node->text(0)));
        return text;
    }
    // The connection is opened only when closed, before SqlNames are taken from it for the table
    // and view names below.
    if (!connection->connected())
        connection->open();
    const SqlNames names = SqlNames::of(connection);
    for (const QTreeWidgetItem *node : std::as_const(tableNodes))
        objects.tables.append(TConnectCenter::listedName(node, names));
    for (const QTreeWidgetItem *node : std::as_const(viewNodes))
        objects.views.append(TConnectCenter::listedName(node, names));
    // Each object after what it depends on, whatever the order of the groups in the tree.
    return text + u'\n' + DdlScript::Script(*connection, objects);
}

QString TWzdDDLForm::script()
{
    QString text;
    int index = 0;
    PBar->setValue(0);
    // The range is nodes minus one because index starts at 0; e.g. 5 nodes give the range 0..4.
    // qMax keeps an empty tree at 0.
    PBar->setMaximum(qMax(0, DbTree->nodeCount() - 1));
    for (int i = 0; i < DbTree->topLevelItemCount(); ++i)
        text += objectsOf(DbTree->topLevelItem(i), index);
    // Fills the bar at the end even if the loop left it short, e.g. on an empty tree.
    PBar->setValue(PBar->maximum());
    return text;
}

void TWzdDDLForm::GenerateClick()
{
    SQLMemo->clear();
    SQLMemo->setPlainText(script());
}
