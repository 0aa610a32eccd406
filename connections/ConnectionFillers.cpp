/*
 * Fills combo boxes, list views and the connection tree with the stored connections. Each item is
 * tagged with a provider image number and the matching icon. StoredProviderImage deciphers a
 * connection's "provider" and "custom" values and passes them to ProviderImageIndex. ProviderIcon
 * maps that number to an icon through a table. The tree is updated in place rather than cleared,
 * so the child nodes of roots that stay are kept.
 */
#include "connections/ConnectionFillers.h"

#include "connections/ConnectionName.h"
#include "connections/ConnectionStore.h"
#include "connections/ConnectionStrings.h"
#include "foundation/settings/RegIniRoutines.h"
#include "foundation/settings/StoredSecrets.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Pairs one provider image number with a theme icon name and a style icon used when the theme has
// none.
struct NamedIcon
{
    int image;
    const char *themeName;
    QStyle::StandardPixmap fallback;
};

// The named icons behind the image numbers; the theme's icon when it has one, else the style's.
const NamedIcon providerIcons[] = {
    {ProviderImage::Custom, "text-x-generic", QStyle::SP_FileIcon},
    {ProviderImage::Oracle, "network-server-database", QStyle::SP_DriveNetIcon},
    {ProviderImage::SqlServer, "network-server", QStyle::SP_DriveNetIcon},
    {ProviderImage::Database, "server-database", QStyle::SP_DriveHDIcon},
};

} // namespace

// Scans the table for the number. A number the table does not hold gives a null icon.
QIcon ProviderIcon(int ImageIndex)
{
    for (const NamedIcon &icon : providerIcons) {
        if (icon.image == ImageIndex)
            return QIcon::fromTheme(QLatin1String(icon.themeName), QApplication::style()->standardIcon(icon.fallback));
    }
    return {};
}

int StoredProviderImage(const QString &Name)
{
    // The fields are read from the "db" subkey, "template\databases\<name>\db".
    const QString key = ConnectionKey(Name) + QStringLiteral("\\db");
    const QString provider = StoredSecrets::DecryptValue(RegReadString(QStringLiteral("provider"), QString(), key));
    const QString custom = StoredSecrets::DecryptValue(RegReadString(QStringLiteral("custom"), QString(), key));
    // The provider is upper-cased before ProviderImageIndex sees it, so stored letter case does
    // not change the image.
    return ProviderImageIndex(provider.toUpper(), custom);
}

void FillConnectionCombo(QComboBox *Combo, const QString &SelectName)
{
    QStringList names;
    ListConnections(names);
    Combo->clear();
    // Only the first case-insensitive match is kept. With names "A", "b" and SelectName "B", index
    // 1 is selected. With no match index 0 is selected, and -1 when the list is empty.
    int match = -1;
    for (const QString &name : names) {
        const int image = StoredProviderImage(name);
        Combo->addItem(ProviderIcon(image), name);
        Combo->setItemData(Combo->count() - 1, image, ProviderImageRole);
        if (match < 0 && ConnectionName::same(name, SelectName))
            match = Combo->count() - 1;
    }
    Combo->setCurrentIndex(match >= 0 ? match : (names.isEmpty() ? -1 : 0));
}

void FillConnectionListView(QListWidget *View, const QString &Filter)
{
    QStringList names;
    ListConnectionsFiltered(names, Filter);
    View->clear();
    for (const QString &name : names) {
        const int image = StoredProviderImage(name);
        auto *item = new QListWidgetItem(ProviderIcon(image), name, View);
        item->setData(ProviderImageRole, image);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void FillConnectionTree(QTreeWidget *Tree, const QString &Filter)
{
    QStringList names;
    ListConnections(names);
    const auto isStored = [&names](const QString &caption) {
        return std::any_of(names.begin(), names.end(),
                           [&caption](const QString &name) { return ConnectionName::same(name, caption); });
    };
    // The loop runs backwards so that removing a root does not shift the roots still to be
    // checked.
    for (int i = Tree->topLevelItemCount() - 1; i >= 0; --i) {
        if (!isStored(Tree->topLevelItem(i)->text(0)))
            delete Tree->takeTopLevelItem(i);
    }
    for (const QString &name : names) {
        // The filter is case-sensitive, and an empty filter matches every name. Stored roots that
        // fail the filter are not removed by the loop above.
        if (!name.contains(Filter))
            continue;
        QTreeWidgetItem *node = nullptr;
        // A linear search over the roots for each stored name. ConnectionName::same lets "prod"
        // match the stored "Prod".
        for (int i = 0; i < Tree->topLevelItemCount() && !node; ++i) {
            if (ConnectionName::same(Tree->topLevelItem(i)->text(0), name))
                node = Tree->topLevelItem(i);
        }
        if (!node)
            node = new QTreeWidgetItem(Tree, QStringList(name));
        // The node names the same connection whatever the case it was shown in; show the stored spelling.
        node->setText(0, name);
        // The icon and image are set again on every call, also for roots that already existed.
        const int image = StoredProviderImage(name);
        node->setIcon(0, ProviderIcon(image));
        node->setData(0, ProviderImageRole, image);
    }
}
