#pragma once

#include <QString>

// The object tree's selection with the owner and name each object was listed under. DataDir's selection holds
// the caption ("owner.name"), which cannot tell the owner's dot from a dot inside a name; statements that quote
// each part whole read the parts here.
class TreeSelection
{
public:
    TreeSelection() = delete;

    // Publishes the selected object of a kind: the caption through DataDir, as every reader knows it, and the
    // parts beside it, with the table the object was listed under where there is one.
    static void publish(const QString &kind, const QString &caption, const QString &owner, const QString &name,
                        const QString &table = QString());
    // The parts of the kind's selection; false when it was published without them or has been replaced since
    // (a window that names its table itself).
    static bool parts(const QString &kind, QString &owner, QString &name);
    // The table the kind's selection was listed under; empty when it was listed without one or has been replaced.
    static QString table(const QString &kind);
};
