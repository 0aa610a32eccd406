// Tevrandi's entry point: the application, the subsystems and the main window.
#include "app/AppWiring.h"

#include "connections/ConnectionStore.h"
#include "platform/ado/SqliteTuning.h"

#include "shell/TAForm.h"
#include "shell/TApplication.h"

#include <QFileInfo>
#include <QProcess>

int main(int argc, char **argv)
{
    SqliteTuning::beforeFirstUse();
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tevrandi"));
    QApplication::setApplicationVersion(QStringLiteral(TEVRANDI_VERSION));
    // Desktops match the window to the installed menu entry and its icon by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("tevrandi"));
    // A first start, with no connection stored, gets the sample connection from the maker beside the program.
    QStringList connections;
    ListConnections(connections);
    const QString sampleMaker = QCoreApplication::applicationDirPath() + QStringLiteral("/tevrandi-sample");
    if (connections.isEmpty() && QFileInfo(sampleMaker).isExecutable())
        QProcess::execute(sampleMaker, {});
    AppWiring::installServices();
    AppWiring::registerSubsystems();
    TAForm form;
    AppWiring::install(form);
    form.showMaximized();
    return app.exec();
}
