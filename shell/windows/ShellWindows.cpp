/*
 * Registers the shell's tool windows with the form control and, once the main window exists,
 * installs its search windows and binds main commands to handlers that open them. The windows
 * stored under fixed names here are the ones the command handlers later find again on the main
 * window.
 */
#include "shell/windows/ShellWindows.h"

#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/SingleWindow.h"
#include "shell/TAForm.h"
#include "shell/commandbrowser/TShotForm.h"
#include "shell/commands/MainCommands.h"
#include "shell/welcome/TWelcomeForm.h"
#include "shell/welcome/UpdateCheck.h"
#include "shell/windows/TABox.h"
#include "shell/windows/TFindObjForm.h"
#include "shell/windows/TNoteForm.h"
#include "shell/windows/TSearchForm.h"
#include "shell/windows/TWinForm.h"

#include <QAction>
#include <QApplication>

namespace {

// Null when there is no main window, or when the named tool window is missing or of another type.
template <typename Window> Window *mainWindowPart(const char *name)
{
    TAForm *main = FormControl::MainForm();
    return main ? qobject_cast<Window *>(main->toolWindow(QString::fromLatin1(name))) : nullptr;
}

} // namespace

void ShellWindows::registerWindows()
{
    FormControl::ToolWindowCreator list;
    // Creators run later with the main window; the window list gets the close-tab action only when
    // the action list exists.
    list.create = [](TAForm &main) -> QWidget * {
        return new TWinForm(main.PageBin,
                            main.actLst ? main.actLst->action(QStringLiteral("CloseCurrentTab")) : nullptr,
                            main.ControlMenu);
    };
    FormControl::registerToolWindow(QStringLiteral("WinForm"), list);

    FormControl::ToolWindowCreator note;
    note.create = [](TAForm &) -> QWidget * { return new TNoteForm; };
    FormControl::registerToolWindow(QStringLiteral("NoteForm"), note);

    FormControl::ToolWindowCreator welcome;
    welcome.create = [](TAForm &main) -> QWidget * { return new TWelcomeForm(&main); };
    FormControl::registerToolWindow(QStringLiteral("WelcomeForm"), welcome);
}

void ShellWindows::install(TAForm &main)
{
    // Stored under the names that mainWindowPart looks up, so the two handlers below find these
    // windows.
    main.setToolWindow(QString::fromLatin1(HotKeyWindow), new TShotForm(main.ActionMenuBar, &main));
    main.setToolWindow(QString::fromLatin1(FindObjectWindow), new TFindObjForm(&main));

    MainCommands::setHandler(QStringLiteral("ShowHotKey"), [](QAction *) {
        if (auto *browser = mainWindowPart<TShotForm>(HotKeyWindow))
            showAndRaise(browser, false);
    });
    MainCommands::setHandler(QStringLiteral("SearchObj"), [](QAction *) {
        if (auto *search = mainWindowPart<TFindObjForm>(FindObjectWindow))
            search->exec();
    });
    // The search and About dialogs are made anew for each call and run modally on the stack,
    // unlike the two stored windows.
    MainCommands::setHandler(QStringLiteral("SearchAction"), [](QAction *) {
        TSearchForm search(FormControl::MainForm());
        search.exec();
    });
    MainCommands::setHandler(QStringLiteral("ABOUT"), [](QAction *) {
        TABox box(FormControl::MainForm());
        box.SetAppName(QApplication::applicationName());
        box.exec();
    });
    MainCommands::setHandler(QStringLiteral("DBHelp"), [](QAction *) { TWelcomeForm::OpenHelp(); });
    // The start-up code calls the update check through this hook.
    FormControl::startupHooks().checkForUpdate = &UpdateCheck::CheckForUpdateExecute;
}
