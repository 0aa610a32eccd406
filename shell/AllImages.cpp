#include "shell/AllImages.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

namespace {

QPixmap blank()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon plusIcon()
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setPen(QPen(QApplication::palette().color(QPalette::ButtonText), 2));
    painter.drawLine(8, 3, 8, 13);
    painter.drawLine(3, 8, 13, 8);
    return QIcon(pixmap);
}

// A key: ring and shaft, in the colour of its role.
QIcon keyIcon(const QColor &colour)
{
    QPixmap pixmap = blank();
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

// A column: a bar in the given colour.
QIcon columnIcon(const QColor &colour)
{
    QPixmap pixmap = blank();
    QPainter painter(&pixmap);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    painter.drawRect(QRect(3, 6, 10, 4));
    return QIcon(pixmap);
}

enum class Drawn { None, Plus, PrimaryKey, ForeignKey, Column, Field, TableColumn };

// One picture: the desktop theme's icon where the theme has it, else the one the program brings.
struct Image
{
    int number;
    const char *theme;
    QStyle::StandardPixmap fallback;
    Drawn drawn = Drawn::None;
};

const Image images[] = {
    {0, "network-server-database", QStyle::SP_DriveHDIcon},         // provider, routine
    {1, "view-list-tree", QStyle::SP_FileDialogListView},           // explain plan
    {2, "dialog-password", QStyle::SP_DialogApplyButton},           // grant, revoke
    {4, "x-office-spreadsheet", QStyle::SP_FileDialogContentsView}, // chart
    {14, nullptr, QStyle::SP_CustomBase, Drawn::PrimaryKey},        // primary key column
    {15, "document-edit", QStyle::SP_BrowserReload},                // update
    {43, "text-x-script", QStyle::SP_FileIcon},                     // SQL editor
    {47, "edit-find", QStyle::SP_FileDialogDetailedView},           // select
    {49, "merge", QStyle::SP_ArrowRight},                           // merge
    {60, "list-add", QStyle::SP_ArrowDown},                         // insert
    {65, nullptr, QStyle::SP_FileDialogDetailedView},               // table, result grid
    {67, "application-octet-stream", QStyle::SP_FileIcon},          // BLOB value, statement of no known kind
    {82, "document-save", QStyle::SP_DialogSaveButton},             // commit, rollback
    {90, "document-properties", QStyle::SP_FileDialogInfoView},     // DDL
    {94, "system-run", QStyle::SP_MediaPlay},                       // execute
    {96, "utilities-terminal", QStyle::SP_ComputerIcon},            // console
    {97, "dialog-information", QStyle::SP_FileDialogInfoView},      // description, generated form
    {98, "edit-delete", QStyle::SP_TrashIcon},                      // delete
    {99, "text-x-generic", QStyle::SP_FileIcon},                    // file
    {113, "folder", QStyle::SP_DirIcon},                            // folder
    {119, "dialog-question", QStyle::SP_MessageBoxQuestion},        // value of no known field
    {129, "dialog-error", QStyle::SP_MessageBoxCritical},           // failed statement
    {153, nullptr, QStyle::SP_CustomBase, Drawn::Plus},             // the plus page
    {161, nullptr, QStyle::SP_CustomBase, Drawn::Column},           // column, template word
    {162, "insert-text", QStyle::SP_FileLinkIcon},                  // snippet
    {163, nullptr, QStyle::SP_CustomBase, Drawn::TableColumn},      // column of the table window
    {164, "application-x-addon", QStyle::SP_CommandLink},           // keyword, plug-in
    {165, "format-text-bold", QStyle::SP_FileDialogStart},          // word of the script
    {166, nullptr, QStyle::SP_CustomBase, Drawn::Field},            // field after an alias
    {176, "x-office-document", QStyle::SP_FileIcon},                // report file, report result
    {180, "x-office-document", QStyle::SP_FileDialogContentsView},  // report, module
    {183, nullptr, QStyle::SP_CustomBase, Drawn::ForeignKey},       // referencing column
};

QIcon make(const Image &image)
{
    const QPalette palette = QApplication::palette();
    switch (image.drawn) {
    case Drawn::Plus:
        return plusIcon();
    case Drawn::PrimaryKey:
        return keyIcon(QColor(230, 180, 30));
    case Drawn::ForeignKey:
        return keyIcon(QColor(90, 140, 220));
    case Drawn::Column:
        return columnIcon(palette.color(QPalette::Mid));
    case Drawn::Field:
        return columnIcon(QColor(90, 160, 90));
    case Drawn::TableColumn:
        return columnIcon(QColor(90, 140, 220));
    case Drawn::None:
        break;
    }
    const QIcon fallback = QApplication::style()->standardIcon(image.fallback);
    return image.theme ? QIcon::fromTheme(QString::fromLatin1(image.theme), fallback) : fallback;
}

} // namespace

QIcon AllImages::icon(int image)
{
    static QHash<int, QIcon> made;
    if (const auto found = made.constFind(image); found != made.cend())
        return *found;
    for (const Image &entry : images) {
        if (entry.number == image)
            return *made.insert(image, make(entry));
    }
    return QIcon();
}

QList<int> AllImages::numbers()
{
    QList<int> list;
    for (const Image &entry : images)
        list.append(entry.number);
    return list;
}
