// A window's command table: where each row shows, and which command holds a key that two rows name.
#include "shell/ActionTable.h"
#include "shell/commands/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The entries of a widget as text: command names, "-" for a separator, "Title[...]" for a submenu.
QString layoutOf(const QWidget *place)
{
    QStringList items;
    for (const QAction *action : place->actions()) {
        if (action->isSeparator())
            items.append(QStringLiteral("-"));
        else if (action->menu())
            items.append(action->text() + u'[' + layoutOf(action->menu()) + u']');
        else
            items.append(action->objectName());
    }
    return items.join(u' ');
}

ActionSpec row(const char *name, const QStringList &places, const QKeySequence &shortcut = {})
{
    return {.name = QString::fromLatin1(name),
            .caption = QString::fromLatin1(name),
            .shortcut = shortcut,
            .places = places};
}

TEST(ActionTableTest, RowsFillThePlacesTheyName)
{
    QWidget window;
    auto *toolBar = new QToolBar(&window);
    auto *popup = new QMenu(&window);
    auto *late = new QToolBar(&window);
    ActionTable table(&window);
    table.addPlace(QStringLiteral("bar"), toolBar);
    table.addPlace(QStringLiteral("popup"), popup);
    const QStringList both{QStringLiteral("bar"), QStringLiteral("popup")};
    table.addAll({
        row("Run", both),
        ActionSpec::separator({QStringLiteral("popup")}),
        row("Plan", {QStringLiteral("popup/Explain"), QStringLiteral("late")}),
        row("Costs", {QStringLiteral("popup/Explain/More")}),
        row("Stop", both + QStringList{QStringLiteral("late")}),
        ActionSpec::separator(both),
        row("Hidden", {}),
        row("Close", {QStringLiteral("popup"), QStringLiteral("nowhere")}),
    });
    // A place the window makes after its commands gets them in row order.
    table.addPlace(QStringLiteral("late"), late);

    EXPECT_EQ(layoutOf(toolBar), "Run Stop -");
    EXPECT_EQ(layoutOf(popup), "Run - Explain[Plan More[Costs]] Stop - Close");
    EXPECT_EQ(layoutOf(late), "Plan Stop");
    EXPECT_EQ(table.actions().size(), 6);
    EXPECT_EQ(window.actions().size(), 6);
}

TEST(ActionTableTest, TheFirstRowNamingAKeyKeepsIt)
{
    QWidget window;
    ActionTable table(&window);
    const QKeySequence key(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
    table.addAll({row("First", {}, key), row("Second", {}, key), row("Third", {}, QKeySequence(Qt::Key_F5))});
    EXPECT_EQ(table.action(QStringLiteral("first"))->shortcut(), key);
    EXPECT_TRUE(table.action(QStringLiteral("Second"))->shortcut().isEmpty());
    EXPECT_EQ(table.action(QStringLiteral("Third"))->shortcut(), QKeySequence(Qt::Key_F5));
}

// Order keys place a command among the others whatever the order of the rows, in a place registered before or
// after them.
TEST(ActionTableTest, MenuKeysOrderThePlacesTheyName)
{
    QWidget window;
    auto *early = new QToolBar(&window);
    auto *late = new QMenu(&window);
    ActionTable table(&window);
    table.addPlace(QStringLiteral("early"), early);
    const auto at = [](const char *name, QList<MenuPlace> menus) {
        return ActionSpec{.name = QString::fromLatin1(name), .caption = QString::fromLatin1(name), .menus = menus};
    };
    table.addAll({
        at("Third", {{"early", 30}, {"late", 10}}),
        at("First", {{"early", 10}, {"late", 30}}),
        {.name = ActionTable::SeparatorName, .menus = {{"early", 20}, {"late", 20}}},
        at("Second", {{"early", 15}, {"Elsewhere", 10}}),
    });
    table.addPlace(QStringLiteral("late"), late);

    EXPECT_EQ(layoutOf(early), "First Second - Third");
    EXPECT_EQ(layoutOf(late), "Third - First");
    // The table keeps every menu place, also those of menus it does not know.
    QStringList items;
    for (const ActionTable::MenuItem &item : table.menuItems())
        items.append(item.name + u'@' + item.place.path + u'/' + QString::number(item.place.order));
    EXPECT_EQ(items, QStringList({"Third@early/30", "Third@late/10", "First@early/10", "First@late/30", "-@early/20",
                                  "-@late/20", "Second@early/15", "Second@Elsewhere/10"}));
}

// The main window's menus come from the keys of the rows: menus of the bar, and a submenu, sit at their lowest
// key; pop-up menus keep apart from the bar.
TEST(ActionTableTest, MainMenusFollowTheKeys)
{
    const QList<ActionTable::MenuItem> items{
        {"Quit", {"File", 1050}},        {"Open", {"File", 1010}},
        {"-", {"File", 1040}},           {"Script", {"File/New", 1020}},
        {"Form", {"File/New", 1030}},    {"Copy", {"Edit", 2010}},
        {"Full", {"", 11010}},           {"-", {"", 11020}, false},
        {"Copy", {"CopyPasteMenu", 10}}, {"Paste", {"CopyPasteMenu", 20}},
        {"Help", {"Help", 500}},
    };
    QStringList bar;
    for (const MenuLayout &menu : MainMenus::bar(items))
        bar.append(menu.title + u':' + menu.entries.join(u' '));
    EXPECT_EQ(bar, QStringList({"Help:Help", "File:Open >New Script Form < - Quit", "Edit:Copy", ":Full @-"}));
    const QList<MenuLayout> popups = MainMenus::popups(items);
    ASSERT_EQ(popups.size(), MainMenus::PopupNames.size());
    EXPECT_EQ(popups.at(1).title, "CopyPasteMenu");
    EXPECT_EQ(popups.at(1).entries, QStringList({"Copy", "Paste"}));
    EXPECT_TRUE(popups.at(0).entries.isEmpty());
}

// A command of another window shown in this one's menu stays that window's.
TEST(ActionTableTest, ASharedCommandShowsButIsNotListed)
{
    QWidget other;
    auto *copy = new QAction(QStringLiteral("&Copy"), &other);
    QWidget window;
    auto *popup = new QMenu(&window);
    ActionTable table(&window);
    table.addPlace(QStringLiteral("popup"), popup);
    table.add({.name = QStringLiteral("EditCopy1"), .places = {QStringLiteral("popup")}, .shared = copy});
    EXPECT_EQ(popup->actions(), QList<QAction *>{copy});
    EXPECT_EQ(table.action(QStringLiteral("EditCopy1")), nullptr);
    EXPECT_TRUE(window.actions().isEmpty());
    EXPECT_EQ(copy->parent(), &other);
}

} // namespace
