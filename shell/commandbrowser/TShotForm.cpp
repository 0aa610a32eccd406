/*
 * The "Menu hotkeys" dialog shows MenuCommands rows in a flat tree with caption, hot key, hint and
 * group columns. Each show rebuilds the full list from the menu bar. Find and the Find button
 * rebuild it and filter it, and Clear restores every row. A single click copies the row's hint and
 * hot key into the fields below; a double click runs every command with that caption. The menu bar
 * is held in a QPointer, so once the bar is destroyed the lists come out empty.
 */
#include "shell/commandbrowser/TShotForm.h"

#include "foundation/text/Translation.h"
#include "shell/FormControl.h"
#include "shell/SlotGuard.h"
#include "shell/TAForm.h"
#include "shell/services/IDialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Colours of the odd and even rows.
const QColor OddRow(0xFF, 0xFB, 0xF0);
const QColor EvenRow(Qt::white);

// The order matches both the header labels and the string list each row item is built from.
enum Column { CaptionColumn, HotKeyColumn, HintColumn, GroupColumn };

} // namespace

TShotForm::TShotForm(QMenuBar *menu, QWidget *parent)
    : QDialog(parent)
    , m_menu(menu)
{
    setObjectName(QStringLiteral("ShotForm"));
    setWindowTitle(QStringLiteral("Menu hotkeys"));
    // The dialog is modeless, so the main window stays usable while the list is open.
    setModal(false);

    FindText = new QLineEdit(this);
    FindText->setObjectName(QStringLiteral("FindText"));
    FindButton = new QPushButton(QStringLiteral("Find"), this);
    FindButton->setObjectName(QStringLiteral("Find"));
    // Auto-default is off on each button, so Return in FindText does not press a button;
    // returnPressed is wired to FindClick instead.
    FindButton->setAutoDefault(false);
    ClearButton = new QPushButton(QStringLiteral("Clear"), this);
    ClearButton->setObjectName(QStringLiteral("Clear"));
    ClearButton->setAutoDefault(false);
    CountButton = new QPushButton(QStringLiteral("Count"), this);
    CountButton->setObjectName(QStringLiteral("Count"));
    CountButton->setAutoDefault(false);
    TreeMenu = new QTreeWidget(this);
    TreeMenu->setObjectName(QStringLiteral("TreeMenu"));
    TreeMenu->setRootIsDecorated(false);
    TreeMenu->setHeaderLabels(
        {QStringLiteral("Menu Item"), QStringLiteral("Hot key"), QStringLiteral("Hint"), QStringLiteral("Group")});
    TreeMenu->header()->setSectionResizeMode(QHeaderView::Interactive);
    TreeMenu->setColumnWidth(CaptionColumn, 220);
    TreeMenu->setColumnWidth(HotKeyColumn, 120);
    TreeMenu->setColumnWidth(HintColumn, 260);
    EHint = new QPlainTextEdit(this);
    EHint->setObjectName(QStringLiteral("EHint"));
    EHint->setReadOnly(true);
    EHint->setMaximumHeight(60);
    Htext = new QLineEdit(this);
    Htext->setObjectName(QStringLiteral("Htext"));
    Htext->setReadOnly(true);
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("Close"));
    CloseButton->setAutoDefault(false);

    auto *top = new QHBoxLayout;
    top->addWidget(FindText, 1);
    top->addWidget(FindButton);
    top->addWidget(ClearButton);
    top->addWidget(CountButton);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(TreeMenu, 1);
    layout->addWidget(EHint);
    layout->addWidget(Htext);
    layout->addLayout(bottom);
    resize(720, 520);

    connect(FindButton, &QPushButton::clicked, this, guarded(this, &TShotForm::FindClick));
    connect(FindText, &QLineEdit::returnPressed, this, guarded(this, &TShotForm::FindClick));
    connect(ClearButton, &QPushButton::clicked, this, guarded(this, &TShotForm::ClearClick));
    connect(CountButton, &QPushButton::clicked, this, guarded(this, &TShotForm::CountClick));
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
    connect(TreeMenu, &QTreeWidget::itemClicked, this, guarded([this](QTreeWidgetItem *item) { rowClicked(item); }));
    connect(TreeMenu, &QTreeWidget::itemDoubleClicked, this,
            guarded([this](QTreeWidgetItem *item) { rowDoubleClicked(item); }));
}

void TShotForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The full list is rebuilt on every show. Find calls show() first and filters afterwards, so
    // its filtered list replaces the full one.
    SlotGuard::run([this] { FormInitialization(); });
}

void TShotForm::FormInitialization()
{
    CreateList(m_menu);
}

void TShotForm::CreateList(const QMenuBar *menu)
{
    fill(MenuCommands::CreateList(menu));
}

void TShotForm::fill(const QList<MenuRow> &rows)
{
    TreeMenu->clear();
    QList<QTreeWidgetItem *> items;
    for (const MenuRow &row : rows) {
        auto *item = new QTreeWidgetItem({row.caption, row.hotKey, row.hint, row.group});
        item->setIcon(CaptionColumn, row.icon);
        // The shade depends on the row's index: rows 0, 2 and 4 are white, and rows 1 and 3 get
        // OddRow.
        const QColor background = items.size() % 2 == 1 ? OddRow : EvenRow;
        for (int column = CaptionColumn; column <= GroupColumn; ++column)
            item->setBackground(column, background);
        items.append(item);
    }
    TreeMenu->addTopLevelItems(items);
}

void TShotForm::ExecByName(const QString &MenuName, const QMenuBar *menu)
{
    MenuCommands::ExecByName(MenuName, menu);
}

void TShotForm::Find(const QString &Text)
{
    // An open window is left as it is: its list and search text are kept and the new text is
    // ignored.
    if (isVisible())
        return;
    show();
    FindText->setText(Text);
    FindClick();
}

void TShotForm::FindClick()
{
    // The menus are read again on each search, so a change to the menus shows up. An empty search
    // text leaves the tree empty.
    fill(MenuCommands::Filter(MenuCommands::CreateList(m_menu), FindText->text()));
}

void TShotForm::ClearClick()
{
    // The full list is restored first, then the search field is emptied.
    CreateList(m_menu);
    FindText->clear();
}

void TShotForm::CountClick()
{
    // The whole string, count included, goes through TranslateText.
    dialogs().message(windowTitle(),
                      Translation::TranslateText(QStringLiteral("Count : ") +
                                                 QString::number(TreeMenu->topLevelItemCount())),
                      FormControl::MainForm());
}

void TShotForm::rowClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    EHint->setPlainText(item->text(HintColumn));
    Htext->setText(item->text(HotKeyColumn));
}

void TShotForm::rowDoubleClicked(QTreeWidgetItem *item)
{
    // The command runs by caption, not by the row's own action. Every visible command sharing that
    // caption runs, and a sub-menu row triggers only commands whose caption matches it.
    if (item)
        ExecByName(item->text(CaptionColumn), m_menu);
}
