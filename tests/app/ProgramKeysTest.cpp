// The whole program as it starts on a machine without network: the main window with every tool window the
// subsystems add, and an SQL editor tab.
#include "app/AppWiring.h"
#include "foundation/settings/Cfg.h"
#include "shell/ActionTable.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"
#include "shell/commandbrowser/MenuCommands.h"
#include "shell/commands/MainCommands.h"
#include "shell/welcome/TWelcomeForm.h"
#include "workbench/sqlform/TSQLForm.h"

#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QSet>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

class ProgramKeysTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Cfg::SetBool(QStringLiteral("WebUpdate"), false);
        Cfg::SetBool(QStringLiteral("LoadNews"), false);
        Cfg::SetBool(QStringLiteral("ShowScreen"), false);
        AppWiring::registerSubsystems();
        main = new TAForm;
        AppWiring::install(*main);
        QSignalSpy started(main, &TAForm::startupFinished);
        main->resize(1200, 800);
        main->show();
        ASSERT_TRUE(started.wait(20000));
        FormFactory::CreateNewSQLForm(QStringLiteral("select 1\nselect 2"), QString(), QString(), QString());
        // A console docked in the document strip, as a tab of its own.
        FormFactory::CreateConsole(QString(), main->PageBin);
    }

    static void TearDownTestSuite()
    {
        delete main;
        main = nullptr;
    }

    static TSQLForm *editorTab() { return main->PageBin->findChild<TSQLForm *>(); }

    static inline TAForm *main = nullptr;
};

QString ownerOf(const QAction *action)
{
    for (const QObject *object = action->parent(); object; object = object->parent()) {
        if (!object->objectName().isEmpty())
            return QString::fromLatin1(object->metaObject()->className());
    }
    return QString();
}

// The main window's and the tool windows' commands are live together with those of the document tab in front.
TEST_F(ProgramKeysTest, EveryKeyHasOneCommand)
{
    ASSERT_TRUE(editorTab());
    QList<QAction *> always;
    QHash<QWidget *, QList<QAction *>> byPage;
    for (QAction *action : main->findChildren<QAction *>()) {
        if (action->shortcuts().isEmpty())
            continue;
        QWidget *page = nullptr;
        for (int i = 0; i < main->PageBin->count(); ++i) {
            if (main->PageBin->widget(i)->isAncestorOf(qobject_cast<QWidget *>(action->parent())))
                page = main->PageBin->widget(i);
        }
        if (page)
            byPage[page].append(action);
        else
            always.append(action);
    }
    EXPECT_EQ(byPage.size(), 2) << "the editor and the console";
    EXPECT_GT(always.size(), 50);
    for (auto page = byPage.cbegin(); page != byPage.cend(); ++page) {
        QHash<QKeySequence, QSet<QString>> owners;
        QHash<QKeySequence, QStringList> shown;
        for (const QAction *action : always + page.value()) {
            for (const QKeySequence &key : action->shortcuts()) {
                // One command may be offered in two places (the editor's menu and the main menu).
                owners[key].insert(action->objectName().toLower());
                shown[key].append(ownerOf(action) + u'.' + action->objectName());
            }
        }
        for (auto key = owners.cbegin(); key != owners.cend(); ++key)
            EXPECT_EQ(key->size(), 1) << key.key().toString().toStdString() << ": "
                                      << shown.value(key.key()).join(", ").toStdString();
    }
}

// A command that does not get its key shows none, so no menu and no key list names a key that runs another.
// (The snippet and report trees take F2 and F5 as keys of the tree itself, which their captions name.)
TEST_F(ProgramKeysTest, NoCaptionNamesAKeyTheCommandLacks)
{
    ASSERT_TRUE(editorTab());
    for (const QAction *action : main->actLst->actions() + editorTab()->actions()) {
        const qsizetype tab = action->text().indexOf(u'\t');
        if (tab < 0)
            continue;
        const QKeySequence named(action->text().mid(tab + 1), QKeySequence::NativeText);
        EXPECT_TRUE(action->shortcuts().contains(named))
            << action->objectName().toStdString() << " " << action->text().toStdString();
    }
}

// The start page's "Open a new script" runs the main window's command.
TEST_F(ProgramKeysTest, TheStartPageLinksRunTheProgramsCommands)
{
    auto *welcome = qobject_cast<TWelcomeForm *>(main->FWelcome());
    ASSERT_TRUE(welcome);
    welcome->ShowStartPage();
    const qsizetype before = FormFactory::documents().size();
    QUrl link;
    for (QTextBlock block = welcome->Browser->document()->begin(); block.isValid() && link.isEmpty();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == QLatin1String("Open a new script"))
                link = QUrl(it.fragment().charFormat().anchorHref());
        }
    }
    ASSERT_FALSE(link.isEmpty());
    emit welcome->Browser->anchorClicked(link);
    EXPECT_EQ(FormFactory::documents().size(), before + 1);
}

// The hot-key browser lists each key once.
TEST_F(ProgramKeysTest, TheKeyListNamesEachKeyOnce)
{
    QHash<QString, QString> owners;
    for (const MenuRow &row : MenuCommands::CreateList(main->ActionMenuBar)) {
        if (row.hotKey.isEmpty() || !row.action)
            continue;
        const QString name = row.action->objectName();
        EXPECT_TRUE(!owners.contains(row.hotKey) || owners.value(row.hotKey) == name)
            << row.hotKey.toStdString() << ": " << owners.value(row.hotKey).toStdString() << ", " << name.toStdString();
        owners.insert(row.hotKey, name);
    }
    EXPECT_GT(owners.size(), 50);
}

struct KeyCase
{
    const char *name;
    const char *key;
    const char *command;
};

class ProgramKeyReachTest : public ProgramKeysTest, public testing::WithParamInterface<KeyCase>
{
};

// Pressed in the editor and in the connection tree, a key runs its one command.
TEST_P(ProgramKeyReachTest, RunsItsCommandFromTheEditorAndTheTree)
{
    const KeyCase &c = GetParam();
    int runs = 0;
    MainCommands::setHandler(QString::fromLatin1(c.command), [&runs](QAction *) { ++runs; });
    const QKeySequence key(QString::fromLatin1(c.key));
    const QKeyCombination combination = key[0];
    TSQLForm *editor = editorTab();
    ASSERT_TRUE(editor);
    main->PageBin->setCurrentWidget(editor);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    const QString text = editor->GSQL->text();
    editor->GSQL->scintilla()->setFocus();
    QTest::keyClick(editor->GSQL->scintilla(), combination.key(), combination.keyboardModifiers());
    EXPECT_EQ(runs, 1) << "in the editor";
    EXPECT_EQ(editor->GSQL->text(), text);
    auto *tree = main->findChild<QTreeWidget *>(QStringLiteral("ConnectLst"));
    ASSERT_TRUE(tree);
    tree->setFocus();
    QTest::keyClick(tree, combination.key(), combination.keyboardModifiers());
    EXPECT_EQ(runs, 2) << "in the tree";
    MainCommands::removeHandler(QString::fromLatin1(c.command));
}

INSTANTIATE_TEST_SUITE_P(Keys, ProgramKeyReachTest,
                         testing::Values(KeyCase{"Options", "Ctrl+P", "ShowOption"},
                                         KeyCase{"ReportBuilder", "Ctrl+Shift+R", "ReportConfigurator"},
                                         KeyCase{"LoadScript", "Ctrl+L", "LoadSQL"},
                                         KeyCase{"NewForm", "Ctrl+Shift+F", "NewForm"},
                                         KeyCase{"ExternalProgram", "F6", "GLOBALEXECSQL"}),
                         [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

} // namespace
