/*
 * Shows an information box, letting the host's message hook replace the Qt box.
 */
#include "shell/windows/ShellMessage.h"

#include "shell/FormControl.h"
#include "shell/FormFactory.h"
#include "shell/TAForm.h"

#include <QGuiApplication>
#include <QMessageBox>

void ShellMessage::show(const QString &caption, const QString &text)
{
    if (const auto &message = FormFactory::host().message) {
        message(caption, text);
        return;
    }
    // An empty caption takes the application's name.
    QMessageBox::information(FormControl::MainForm(), caption.isEmpty() ? QGuiApplication::applicationName() : caption,
                             text, QMessageBox::Ok);
}
