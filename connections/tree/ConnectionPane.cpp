#include "connections/tree/ConnectionPane.h"

#include "connections/ConnectionStore.h"
#include "connections/tree/TConnectCenter.h"
#include "shell/FormControl.h"
#include "shell/FormFactory.h"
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
        if (auto *center = qobject_cast<TConnectCenter *>(window))
            center->ConnectDBAfterStartup();
    };

    FormFactory::Host &host = FormFactory::host();
    host.lastConnection = [] { return pane() ? pane()->GetSelectedConnectionName() : QString(); };
    host.selectConnection = [](const QString &name) {
        if (pane())
            pane()->selectConnectionNode(name);
    };
    host.paneConnection = []() -> TADOConnection * { return pane() ? &pane()->browser().connection() : nullptr; };
    host.connectionString = [](const QString &name) { return TryGetConnectionString(name); };
}

TConnectCenter *current()
{
    TAForm *main = FormControl::MainForm();
    return main ? qobject_cast<TConnectCenter *>(main->toolWindow(QStringLiteral("ConnectCenter"))) : nullptr;
}

} // namespace ConnectionPane
