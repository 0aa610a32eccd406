// The menus of the whole program as it starts: the menu bar, the main window's pop-up menus and the connection
// pane's bar and menus, compared with the recorded tree.
#include "app/AppWiring.h"
#include "connections/tree/TConnectCenter.h"
#include "foundation/settings/Cfg.h"
#include "shell/TAForm.h"
#include "shell/commands/MainCommands.h"
#include "tests/support/TestServices.h"
#include "workbench/vcs/TSVNForm.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// One line per entry, indented by depth: a separator (hidden ones marked), a submenu with its title, or a
// command with its name, caption, key and state.
void dump(const QWidget *place, int depth, QStringList &lines)
{
    const QString indent(depth * 2, u' ');
    for (const QAction *entry : place->actions()) {
        if (entry->isSeparator()) {
            lines.append(indent + (entry->isVisible() ? QStringLiteral("-") : QStringLiteral("- hidden")));
        } else if (entry->menu()) {
            lines.append(indent + QLatin1Char('>') + entry->menu()->title() + QLatin1Char(' ') +
                         entry->menu()->objectName());
            dump(entry->menu(), depth + 1, lines);
        } else {
            lines.append(QStringLiteral("%1%2 \"%3\" [%4]%5%6")
                             .arg(indent, entry->objectName(), entry->text(), entry->shortcut().toString(),
                                  entry->isVisible() ? QString() : QStringLiteral(" hidden"),
                                  entry->isCheckable() ? QStringLiteral(" checkable") : QString()));
        }
    }
}

TEST(MainMenusTest, TreeIsTheRecordedOne)
{
    Cfg::SetBool(QStringLiteral("WebUpdate"), false);
    Cfg::SetBool(QStringLiteral("LoadNews"), false);
    Cfg::SetBool(QStringLiteral("ShowScreen"), false);
    AppWiring::registerSubsystems();
    // Version control as the program has it: the command's caption names the driver.
    TestServices::get().answers.versionControl = &TSVNForm::runCommand;
    TestServices::get().answers.versionControlName = [](const QString &) { return TSVNForm::DriverName(); };
    auto *main = new TAForm;
    AppWiring::install(*main);
    QSignalSpy started(main, &TAForm::startupFinished);
    main->resize(1200, 800);
    main->show();
    ASSERT_TRUE(started.wait(20000));

    QStringList lines;
    for (QAction *entry : main->ActionMenuBar->actions()) {
        // A menu takes in the pane's commands as it opens.
        if (entry->menu())
            emit entry->menu()->aboutToShow();
    }
    lines.append(QStringLiteral("bar"));
    dump(main->ActionMenuBar, 1, lines);
    for (const char *name : {"ControlMenu", "CopyPasteMenu", "SelectTypeMenu", "TopMenu"}) {
        QMenu *popup = main->Commands->popup(QString::fromLatin1(name));
        ASSERT_TRUE(popup) << name;
        emit popup->aboutToShow();
        lines.append(QString::fromLatin1(name));
        dump(popup, 1, lines);
    }
    auto *pane = main->findChild<TConnectCenter *>();
    ASSERT_TRUE(pane);
    for (const char *name : {"ConMnu", "GroupMenu"}) {
        lines.append(QString::fromLatin1(name));
        dump(pane->findChild<QMenu *>(QString::fromLatin1(name)), 1, lines);
    }
    lines.append(QStringLiteral("pane bar"));
    dump(pane->findChild<QToolBar *>(), 1, lines);

    const QString got = lines.join(u'\n') + u'\n';
    if (qEnvironmentVariableIsSet("TEVRANDI_MENU_DUMP")) {
        QFile out(qEnvironmentVariable("TEVRANDI_MENU_DUMP"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(got.toUtf8());
    }
    QFile recorded(QStringLiteral(TEVRANDI_TEST_DATA "/main-menus.txt"));
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.toStdString(), QString::fromUtf8(recorded.readAll()).toStdString());
    delete main;
}

} // namespace
