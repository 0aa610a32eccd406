// A window's command table: where each row shows, and which command holds a key that two rows name.
#include "shell/ActionTable.h"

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
