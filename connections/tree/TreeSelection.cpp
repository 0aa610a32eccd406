/*
 * Keeps a record for each kind beside DataDir's selection, holding the caption, owner, name and
 * table that publish last stored. parts and table return these only while DataDir still holds the
 * same caption with an empty owner. A selection made elsewhere through DataDir therefore makes
 * them report nothing instead of stale parts.
 */
#include "connections/tree/TreeSelection.h"

#include "foundation/settings/DataDir.h"

#include <QHash>

namespace {

struct Parts
{
    QString caption;
    QString owner;
    QString name;
    QString table;
};

QHash<QString, Parts> &published()
{
    static QHash<QString, Parts> parts;
    return parts;
}

} // namespace

void TreeSelection::publish(const QString &kind, const QString &caption, const QString &owner, const QString &name,
                            const QString &table)
{
    DataDir::SetSelectedObject(kind, QString(), caption);
    published().insert(kind, {caption, owner, name, table});
}

namespace {

const Parts *current(const QString &kind)
{
    const auto found = published().constFind(kind);
    // publish always writes an empty owner, so a non-empty owner or a different caption means
    // another writer has replaced the selection since.
    if (found == published().cend() || !DataDir::GetSelectedObjectOwner(kind).isEmpty() ||
        DataDir::GetSelectedObject(kind) != found->caption)
        return nullptr;
    return &*found;
}

} // namespace

bool TreeSelection::parts(const QString &kind, QString &owner, QString &name)
{
    const Parts *found = current(kind);
    if (!found)
        return false;
    owner = found->owner;
    name = found->name;
    return true;
}

QString TreeSelection::table(const QString &kind)
{
    const Parts *found = current(kind);
    return found ? found->table : QString();
}
