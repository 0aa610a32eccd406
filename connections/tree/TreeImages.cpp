/*
 * Turns an image number of the connection tree into an icon, computing each number's icon once.
 * icon looks in a process-wide cache and otherwise asks make, which tries in turn: the column
 * pictures, the picture of an object category's kind, a folder for any group, the provider's icon,
 * and finally a plain file picture.
 */
#include "connections/tree/TreeImages.h"

#include "connections/ConnectionFillers.h"
#include "connections/schema/SchemaCategories.h"
#include "shell/AllImages.h"

#include <QApplication>
#include <QHash>
#include <QStyle>

namespace TreeImages {

namespace {

QIcon standard(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

// The picture of an object of a kind; SP_CustomBase for kinds that have none of their own.
QStyle::StandardPixmap objectPicture(ObjectKind kind)
{
    // Kinds absent from this table get SP_CustomBase, which make reads as "no picture of its own".
    static const QHash<ObjectKind, QStyle::StandardPixmap> pictures{
        {ObjectKind::Event, QStyle::SP_MediaSeekForward},
        {ObjectKind::Table, QStyle::SP_FileDialogDetailedView},
        {ObjectKind::View, QStyle::SP_FileDialogContentsView},
        {ObjectKind::Function, QStyle::SP_MediaPlay},
        {ObjectKind::Procedure, QStyle::SP_MediaPlay},
        {ObjectKind::Package, QStyle::SP_MediaPlay},
        {ObjectKind::PackageBody, QStyle::SP_MediaPlay},
        {ObjectKind::Trigger, QStyle::SP_BrowserReload},
        {ObjectKind::Index, QStyle::SP_FileDialogListView},
        {ObjectKind::User, QStyle::SP_DirHomeIcon},
        {ObjectKind::Role, QStyle::SP_DirHomeIcon},
    };
    return pictures.value(kind, QStyle::SP_CustomBase);
}

QIcon make(int image)
{
    // Columns carry the same pictures as the database map's; a foreign key is drawn as the column it refers to.
    if (image == PrimaryKeyColumn || image == ReferencedColumn || image == Column)
        return AllImages::icon(image);
    if (image == ForeignKey)
        return AllImages::icon(ReferencedColumn);
    // A nonzero index marks the number as some category's item image; if that category's kind has
    // no picture, the number falls through to the group and provider checks.
    if (const int k = SchemaCategories::indexOfItemImage(image)) {
        const QStyle::StandardPixmap picture = objectPicture(SchemaCategories::row(k).kind);
        if (picture != QStyle::SP_CustomBase)
            return standard(picture);
    }
    // Every group shares the folder picture, whatever its category.
    if (SchemaCategories::indexOfGroupIcon(image) > 0)
        return standard(QStyle::SP_DirIcon);
    // A null provider icon falls back to the plain file picture, so icon never hands back a null
    // icon from this path.
    const QIcon provider = ProviderIcon(image);
    return provider.isNull() ? standard(QStyle::SP_FileIcon) : provider;
}

} // namespace

QIcon icon(int image)
{
    // Static and never cleared, so the icon made for a number on its first request, under the
    // style active then, is kept for the rest of the process.
    static QHash<int, QIcon> cache;
    const auto found = cache.constFind(image);
    if (found != cache.cend())
        return *found;
    const QIcon result = make(image);
    cache.insert(image, result);
    return result;
}

} // namespace TreeImages
