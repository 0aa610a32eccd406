/*
 * Writes to the main window's status bar, caption, window list, recent-file commands and word-wrap
 * command. Each call looks up FormFactory's main form again and does nothing without it. Commands
 * are found by name in the action table. A coloured status message keeps its colour only until the
 * bar shows a different message.
 */
#include "app/AppStatus.h"

#include "shell/ActionTable.h"
#include "shell/FormControl.h"
#include "shell/TAForm.h"
#include "workbench/files/RecentFiles.h"

#include <QAction>
#include <QStatusBar>

namespace {

QAction *mainCommand(const QString &name)
{
    TAForm *main = FormControl::MainForm();
    // Null for a missing main window, a missing action table or an unknown name.
    return main && main->actLst ? main->actLst->action(name) : nullptr;
}

// A coloured text keeps its colour until anything else is shown there, from anywhere.
void colourUntilNextMessage(QStatusBar *bar, const QString &text, const QColor &colour)
{
    // Changes only WindowText, so the bar's background is untouched.
    QPalette palette = bar->palette();
    palette.setColor(QPalette::WindowText, colour);
    bar->setPalette(palette);
    // The helper is a child of the bar, so it also goes away with the bar; deleting it drops the
    // connection.
    auto *once = new QObject(bar);
    // The text is captured so that a repeat of the same message keeps the colour;
    // showMessage("Done") in red followed by "Ready" resets it.
    QObject::connect(bar, &QStatusBar::messageChanged, once, [bar, text, once](const QString &shown) {
        if (shown == text)
            return;
        // Resets to a default QPalette, not to whatever palette the bar had before.
        bar->setPalette(QPalette());
        once->deleteLater();
    });
}

} // namespace

void AppStatus::showStatus(const QString &text, const QColor &colour)
{
    TAForm *main = FormControl::MainForm();
    if (!main)
        return;
    main->Status->showMessage(text);
    // The default QColor() is invalid, so a plain call leaves the bar's colour as it is.
    if (colour.isValid())
        colourUntilNextMessage(main->Status, text, colour);
}

void AppStatus::showHint(const QString &text)
{
    if (TAForm *main = FormControl::MainForm())
        main->Status->showMessage(text);
}

void AppStatus::updateMainCaption()
{
    if (TAForm *main = FormControl::MainForm())
        main->UpdateMainCaption();
}

void AppStatus::refreshWindowList()
{
    TAForm *main = FormControl::MainForm();
    // The window list rebuilds itself from the strip.
    QWidget *list = main ? main->toolWindow(QStringLiteral("WinForm")) : nullptr;
    // The method is invoked only if the window declares an invokable WindowListUpdate(); otherwise
    // the call does nothing.
    if (list && list->metaObject()->indexOfMethod("WindowListUpdate()") >= 0)
        QMetaObject::invokeMethod(list, "WindowListUpdate");
}

void AppStatus::refreshRecentFiles()
{
    // Hands RecentFiles the name lookup, which gives null when there is no main window.
    RecentFiles::ReloadMenu(&mainCommand);
}

void AppStatus::wordWrapChanged(bool on)
{
    // Only the check mark changes; the command's handler is not triggered.
    if (QAction *wrap = mainCommand(QStringLiteral("WordWrapAction")))
        wrap->setChecked(on);
}
