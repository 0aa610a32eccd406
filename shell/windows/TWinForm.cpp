/*
 * Lists the captioned tabs of a tab widget, and clicking an entry switches to that tab. Each entry
 * stores its tab index under TabRole. Both buttons trigger the supplied close action, and
 * right-clicking the list pops up the supplied menu. The tab widget, action and menu are held
 * through QPointer and checked before each use. The list is a snapshot rebuilt by WindowListUpdate
 * in the constructor and on double-click, so stored indices can go stale when tabs move or close.
 */
#include "shell/windows/TWinForm.h"

#include "foundation/text/Translation.h"
#include "shell/FormFactory.h"
#include "shell/SlotGuard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A role of its own past Qt::UserRole, so the stored index does not collide with data in UserRole.
constexpr int TabRole = Qt::UserRole + 1;

} // namespace

TWinForm::TWinForm(QTabWidget *pages, QAction *closeTab, QMenu *menu, QWidget *parent)
    : QWidget(parent)
    , m_pages(pages)
    , m_closeTab(closeTab)
    , m_menu(menu)
{
    setObjectName(QStringLiteral("WinForm"));
    setWindowTitle(QStringLiteral("Windows list"));
    WinList = new QListWidget(this);
    WinList->setObjectName(QStringLiteral("WinList"));
    WinList->setContextMenuPolicy(Qt::CustomContextMenu);
    WinCount = new QLabel(this);
    WinCount->setObjectName(QStringLiteral("WinCount"));
    CloseButton = new QPushButton(QStringLiteral("Close"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    CloseButton2 = new QPushButton(QStringLiteral("Close tab"), this);
    CloseButton2->setObjectName(QStringLiteral("CloseButton2"));
    // The two buttons show the close action's status tip; without an action they have no tooltip
    // and do nothing.
    if (closeTab) {
        CloseButton->setToolTip(closeTab->statusTip());
        CloseButton2->setToolTip(closeTab->statusTip());
    }

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(WinCount, 1);
    buttons->addWidget(CloseButton);
    buttons->addWidget(CloseButton2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(WinList, 1);
    layout->addLayout(buttons);

    connect(WinList, &QListWidget::itemClicked, this, guarded(this, &TWinForm::entryClicked));
    // A double-click also delivers itemClicked first, so the tab is activated and then the list is
    // refreshed.
    connect(WinList, &QListWidget::itemDoubleClicked, this, guarded([this] { WindowListUpdate(); }));
    connect(WinList, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_menu)
            m_menu->popup(WinList->viewport()->mapToGlobal(at));
    });
    connect(CloseButton, &QPushButton::clicked, this, guarded(this, &TWinForm::closeCurrent));
    connect(CloseButton2, &QPushButton::clicked, this, guarded(this, &TWinForm::closeCurrent));
    // Fills the list once so the window is not empty when first shown.
    WindowListUpdate();
}

void TWinForm::WindowListUpdate()
{
    // clear() deletes the previous items, so every item from before the refresh is gone.
    WinList->clear();
    if (m_pages) {
        for (int i = 0; i < m_pages->count(); ++i) {
            const QString caption = m_pages->tabText(i);
            // Uncaptioned tabs and the plus page are skipped, so rows and tab indices can differ.
            // For example, tabs [A, "", B] give rows A and B that store indices 0 and 2.
            if (caption.isEmpty() || FormFactory::isPlusPage(m_pages, i))
                continue;
            auto *item = new QListWidgetItem(m_pages->tabIcon(i), caption, WinList);
            item->setData(TabRole, i);
        }
    }
    // The count shown is the number of listed entries, not the tab widget's count.
    WinCount->setText(Translation::TranslateText(QStringLiteral(" Windows count : ")) +
                      QString::number(WinList->count()));
}

int TWinForm::tabOf(const QListWidgetItem *item)
{
    // A null item gives -1. An item with no TabRole data gives 0, because toInt() of an invalid
    // QVariant is 0.
    return item ? item->data(TabRole).toInt() : -1;
}

void TWinForm::entryClicked(QListWidgetItem *item)
{
    const int tab = tabOf(item);
    // The range check guards against an index that went stale after tabs closed since the last
    // refresh.
    if (m_pages && tab >= 0 && tab < m_pages->count())
        m_pages->setCurrentIndex(tab);
}

void TWinForm::closeCurrent()
{
    if (m_closeTab)
        m_closeTab->trigger();
}
