#include "shell/AllImages.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

QIcon plusIcon()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QPen(QApplication::palette().color(QPalette::ButtonText), 2));
    painter.drawLine(8, 3, 8, 13);
    painter.drawLine(3, 8, 13, 8);
    return QIcon(pixmap);
}

} // namespace

QIcon AllImages::icon(int image)
{
    QStyle *style = QApplication::style();
    QIcon result;
    switch (image) {
    case 4: // chart
        result = style->standardIcon(QStyle::SP_FileDialogContentsView);
        break;
    case 43: // SQL editor, web extractor
        result = style->standardIcon(QStyle::SP_FileIcon);
        break;
    case 65: // table data, result grid
        result = style->standardIcon(QStyle::SP_FileDialogDetailedView);
        break;
    case 96: // console
        result = style->standardIcon(QStyle::SP_ComputerIcon);
        break;
    case 97: // description, generated form
        result = style->standardIcon(QStyle::SP_FileDialogInfoView);
        break;
    case 153: // the plus page
        result = plusIcon();
        break;
    default:
        break;
    }
    return result;
}
