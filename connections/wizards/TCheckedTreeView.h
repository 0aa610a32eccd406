#pragma once

#include <QTreeWidget>

// A tree whose every node carries a check box.
class TCheckedTreeView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TCheckedTreeView(QWidget *parent = nullptr);

    static bool isTicked(const QTreeWidgetItem *node);
    static void tick(QTreeWidgetItem *node, bool ticked);
    // Gives every node a check box (nodes added later need it again).
    void setCheckBoxes();
    void tickAll(bool ticked);
    // Replaces the nodes by a deep copy of the other tree's nodes, sharing nothing with them.
    void copyFrom(const QTreeWidget &source);
    int nodeCount() const;
};
