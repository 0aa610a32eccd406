#include "connections/tree/TreeSelection.h"

#include "foundation/settings/DataDir.h"

#include <QHash>

namespace {

struct Parts
{
    QString caption;
    QString owner;
    QString name;
};

QHash<QString, Parts> &published()
{
    static QHash<QString, Parts> parts;
    return parts;
}

} // namespace

void TreeSelection::publish(const QString &kind, const QString &caption, const QString &owner, const QString &name)
{
    DataDir::SetSelectedObject(kind, QString(), caption);
    published().insert(kind, {caption, owner, name});
}

bool TreeSelection::parts(const QString &kind, QString &owner, QString &name)
{
    const auto found = published().constFind(kind);
    if (found == published().cend() || !DataDir::GetSelectedObjectOwner(kind).isEmpty() ||
        DataDir::GetSelectedObject(kind) != found->caption)
        return false;
    owner = found->owner;
    name = found->name;
    return true;
}
