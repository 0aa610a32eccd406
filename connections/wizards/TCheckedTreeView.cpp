/*
 * A headerless, single-column tree in which every item carries a checkbox in column 0. copyFrom
 * rebuilds it from clones of another tree, and setCheckBoxes then makes each item checkable.
 * Auto-tristate is removed, so ticking a parent leaves its children as they are.
 */
#include "connections/wizards/TCheckedTreeView.h"

#include <QTreeWidgetItemIterator>

TCheckedTreeView::TCheckedTreeView(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

bool TCheckedTreeView::isTicked(const QTreeWidgetItem *node)
{
    return node && node->checkState(0) == Qt::Checked;
}

void TCheckedTreeView::tick(QTreeWidgetItem *node, bool ticked)
{
    node->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
}

void TCheckedTreeView::setCheckBoxes()
{
    for (QTreeWidgetItemIterator it(this); *it; ++it) {
        (*it)->setFlags(((*it)->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsAutoTristate);
        // An item without a check state is given Unchecked so its box shows, while states copied
        // from the source are kept.
        if ((*it)->data(0, Qt::CheckStateRole).isNull())
            tick(*it, false);
    }
}

void TCheckedTreeView::tickAll(bool ticked)
{
    for (QTreeWidgetItemIterator it(this); *it; ++it)
        tick(*it, ticked);
}

void TCheckedTreeView::copyFrom(const QTreeWidget &source)
{
    setUpdatesEnabled(false);
    clear();
    QList<QTreeWidgetItem *> copies;
    for (int i = 0; i < source.topLevelItemCount(); ++i)
        copies.append(source.topLevelItem(i)->clone());
    addTopLevelItems(copies);
    setCheckBoxes();
    setUpdatesEnabled(true);
}

int TCheckedTreeView::nodeCount() const
{
    int count = 0;
    // The const_cast is needed because the iterator takes a non-const tree; the count covers items
    // at every depth.
    for (QTreeWidgetItemIterator it(const_cast<TCheckedTreeView *>(this)); *it; ++it)
        ++count;
    return count;
}
