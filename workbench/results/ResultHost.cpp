/*
 * Holds the one shared host; messages go to its showMessage hook, or else to a Qt information box
 * over the active window.
 */
#include "workbench/results/ResultHost.h"

#include <QApplication>
#include <QMessageBox>

ResultHost &ResultHost::instance()
{
    static ResultHost host;
    return host;
}

void ResultHost::message(const QString &text) const
{
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::information(QApplication::activeWindow(), QApplication::applicationName(), text);
}
