// The Help menu's commands.
#include "foundation/settings/DataDir.h"
#include "platform/desktop/Desktop.h"
#include "shell/FormControl.h"
#include "shell/TAForm.h"
#include "shell/commands/BuiltInCommands.h"
#include "shell/commands/MainCommands.h"

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QUrl>

namespace {

// Only web addresses go to the browser.
void openWebAddress(const QString &address)
{
    // Any other scheme, a file path or an empty address, is ignored.
    const QUrl url(address);
    if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        Desktop::instance().openUrl(url);
}

} // namespace

namespace BuiltInCommands {

void addHelpCommands(MainCommands &commands, TAForm &main)
{
    commands.setBuiltIn("WebSite", [](QAction *) { openWebAddress(DataDir::GetWebSite()); });
    commands.setBuiltIn("DownloadCenter", [](QAction *) {
        QString address = DataDir::GetWebSite();
        // Every trailing slash is removed so that joining gives one slash. A site ending in "//"
        // still ends up with a single "/" before products.html.
        while (address.endsWith(QLatin1Char('/')))
            address.chop(1);
        openWebAddress(address + QStringLiteral("/products.html"));
    });
    commands.setBuiltIn("ShareEmail", [](QAction *) {
        Desktop::instance().openUrl(
            Desktop::mailtoUrl(QStringLiteral("friend@example.com"), QString(), DataDir::GetWebSite()));
    });
    commands.setBuiltIn(
        "CheckForUpdate",
        [](QAction *) {
            // The start-up has run, so an up-to-date result is reported too.
            FormControl::startupHooks().checkForUpdate(false);
        },
        [](QAction *action) { action->setEnabled(bool(FormControl::startupHooks().checkForUpdate)); });
    // main is captured by reference, so the window must outlive these commands.
    commands.setBuiltIn("ABOUT", [&main](QAction *) {
        QMessageBox::about(
            &main, QStringLiteral("About"),
            QStringLiteral("%1 %2").arg(QApplication::applicationName(), QApplication::applicationVersion()));
    });
}

} // namespace BuiltInCommands
