/*
 * Shows the stored column templates in a list and keeps the list and its file in step. The rows
 * are read through FieldTemplates and rebuilt each time, and every change hands the whole list
 * back to be saved. A chosen row goes into the designer's Design, and then the designer's grid and
 * preview are rebuilt. Each command reaches the designer through the pointer given at
 * construction.
 */
#include "connections/designer/TDForm.h"

#include "connections/designer/FieldTemplates.h"
#include "connections/designer/TTabForm.h"
#include "foundation/text/ListViewFiles.h"
#include "foundation/text/Translation.h"
#include "shell/SlotGuard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString translated(const char *text)
{
    return Translation::TranslateText(QString::fromUtf8(text));
}

} // namespace

TDForm::TDForm(TTabForm *designer, QWidget *parent)
    : QDialog(parent)
    , m_designer(designer)
{
    setObjectName(QStringLiteral("DForm"));
    setWindowTitle(translated("Type templates"));
    setModal(true);
    resize(900, 420);

    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setRootIsDecorated(false);
    List->setAllColumnsShowFocus(true);
    List->setSelectionBehavior(QAbstractItemView::SelectRows);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List->setUniformRowHeights(true);
    // Grid lines are drawn in the palette's mid colour, because the tree view draws none of its
    // own.
    List->setStyleSheet(QStringLiteral("QTreeView::item { border-right: 1px solid palette(mid); "
                                       "border-bottom: 1px solid palette(mid); }"));
    const QStringList headers{translated("Name"),          translated("Data type"), translated("Length"),
                              translated("Default value"), translated("Not null"),  translated("UNIQUE"),
                              translated("CHECK"),         translated("Comment")};
    List->setHeaderLabels(headers);
    // One width for each of the eight headers.
    const int widths[] = {220, 120, 80, 100, 80, 80, 80, 100};
    for (int i = 0; i < int(std::size(widths)); ++i)
        List->setColumnWidth(i, widths[i]);
    // Columns 1, 2 and 4 are Data type, Length and Not null; LoadTemplateList gives the rows the
    // same alignment.
    List->headerItem()->setTextAlignment(1, Qt::AlignRight);
    List->headerItem()->setTextAlignment(2, Qt::AlignRight);
    List->headerItem()->setTextAlignment(4, Qt::AlignHCenter);
    // A double-click inserts the row, just as the Insert button does.
    connect(List, &QTreeWidget::itemDoubleClicked, this,
            guarded([this](QTreeWidgetItem *, int) { LoadTemplateClick(); }));

    auto *load = new QPushButton(translated("Insert"), this);
    load->setObjectName(QStringLiteral("LoadField"));
    load->setToolTip(translated("Inserts the selected template as a new column"));
    connect(load, &QPushButton::clicked, this, guarded(this, &TDForm::LoadTemplateClick));
    auto *create = new QPushButton(translated("Save current"), this);
    create->setObjectName(QStringLiteral("CreateNew"));
    create->setToolTip(translated("Saves the designer's selected column as a template"));
    connect(create, &QPushButton::clicked, this, guarded(this, &TDForm::CreateFieldTemplete));
    auto *remove = new QPushButton(translated("Delete"), this);
    remove->setObjectName(QStringLiteral("DeleteTemplate"));
    connect(remove, &QPushButton::clicked, this, guarded(this, &TDForm::Button9Click));
    auto *close = new QPushButton(translated("Close"), this);
    close->setObjectName(QStringLiteral("CloseTemplates"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // No button becomes the default, so pressing Enter in the list does not press any of them.
    for (QPushButton *button : {load, create, remove, close})
        button->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(load);
    buttons->addWidget(create);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(List, 1);
    layout->addLayout(buttons);
}

void TDForm::FormCreate()
{
    LoadTemplateList();
}

void TDForm::LoadTemplateList()
{
    FieldTemplates::installShipped();
    // The list is refilled from what load returns, so it shows the stored rows rather than the
    // rows shown before.
    List->clear();
    ListViewFiles::addItemRows(List, FieldTemplates::load());
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = List->topLevelItem(i);
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(4, Qt::AlignHCenter | Qt::AlignVCenter);
    }
}

void TDForm::writeList()
{
    // The whole list is handed to save, not just the row that changed.
    FieldTemplates::save(ListViewFiles::itemRows(List));
}

void TDForm::CreateFieldTemplete()
{
    // The list is read first so the new row joins what is stored, and read again after saving so
    // the new row gets the column alignment.
    LoadTemplateList();
    const TableDesign &design = m_designer->Design;
    List->addTopLevelItem(new QTreeWidgetItem(design.templateOf(design.SelIndex)));
    writeList();
    LoadTemplateList();
}

void TDForm::LoadTemplateClick()
{
    // Only a row that is both current and selected is inserted; without one, the dialog still
    // closes and the designer is left unchanged.
    if (QTreeWidgetItem *item = List->currentItem(); item && item->isSelected()) {
        QStringList fields;
        // The first FieldTemplates::FieldCount columns are copied in list order.
        for (int column = 0; column < FieldTemplates::FieldCount; ++column)
            fields.append(item->text(column));
        m_designer->Design.appendTemplate(fields);
        // The grid is rebuilt first and then the preview, in the same order every designer command
        // uses after changing Design.
        m_designer->renderGrid();
        m_designer->refreshPreview();
    }
    accept();
}

void TDForm::Button9Click()
{
    const QList<QTreeWidgetItem *> selected = List->selectedItems();
    // Nothing happens when no row is selected or when the user answers no.
    if (selected.isEmpty() || !m_designer->ask(translated("Delete selected?")))
        return;
    // Deleting a QTreeWidgetItem removes it from its tree, so the list holds only the remaining
    // rows when it is saved.
    qDeleteAll(selected);
    writeList();
}
