// Tevrandi's entry point: the application, the subsystems and the main window.
#include "app/AppWiring.h"

#include "platform/ado/SqliteTuning.h"

#include "shell/TAForm.h"
#include "shell/TApplication.h"

int main(int argc, char **argv)
{
    SqliteTuning::beforeFirstUse();
    TApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tevrandi"));
    QApplication::setApplicationVersion(QStringLiteral(TEVRANDI_VERSION));
    AppWiring::registerSubsystems();
    TAForm form;
    AppWiring::install(form);
    form.showMaximized();
    return app.exec();
}
