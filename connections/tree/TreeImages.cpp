#include "connections/tree/TreeImages.h"

#include "connections/ConnectionFillers.h"
#include "connections/schema/SchemaCategories.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace TreeImages {

namespace {

// A key: ring and shaft, in the colour of its role.
QIcon keyIcon(const QColor &colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.darker(160), 1));
    painter.setBrush(colour);
    painter.drawEllipse(QRectF(1.5, 4.5, 7, 7));
    painter.drawRect(QRectF(8, 7, 7, 2));
    painter.drawRect(QRectF(12, 9, 2, 3));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(3.5, 6.5, 3, 3));
    return QIcon(pixmap);
}

QIcon columnIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const QColor colour = QApplication::palette().color(QPalette::Mid);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    painter.drawRect(QRect(3, 6, 10, 4));
    return QIcon(pixmap);
}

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
        result = keyIcon(QColor(230, 180, 30));
        break;
    case ReferencedColumn:
    case ForeignKey:
        result = keyIcon(QColor(90, 140, 220));
        break;
    case Event:
        result = standard(QStyle::SP_MediaSeekForward);
        break;
    case Column:
        result = columnIcon();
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
