/*
 * Routes confirmations and file choices through replaceable callbacks held by one shared instance,
 * and falls back to Qt's standard dialogs when a callback is unset.
 */
#include "transfer/chart/ChartHost.h"

#include <QFileDialog>
#include <QMessageBox>

ChartHost &ChartHost::instance()
{
    // Built on first use and shared by every caller, so a callback set here applies to every chart
    // tab.
    static ChartHost host;
    return host;
}

bool ChartHost::ask(QWidget *parent, const QString &question) const
{
    if (confirm)
        return confirm(question);
    return QMessageBox::question(parent, QString(), question, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString ChartHost::file(QWidget *parent, const QString &caption, const QString &filter, bool save) const
{
    if (chooseFile)
        return chooseFile(caption, filter, save);
    return save ? QFileDialog::getSaveFileName(parent, caption, QString(), filter)
                : QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}
