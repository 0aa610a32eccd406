/*
 * Registers the connection pane as the main window's "ConnectCenter" tool window and keeps track
 * of the pane it made. The creator hands the main window a new pane and remembers it in a guarded
 * pointer. It also makes the main window's search act on the pane whenever focus enters it. The
 * start-up hook lets the pane open its auto-connect list.
 */
#include "connections/tree/ConnectionPane.h"

#include "connections/tree/TConnectCenter.h"
#include "shell/FormControl.h"
#include "shell/TAForm.h"

#include <QApplication>
#include <QPointer>

namespace ConnectionPane {

namespace {

QPointer<TConnectCenter> &pane()
{
    static QPointer<TConnectCenter> instance;
    return instance;
}

} // namespace

void registerWindow()
{
    FormControl::ToolWindowCreator creator;
    creator.create = [](TAForm &main) -> QWidget * {
        auto *center = new TConnectCenter;
        pane() = center;
        // center is also the context object of the connection below, so the focus handler goes
        // away with the pane.
        TAForm *window = &main;
        // The main search box searches the tree while the tree has the focus.
        QObject::connect(qApp, &QApplication::focusChanged, center, [center, window](QWidget *, QWidget *now) {
            if (now && center->isAncestorOf(now))
                window->FindStrategePattern.SetStrategy(center);
        });
        return center;
    };
    FormControl::registerToolWindow(QStringLiteral("ConnectCenter"), creator);
    FormControl::startupHooks().connectAfterStartup = [](QWidget *window) {
        // The hook acts only when the window it is given really is a connection pane.
        if (auto *center = qobject_cast<TConnectCenter *>(window))
            center->ConnectDBAfterStartup();
    };
}

TConnectCenter *made()
{
    return pane();
}

TConnectCenter *current()
{
    TAForm *main = FormControl::MainForm();
    return main ? qobject_cast<TConnectCenter *>(main->toolWindow(QStringLiteral("ConnectCenter"))) : nullptr;
}

} // namespace ConnectionPane
