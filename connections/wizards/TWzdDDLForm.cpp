#include "connections/wizards/TWzdDDLForm.h"

#include "connections/schema/SchemaCategories.h"
#include "connections/tree/TConnectCenter.h"
#include "connections/wizards/DdlScript.h"
#include "connections/wizards/TCheckedTreeView.h"
#include "shell/SlotGuard.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

bool isTableNode(const QTreeWidgetItem *node)
{
    static const int tableImage =
        SchemaCategories::itemImage(SchemaCategories::indexOfCaption(QStringLiteral("Tables")));
    return node && node->parent() && node->parent()->parent() &&
           node->data(0, TConnectCenter::ImageRole).toInt() == tableImage;
}

QString commentLine(const QString &text)
{
    return QStringLiteral("-- ") + QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QTreeWidgetItem *connectionNode(QTreeWidgetItem *node)
{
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
    const QTreeWidget *source = sourceTree ? sourceTree() : nullptr;
    if (!source)
        return;
    DbTree->copyFrom(*source);
    DbTree->tickAll(true);
    DbTree->expandAll();
}

QString TWzdDDLForm::tablesOf(QTreeWidgetItem *group)
{
    QStringList tables;
    for (int i = 0; i < group->childCount(); ++i) {
        QTreeWidgetItem *child = group->child(i);
        if (isTableNode(child) && TCheckedTreeView::isTicked(child))
            tables.append(TConnectCenter::captionName(child->text(0)));
    }
    if (tables.isEmpty())
        return QString();
    TADOConnection *connection = connectionFor ? connectionFor(connectionNode(group)->text(0)) : nullptr;
    if (!connection) {
        QStringList lines;
        for (const QString &table : std::as_const(tables))
            lines.append(commentLine(table));
        return lines.join(QLatin1Char('\n'));
    }
    return DdlScript::Script(*connection, tables);
}

QString TWzdDDLForm::script()
{
    QString text;
    int index = 0;
    PBar->setValue(0);
    PBar->setMaximum(qMax(0, DbTree->nodeCount() - 1));
    for (QTreeWidgetItemIterator it(DbTree); *it; ++it, ++index) {
        QTreeWidgetItem *node = *it;
        // Tables are written together with their group, so references can be put in order.
        if (!isTableNode(node) && TCheckedTreeView::isTicked(node))
            text += u'\n' + commentLine(node->text(0));
        const QString tables = tablesOf(node);
        if (!tables.isEmpty())
            text += u'\n' + tables;
        PBar->setValue(index);
    }
    return text;
}

void TWzdDDLForm::GenerateClick()
{
    SQLMemo->clear();
    SQLMemo->setPlainText(script());
}
