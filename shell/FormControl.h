#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QObject;
class QTabWidget;
class QWidget;
class TAForm;
class TEBox;

// Program-wide window services.
class FormControl
{
public:
    FormControl() = delete;

    // Shows the failure in the error box and waits until the user closes it. While the box is up a further failure
    // only replaces the stored texts. Failures the user chose to ignore are not shown again. Safe to call from any
    // thread: other threads hand the failure to the main thread and return at once.
    static void ShowErrorMsg(const QString &Msg, const QString &Classname = QString());
    // The application's handler for a failure that no one caught.
    static void AppEventsException(QObject *Sender, const std::exception &E);
    // As AppEventsException for any exception, e.g. std::current_exception() inside a catch block.
    static void ShowException(std::exception_ptr failure);

    // Takes the place of the box (nullptr restores it) and returns the handler it replaced; tests record failures
    // through it instead of answering a modal box.
    using ErrorHandler = std::function<void(const QString &Msg, const QString &Classname)>;
    static ErrorHandler setErrorHandler(ErrorHandler handler);

    // The one error box of the run, created on first use.
    static TEBox *EBox();
    // The demangled C++ type of the exception, as the error box shows it.
    static QString ClassNameOf(const std::exception &E);

    // Start-up, layout and shutdown of the main window.
    static inline const QString WindowStateSetting = QStringLiteral("WindowState");
    static inline const QString ConnectAfterStartSetting = QStringLiteral("ConnectAfterStart");

    // A tool window of the main window: created at start-up by its subsystem and docked into its pane.
    struct ToolWindowCreator
    {
        std::function<QWidget *(TAForm &main)> create;
        // Run right after creation (the snippets window's "Reload").
        std::function<void(QWidget *window)> afterCreate;
        // Run once every window is docked (the history window loads the stored history).
        std::function<void(QWidget *window)> load;
    };
    // Component names of the tool windows, as their layout settings are named.
    static void registerToolWindow(const QString &name, ToolWindowCreator creator);
    static void unregisterToolWindow(const QString &name);

    // What the start-up asks of subsystems built elsewhere; unset entries are skipped.
    struct StartupHooks
    {
        // The Options dialog's "Check for update", run after the window is shown; at start-up an up-to-date
        // result shows no message.
        std::function<void(bool atStartup)> checkForUpdate;
        // The connection pane opens the connections of the start-up list.
        std::function<void(QWidget *connectCenter)> connectAfterStartup;
    };
    static StartupHooks &startupHooks();

    // The program's arguments without the program name (tests set them).
    static QStringList &Arguments();
    static TAForm *MainForm();

    static void OnCreateForm(TAForm &form);
    static void InitParamLoad(TAForm &form);
    static void ShowMainForm();
    static void LoadConfig();
    static void ConfigPanelsState();
    static void ChangeCaption();
    // "Tevrandi x64 " and, in portable mode, the translation of "Portable".
    static QString CaptionText(bool portable);
    static QString BuildMarker();
    static void WMDropFiles(const QStringList &files);
    static void FullScreen();
    static void HideWindows(int Tag);
    static void StrategySelect(int Tag);
    static void NewOrClose(int index);
    static void ShowPanelFromConfig(QWidget *window, QTabWidget *defaultPane, TAForm &main);
    static void SavePanelToConfig(QWidget *window);
    static void SaveMainWindowRect();
    static void LoadMainWindowRect();
    // The rectangle moved (and shrunk when needed) onto the nearest screen when it lies on none of them.
    static QRect FitOnScreens(const QRect &rect, const QList<QRect> &screens);
    static QWidget *Splash();
    static void CloseSplash();
    static void SaveLastConnection();
    static bool FormCloseQuery();
    // The saves at exit, each on its own so a failing one does not skip the others.
    static void FormDestroy();
    static void FormDestroyed(TAForm *form);
    // "After load : " with the failure's message, unit and scope.
    static QString AfterLoadText(const std::exception &E);
};
