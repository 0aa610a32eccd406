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

} // namespace

QIcon icon(int image)
{
    static QHash<int, QIcon> cache;
    const auto found = cache.constFind(image);
    if (found != cache.cend())
        return *found;
    QIcon result;
    switch (image) {
    case PrimaryKeyColumn:
    case ReferencedColumn:
    case Column:
        // The same pictures as the database map's.
        result = AllImages::icon(image);
        break;
    case ForeignKey:
        result = AllImages::icon(ReferencedColumn);
        break;
    case Event:
        result = standard(QStyle::SP_MediaSeekForward);
        break;
    case 65: // table
        result = standard(QStyle::SP_FileDialogDetailedView);
        break;
    case 122: // view
        result = standard(QStyle::SP_FileDialogContentsView);
        break;
    case 0: // procedure or function
    case 78:
    case 79:
        result = standard(QStyle::SP_MediaPlay);
        break;
    case 163: // trigger
        result = standard(QStyle::SP_BrowserReload);
        break;
    case 146: // index
        result = standard(QStyle::SP_FileDialogListView);
        break;
    case 150: // user
    case 137:
        result = standard(QStyle::SP_DirHomeIcon);
        break;
    default:
        if (SchemaCategories::indexOfGroupIcon(image) > 0)
            result = standard(QStyle::SP_DirIcon);
        else if (!(result = ProviderIcon(image)).isNull())
            break;
        else
            result = standard(QStyle::SP_FileIcon);
        break;
    }
    cache.insert(image, result);
    return result;
}

} // namespace TreeImages
